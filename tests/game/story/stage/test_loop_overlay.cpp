#include "engine/system/CRandom.h"
#include "game/story/CLoopOverlay.h"
#include "tests/game/story/stage/StageFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

using namespace stage_test;

namespace {

constexpr RECT kWhole{0, 0, 800, 600};

struct FrameState {
    int32_t x, y, alpha;
};

// The game run with scene 1 holding a loop overlay: `init` after the scene's
// Init made it, then per frame the overlay's Update and `move`, then `draw`.
struct OverlayRun {
    std::function<void(CLoopOverlay&)> init;
    std::function<void(CLoopOverlay&, int32_t frame)> move;
    std::function<void(CLoopOverlay&, CSurface& back, int32_t frame)> draw;

    bool Run(const GameFolder& folder, int32_t frames)
    {
        std::unique_ptr<CLoopOverlay> overlay;
        TestSceneRegistration scene(1, [&](TestScene& s) {
            s.onInit = [&](TestScene&) {
                overlay = std::make_unique<CLoopOverlay>();
                if (init)
                    init(*overlay);
            };
            s.onMove = [&](TestScene& t) {
                overlay->Update();
                if (move)
                    move(*overlay, t.App().GetHarness()->GetFrame());
            };
            s.onDraw = [&](TestScene& t) {
                if (draw)
                    draw(*overlay, *t.App().GetFader().GetDrawSurface(), t.App().GetHarness()->GetFrame());
            };
            s.onDestroy = [&](TestScene&) { overlay.reset(); };
        });
        CGameHarness harness(Frames(frames));
        return RunGameHeadless(folder, harness, 1) == 0;
    }
};

std::vector<FrameState> States(CLoopOverlay& overlay)
{
    std::vector<FrameState> out;
    for (int32_t i = 0; i < CLoopOverlay::kFrameCount; ++i) {
        FrameState s{};
        overlay.GetFrame(i).GetPosition(s.x, s.y);
        s.alpha = overlay.GetFrame(i).GetAlpha();
        out.push_back(s);
    }
    return out;
}

// A pixel at alpha 128 drawn over one at alpha 128: the source weighs 255,
// the one under it 127 (its share left uncovered).
uint32_t Over(uint32_t source, uint32_t under)
{
    uint32_t out = 0;
    for (int shift : {0, 8, 16})
        out |= uint32_t((Channel(source, shift) * 255 + Channel(under, shift) * 127 + 191) / 382) << shift;
    return out;
}

int32_t FramesHeld(CLoopOverlay& overlay)
{
    int32_t held = 0;
    for (int32_t i = 0; i < CLoopOverlay::kFrameCount; ++i)
        held += overlay.GetFrame(i).GetSurface() != nullptr;
    return held;
}

} // namespace

// Every period updates the pair (k mod 10, k + 1 mod 10) stands at (e - 800,
// 0) and (e, 0), e drawn from a generator seeded with the clock at that
// update, the other eight at alpha 0; before the first step all ten show,
// frame 9 on top. A period below 1 acts as 1.
TEST(LoopOverlay, StepsOverFortyFourUpdates)
{
    GameFolder folder{"overlay"};
    AddStageFiles(folder);
    for (const int32_t given : {4, 2, 1, 0, -3}) {
        const int32_t period = std::max(given, 1);
        std::vector<std::vector<FrameState>> states; // after update u, from 1
        std::vector<int32_t> offsets;                // e at update u
        std::vector<FrameState> atStart;
        std::string order;
        OverlayRun run;
        run.init = [&](CLoopOverlay& overlay) {
            overlay.SetPeriod(given);
            overlay.Start();
            atStart = States(overlay);
        };
        run.move = [&](CLoopOverlay& overlay, int32_t) {
            CRandom random;
            offsets.push_back(static_cast<int32_t>(random.NextInt(800)));
            states.push_back(States(overlay));
        };
        run.draw = [&](CLoopOverlay& overlay, CSurface&, int32_t frame) {
            if (frame != 1 || period == 1)
                return;
            // Before the first step: the overlay as the ten frames drawn
            // from 0 up to 9, and not as from 9 down to 0.
            CSurface shown, up, down;
            for (CSurface* s : {&shown, &up, &down})
                ASSERT_TRUE(s->Create(800, 600, 0, false));
            overlay.Invalidate();
            overlay.Draw(&shown, kWhole);
            for (int32_t i = 0; i < CLoopOverlay::kFrameCount; ++i) {
                overlay.GetFrame(i).Draw(&up, kWhole);
                overlay.GetFrame(CLoopOverlay::kFrameCount - 1 - i).Draw(&down, kWhole);
            }
            order = Difference(Pixels(shown), Pixels(up)) + "|" +
                (Difference(Pixels(shown), Pixels(down)).empty() ? "down" : "");
        };
        ASSERT_TRUE(run.Run(folder, 44)) << given;
        ASSERT_EQ(states.size(), 44u) << given;
        for (const FrameState& s : atStart)
            EXPECT_TRUE(s.x == 0 && s.y == 0 && s.alpha == 256) << given;
        if (period != 1) {
            EXPECT_EQ(order, "|") << given;
        }
        for (int32_t u = 1; u <= 44; ++u) {
            const std::vector<FrameState>& got = states[u - 1];
            const int32_t k = u / period;
            if (k == 0) {
                for (const FrameState& s : got)
                    EXPECT_TRUE(s.x == 0 && s.alpha == 256) << given << ", update " << u;
                continue;
            }
            const int32_t e = offsets[k * period - 1];
            const int32_t d = k % 10, next = (k + 1) % 10;
            for (int32_t i = 0; i < 10; ++i) {
                const std::string where =
                    std::to_string(given) + ", update " + std::to_string(u) + ", frame " + std::to_string(i);
                if (i == d) {
                    EXPECT_EQ(got[i].x, e - 800) << where;
                    EXPECT_EQ(got[i].alpha, 256) << where;
                } else if (i == next) {
                    EXPECT_EQ(got[i].x, e) << where;
                    EXPECT_EQ(got[i].alpha, 256) << where;
                } else {
                    EXPECT_EQ(got[i].alpha, 0) << where;
                }
                EXPECT_EQ(got[i].y, 0) << where;
            }
        }
    }
}

// Frame i: strip i mod 5 of the first image over the whole frame at alpha
// 128, then the second image's part (i mod 5 strips in, i strips wide)
// stretched over it, drawn only where it samples inside the image: nothing
// for frame 0. Missing images give transparent frames. Stop releases the
// ten surfaces, Start builds them again, PostDraw while running rebuilds.
TEST(LoopOverlay, FramesAndTheirSurfaces)
{
    GameFolder folder{"overlay"};
    AddStageFiles(folder);
    GameFolder empty{"overlay-empty"};
    struct Probe {
        uint32_t pixel;
        int32_t alpha;
    };
    std::map<std::pair<int32_t, int32_t>, Probe> probes; // (frame, x) in row 300
    std::map<std::string, int32_t> facts;
    OverlayRun run;
    auto probe = [](CLoopOverlay& overlay, int32_t i, int32_t x) {
        CSurface* s = overlay.GetFrame(i).GetSurface();
        return s ? Probe{s->GetPixel(x, 300), s->GetAlpha(x, 300)} : Probe{0xDEADBEEF, -1};
    };
    // The first x the second image does not reach: (5 - b) strips of 100
    // stretched by 800 / (i * 100).
    auto edge = [](int32_t i) { return i == 0 ? 0 : std::min(800, (500 - i % 5 * 100) * 8 / i); };
    run.init = [&](CLoopOverlay& overlay) {
        overlay.Start();
        for (int32_t i = 0; i < 10; ++i)
            for (int32_t x : {0, 350, edge(i) - 4, edge(i) + 4})
                if (x >= 0 && x < 800)
                    probes[{i, x}] = probe(overlay, i, x);
        facts["built"] = overlay.GetFrame(3).GetSurface()->GetAlpha(10, 10);
        overlay.GetFrame(3).GetSurface()->SetAlpha(10, 10, 77);
    };
    run.move = [&](CLoopOverlay& overlay, int32_t frame) {
        if (frame == 2) {
            overlay.PostDraw();
            facts["rebuilt"] = overlay.GetFrame(3).GetSurface()->GetAlpha(10, 10);
        } else if (frame == 3) {
            overlay.Stop();
            facts["held after Stop"] = FramesHeld(overlay);
            facts["running after Stop"] = overlay.IsRunning();
            overlay.PostDraw();
            facts["held after PostDraw stopped"] = FramesHeld(overlay);
        } else if (frame == 4) {
            overlay.Start();
            facts["held after Start"] = FramesHeld(overlay);
        }
    };
    ASSERT_TRUE(run.Run(folder, 4));
    for (int32_t i = 0; i < 10; ++i) {
        const uint32_t strip = kFirstStrips[i % 5];
        if (edge(i) > 4) {
            const Probe& p = probes[{i, edge(i) - 4}];
            EXPECT_GT(p.alpha, 160) << "frame " << i << ": the second image over the first";
            EXPECT_NE(p.pixel, strip) << "frame " << i;
        }
        // Inside the part, x samples second-image strip b + x * i / 800.
        for (int32_t x : {0, 350}) {
            if (i == 0 || x >= edge(i) - 4)
                continue;
            const uint32_t expect = Over(kSecondStrips[(i % 5 * 100 + x * i / 8) / 100], strip);
            const Probe& p = probes[{i, x}];
            EXPECT_TRUE(Near(p.pixel, expect, 2))
                << "frame " << i << ", x " << x << std::hex << ": " << p.pixel << ", not " << expect;
        }
        if (edge(i) + 4 < 800) {
            const Probe& p = probes[{i, edge(i) + 4}];
            EXPECT_EQ(p.alpha, 128) << "frame " << i << ": the first image alone";
            EXPECT_EQ(p.pixel, strip) << "frame " << i;
        }
    }
    EXPECT_NE(facts["built"], 77);
    EXPECT_EQ(facts["rebuilt"], facts["built"]);
    EXPECT_EQ(facts["held after Stop"], 0);
    EXPECT_EQ(facts["running after Stop"], 0);
    EXPECT_EQ(facts["held after PostDraw stopped"], 0);
    EXPECT_EQ(facts["held after Start"], 10);

    int32_t held = 0, opaque = 0;
    OverlayRun bare;
    bare.init = [&](CLoopOverlay& overlay) {
        overlay.Start();
        held = FramesHeld(overlay);
        for (int32_t i = 0; i < 10; ++i)
            for (int32_t y : {0, 300, 599})
                for (int32_t x : {0, 399, 799})
                    opaque += overlay.GetFrame(i).GetSurface()->GetAlpha(x, y) != 0;
    };
    ASSERT_TRUE(bare.Run(empty, 1));
    EXPECT_EQ(held, 10);
    EXPECT_EQ(opaque, 0);
}
