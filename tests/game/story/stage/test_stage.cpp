#include "engine/pixel/CRuleMask.h"
#include "game/story/StoryVariables.h"
#include "tests/game/story/stage/StageFixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

using namespace stage_test;

namespace {

// Pixels drawn through an alpha plane at 255 may come out a step short.
constexpr int32_t kAlphaRounding = 1;

// The span [first, last] of x at row y that holds colour; -1, -1 when none.
std::pair<int32_t, int32_t> Span(CSurface& surface, int32_t y, uint32_t colour)
{
    int32_t first = -1, last = -1;
    for (int32_t x = 0; x < 800; ++x) {
        if (Near(surface.GetPixel(x, y), colour, kAlphaRounding)) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    return {first, last};
}

std::vector<RECT> DirtyRects(ISprite& sprite)
{
    std::vector<RECT> rects;
    for (int32_t i = 0; i < sprite.GetDirtyRectCount(); ++i) {
        RECT r;
        rects.push_back(sprite.GetDirtyRect(r, i));
    }
    return rects;
}

bool IsWhole(const std::vector<RECT>& rects)
{
    return rects.size() == 1 && rects[0].left == 0 && rects[0].top == 0 && rects[0].right == 800 &&
        rects[0].bottom == 600;
}

class Stage : public ::testing::Test {
protected:
    void SetUp() override { AddStageFiles(folder); }
    GameFolder folder{"stage"};
};

} // namespace

// A character of width w stands at (W - w) / 2 in the centre, W / 4 to the
// left and right of that, truncated toward zero; rows under its alpha 0 show
// the background.
TEST_F(Stage, CharacterPlacementByWidth)
{
    const struct {
        int32_t w, centre, left, right;
    } cases[] = {{400, 200, 0, 400}, {300, 250, 50, 450}, {401, 199, -1, 399}, {1001, -100, -300, 100}};
    struct Shown {
        std::pair<int32_t, int32_t> top;
        std::pair<int32_t, int32_t> bottom;
    };
    std::map<std::pair<int32_t, int32_t>, Shown> shown; // (case, slot)
    const int32_t caseCount = static_cast<int32_t>(std::size(cases));
    StageRun run;
    // From frame 2, one case and slot per frame.
    auto at = [&](int32_t frame) { return std::pair<int32_t, int32_t>{(frame - 2) / 3, (frame - 2) % 3 + 1}; };
    run.move = [&](CAdvPictureControl& stage, int32_t frame, TestScene&) {
        if (frame < 2 || at(frame).first >= caseCount)
            return;
        const auto [c, slot] = at(frame);
        stage.RemoveAll();
        stage.ShowPicture(0, "bg\\red.bmp");
        stage.ShowPicture(slot, Character(cases[c].w));
        stage.Commit(0, 0);
    };
    run.draw = [&](CAdvPictureControl&, CSurface& back, int32_t frame) {
        if (frame >= 2 && at(frame).first < caseCount)
            shown[at(frame)] = {Span(back, 10, kWhite), Span(back, 550, kWhite)};
    };
    ASSERT_TRUE(run.Run(folder, 2 + 3 * caseCount));
    for (int32_t c = 0; c < caseCount; ++c) {
        const int32_t xs[] = {cases[c].centre, cases[c].left, cases[c].right};
        for (int32_t slot = 1; slot <= 3; ++slot) {
            const int32_t x = xs[slot - 1];
            const std::pair<int32_t, int32_t> expect{std::max(x, 0), std::min(x + cases[c].w, 800) - 1};
            const Shown& s = shown[{c, slot}];
            EXPECT_EQ(s.top, expect) << "w " << cases[c].w << ", slot " << slot;
            EXPECT_EQ(s.bottom, (std::pair<int32_t, int32_t>{-1, -1})) << "w " << cases[c].w << ", slot " << slot;
        }
    }
}

// Centre over right over left over the background, where they overlap.
TEST_F(Stage, OverlappingCharactersInOrder)
{
    std::map<std::pair<int32_t, int32_t>, uint32_t> seen;
    const struct {
        int32_t x, y;
        uint32_t colour;
        const char* what;
    } points[] = {
        {50, 100, kGreen, "left alone"},
        {200, 100, kYellow, "centre over left"},
        {400, 100, kYellow, "centre over right and left"},
        {600, 100, kYellow, "centre over right"},
        {750, 100, kCyan, "right alone"},
        {200, 400, kGreen, "left under the centre's transparent rows"},
        {400, 400, kCyan, "right over left"},
        {400, 550, kRed, "background under all three"},
    };
    StageRun run;
    run.move = [](CAdvPictureControl& stage, int32_t frame, TestScene&) {
        if (frame != 2)
            return;
        stage.ShowPicture(0, "bg\\red.bmp");
        stage.ShowPicture(1, "obj\\centre.bmp");
        stage.ShowPicture(2, "obj\\left.bmp");
        stage.ShowPicture(3, "obj\\right.bmp");
        stage.Commit(0, 0);
    };
    run.draw = [&](CAdvPictureControl&, CSurface& back, int32_t frame) {
        if (frame != 3)
            return;
        for (const auto& p : points)
            seen[{p.x, p.y}] = back.GetPixel(p.x, p.y);
        WriteScreenshot(back, "25-stage.png");
    };
    ASSERT_TRUE(run.Run(folder, 3));
    for (const auto& p : points)
        EXPECT_TRUE(Near(seen[(std::pair<int32_t, int32_t>{p.x, p.y})], p.colour, kAlphaRounding)) << p.what;
}

// Pictures 0..4 and their overlays lie over the composition, 5..9 under it;
// overlay k just over picture k, under picture k + 1.
TEST_F(Stage, PictureAndOverlayPriorities)
{
    struct Case {
        const char* what;
        std::vector<int32_t> pictures; // magenta at (0, 0)
        std::vector<int32_t> overlays; // white at (0, 0)
        uint32_t expect;
    };
    const std::vector<Case> cases = {
        {"picture 0 over the composition", {0}, {}, kMagenta},
        {"picture 4 over the composition", {4}, {}, kMagenta},
        {"picture 5 under the composition", {5}, {}, kRed},
        {"picture 9 under the composition", {9}, {}, kRed},
        {"overlay 0 over picture 0", {0}, {0}, kWhite},
        {"overlay 2 over picture 2", {2}, {2}, kWhite},
        {"overlay 4 over picture 4", {4}, {4}, kWhite},
        {"picture 4 over overlay 3", {4}, {3}, kMagenta},
        {"overlay 7 under the composition", {}, {7}, kRed},
    };
    std::vector<uint32_t> seen(cases.size(), 0xDEADBEEF);
    std::unique_ptr<TestStageSprite> overlay;
    StageRun run;
    run.init = [&](CAdvPictureControl&, int32_t, TestScene&) {
        overlay = std::make_unique<TestStageSprite>("obj\\p_white.bmp");
    };
    run.move = [&](CAdvPictureControl& stage, int32_t frame, TestScene&) {
        const size_t c = static_cast<size_t>(frame - 2);
        if (frame < 2 || c >= cases.size())
            return;
        CAdvPictureLayer& layer = stage.GetLayer();
        layer.ClearAll();
        layer.SetCharacter(0, "bg\\red.bmp");
        for (int32_t index : cases[c].pictures)
            layer.SetPicture(index, "obj\\p_magenta.bmp", 0, 0);
        for (int32_t index : cases[c].overlays)
            layer.SetOverlay(index, overlay.get());
        layer.Commit(0, 0);
    };
    run.draw = [&](CAdvPictureControl&, CSurface& back, int32_t frame) {
        const size_t c = static_cast<size_t>(frame - 2);
        if (frame >= 2 && c < cases.size())
            seen[c] = back.GetPixel(50, 50);
    };
    ASSERT_TRUE(run.Run(folder, 2 + static_cast<int32_t>(cases.size())));
    for (size_t c = 0; c < cases.size(); ++c)
        EXPECT_EQ(seen[c], cases[c].expect) << cases[c].what;
}

// The store entries are written at once, the stage changes only at the
// commit; slots and indices outside the ranges are ignored.
TEST_F(Stage, RequestsShowOnlyAtTheCommit)
{
    std::map<int32_t, std::vector<uint32_t>> frames;
    std::map<std::string, int32_t> ints;
    std::map<std::string, std::string> strings;
    std::unique_ptr<TestStageSprite> outside, overlay;
    StageRun run;
    run.init = [&](CAdvPictureControl&, int32_t, TestScene&) {
        outside = std::make_unique<TestStageSprite>("obj\\p_white.bmp");
        overlay = std::make_unique<TestStageSprite>("obj\\p_white.bmp");
    };
    run.move = [&](CAdvPictureControl& stage, int32_t frame, TestScene& t) {
        CValueFile& store = t.App().GetGameStore();
        CAdvPictureLayer& layer = stage.GetLayer();
        if (frame == 2) {
            stage.ShowPicture(0, "bg\\red.bmp");
            stage.Commit(0, 0);
        } else if (frame == 3) {
            stage.ShowPicture(1, Character(400));
            ints["101 after ShowPicture"] = store.Value(101);
            strings["3 after ShowPicture"] = store.String(3);
            layer.SetPicture(0, "obj\\p_magenta.bmp", 0, 0);
            layer.ChangePicture(1, outside.get(), 200, 0);
            layer.SetOverlay(2, overlay.get());
            layer.SetPicture(10, "obj\\p_magenta.bmp", 0, 0);
            layer.SetOverlay(-1, outside.get());
            layer.ChangeCharacter(4, outside.get());
            layer.SetCharacter(-1, "bg\\blue.bmp");
            layer.RemoveCharacter(7);
            layer.RemovePicture(-3);
        } else if (frame == 5) {
            stage.ShowColor(0x00FF0000);
            ints["100 after ShowColor"] = store.Value(100);
            ints["104 after ShowColor"] = store.Value(104);
        } else if (frame == 6) {
            // The entries slots 4 and -1 would write: int 104 (the colour
            // just set) and 99, strings 6 and 1.
            store.Value(99) = 7;
            store.String(1) = "one";
            store.String(6) = "six";
            auto note = [&](const std::string& after) {
                for (int32_t i : {99, 104})
                    ints[std::to_string(i) + " after " + after] = store.Value(i);
                for (int32_t i : {1, 6})
                    strings[std::to_string(i) + " after " + after] = store.String(i);
            };
            stage.ShowPicture(4, "obj\\left.bmp");
            stage.ShowPicture(-1, "obj\\left.bmp");
            stage.ShowPictureAlt(4, "obj\\left.bmp");
            note("ShowPicture");
            stage.RemovePicture(4);
            stage.RemovePicture(-1);
            note("RemovePicture");
        } else if (frame == 8) {
            stage.Commit(0, 0);
        } else if (frame == 10) {
            stage.RemoveAll();
            stage.Commit(0, 0);
            for (int32_t i = 100; i <= 103; ++i)
                ints["after RemoveAll " + std::to_string(i)] = store.Value(i);
        }
    };
    run.draw = [&](CAdvPictureControl&, CSurface& back, int32_t frame) { frames[frame] = Pixels(back); };
    ASSERT_TRUE(run.Run(folder, 10));
    EXPECT_EQ(ints["101 after ShowPicture"], 1);
    EXPECT_EQ(strings["3 after ShowPicture"], Character(400));
    EXPECT_EQ(ints["100 after ShowColor"], 0);
    EXPECT_EQ(ints["104 after ShowColor"], 0x00FF0000);
    for (const char* after : {"ShowPicture", "RemovePicture"}) {
        const std::string tail = std::string(" after ") + after;
        EXPECT_EQ(ints["99" + tail], 7) << after;
        EXPECT_EQ(ints["104" + tail], 0x00FF0000) << after;
        EXPECT_EQ(strings["1" + tail], "one") << after;
        EXPECT_EQ(strings["6" + tail], "six") << after;
    }
    for (int32_t frame = 3; frame <= 7; ++frame)
        EXPECT_EQ(Difference(frames[frame], frames[2]), "") << "frame " << frame;
    // Frame 8: blue, the centre character, picture 0, the outside sprite as
    // picture 1 at x 200 and as overlay 2 at (0, 0) over picture 0.
    const std::vector<uint32_t>& committed = frames[8];
    EXPECT_EQ(committed[size_t(550) * 800 + 100], kBlue);
    EXPECT_TRUE(Near(committed[size_t(10) * 800 + 300], kWhite, kAlphaRounding));
    EXPECT_EQ(committed[size_t(50) * 800 + 50], kWhite);
    EXPECT_EQ(committed[size_t(50) * 800 + 250], kWhite);
    EXPECT_EQ(committed[size_t(150) * 800 + 50], kBlue);
    EXPECT_EQ(committed[size_t(50) * 800 + 150], kBlue);
    EXPECT_EQ(Difference(frames[9], committed), "");
    // Slots only: the layer's picture 0, picture 1 and overlay 2 stay.
    std::vector<uint32_t> removed(800 * 600, kBlack);
    for (int32_t y = 0; y < 100; ++y)
        for (int32_t x = 0; x < 300; ++x)
            if (x < 100 || x >= 200)
                removed[size_t(y) * 800 + x] = kWhite;
    EXPECT_EQ(Difference(frames[10], removed), "");
    for (int32_t i = 100; i <= 103; ++i)
        EXPECT_EQ(ints["after RemoveAll " + std::to_string(i)], 0) << i;
}

namespace {

struct Seen {
    bool active;
    int32_t progress;
    uint32_t left;   // (100, 300)
    uint32_t middle; // (400, 300)
    uint32_t right;  // (700, 300)
    std::vector<RECT> dirty;
};

// A red stage at frame 2; at frame 4 blue with the commit (kind, frames);
// what each frame from 4 on showed.
std::map<int32_t, Seen> RunCommit(const GameFolder& folder, int32_t kind, int32_t frames, int32_t runFrames,
    const StageRun::Step& extra = nullptr, const char* shot = nullptr, int32_t shotFrame = 0,
    const std::function<void(CSurface&)>& atShot = nullptr)
{
    std::map<int32_t, Seen> seen;
    std::map<int32_t, std::vector<RECT>> dirty;
    StageRun run;
    run.move = [&](CAdvPictureControl& stage, int32_t frame, TestScene& t) {
        if (frame == 2) {
            stage.ShowPicture(0, "bg\\red.bmp");
            stage.Commit(0, 0);
        } else if (frame == 4) {
            stage.ShowPicture(0, "bg\\blue.bmp");
            stage.Commit(kind, frames);
        }
        if (extra)
            extra(stage, frame, t);
    };
    run.beforeDraw = [&](CAdvPictureControl& stage, CSurface&, int32_t frame) { dirty[frame] = DirtyRects(stage); };
    run.draw = [&](CAdvPictureControl& stage, CSurface& back, int32_t frame) {
        if (frame < 3)
            return;
        seen[frame] = {stage.IsTransitioning(), stage.GetLayer().GetTransition().GetProgress(), back.GetPixel(100, 300),
            back.GetPixel(400, 300), back.GetPixel(700, 300), dirty[frame]};
        if (shot && frame == shotFrame) {
            WriteScreenshot(back, shot);
            if (atShot)
                atShot(back);
        }
    };
    EXPECT_TRUE(run.Run(folder, runFrames));
    return seen;
}

} // namespace

// Kind 1 over 30 frames: the first step inside the commit (34), one more per
// update, the end in the 29th update after the commit's; a negative count
// runs as its size.
TEST_F(Stage, CrossFadeRunsOverItsFrames)
{
    for (int32_t frames : {30, -30}) {
        const std::map<int32_t, Seen> seen =
            RunCommit(folder, 1, frames, 36, nullptr, frames > 0 ? "25-crossfade-half.png" : nullptr, 4 + 14);
        for (int32_t update = 0; update <= 30; ++update) {
            const Seen& s = seen.at(4 + update);
            const bool running = update < 29;
            EXPECT_EQ(s.active, running) << frames << ", update " << update;
            if (!running) {
                EXPECT_EQ(s.middle, kBlue) << frames << ", update " << update;
                continue;
            }
            const int32_t progress = 1024 * (update + 1) / 30;
            EXPECT_EQ(s.progress, progress) << frames << ", update " << update;
            EXPECT_TRUE(Near(s.middle, Mix(kRed, kBlue, progress), 2))
                << frames << ", update " << update << std::hex << ": " << s.middle;
        }
        EXPECT_EQ(seen.at(4).progress, 34);
        EXPECT_EQ(seen.at(4 + 14).progress, 512);
        EXPECT_TRUE(Near(seen.at(4 + 14).middle, 0x7F007F, 1)) << std::hex << seen.at(4 + 14).middle;
    }
}

// Kinds that end at once: no frames, one frame, kind 0, and a kind the
// dispatcher never draws.
TEST_F(Stage, CommitsThatShowAtOnce)
{
    const struct {
        int32_t kind, frames;
    } cases[] = {{1, 0}, {1, 1}, {0, 30}, {99, 30}, {-2, 30}, {35, 30}};
    for (const auto& c : cases) {
        const std::map<int32_t, Seen> seen = RunCommit(folder, c.kind, c.frames, 6);
        for (int32_t frame = 4; frame <= 6; ++frame) {
            EXPECT_FALSE(seen.at(frame).active) << c.kind << ", " << c.frames << ", frame " << frame;
            EXPECT_EQ(seen.at(frame).middle, kBlue) << c.kind << ", " << c.frames << ", frame " << frame;
        }
    }
}

// Kind 2 over the ramp in the transition rule mask: at half the new stage
// shows left of the middle, the old right of it; kind -1 shows white.
TEST_F(Stage, RuleAndWhiteTransitions)
{
    ASSERT_TRUE(TransitionRuleMask.LoadFromFile(folder.EnginePath() + "\\effect\\effect03.bmp", 800, 600));
    // A hard edge, so that each side shows one picture only.
    TransitionRuleMask.SetSoftness(0);
    std::vector<uint32_t> row;
    const std::map<int32_t, Seen> rule =
        RunCommit(folder, 2, 30, 34, nullptr, "25-rule-half.png", 4 + 14, [&](CSurface& back) {
            for (int32_t x = 0; x < 800; ++x)
                row.push_back(back.GetPixel(x, 300));
        });
    TransitionRuleMask.Clear();
    TransitionRuleMask.SetSoftness(255);
    const Seen& half = rule.at(4 + 14);
    ASSERT_EQ(half.progress, 512);
    ASSERT_EQ(row.size(), 800u);
    for (int32_t x = 0; x < 800; ++x) {
        if (x < 396) {
            EXPECT_EQ(row[x], kBlue) << x;
        } else if (x > 404) {
            EXPECT_EQ(row[x], kRed) << x;
        }
    }
    EXPECT_FALSE(rule.at(4 + 29).active);
    EXPECT_EQ(rule.at(4 + 29).right, kBlue);

    const std::map<int32_t, Seen> white = RunCommit(folder, -1, 10, 14);
    for (int32_t update = 0; update < 9; ++update) {
        EXPECT_TRUE(white.at(4 + update).active) << update;
        EXPECT_EQ(white.at(4 + update).middle, kWhite) << update;
    }
    EXPECT_FALSE(white.at(4 + 9).active);
    EXPECT_EQ(white.at(4 + 9).middle, kBlue);
}

// While running the stage is one dirty rectangle; the end redraws it whole
// once, then nothing is dirty while nothing changes.
TEST_F(Stage, DirtyRectanglesAroundATransition)
{
    const std::map<int32_t, Seen> seen = RunCommit(folder, 1, 10, 20);
    EXPECT_TRUE(seen.at(3).dirty.empty());
    for (int32_t update = 0; update < 9; ++update)
        EXPECT_TRUE(IsWhole(seen.at(4 + update).dirty)) << update;
    EXPECT_TRUE(IsWhole(seen.at(4 + 9).dirty));
    for (int32_t frame = 4 + 10; frame <= 20; ++frame)
        EXPECT_TRUE(seen.at(frame).dirty.empty()) << frame;
}

// A commit during a transition blends from the stage as it stands (blue),
// not from the blend on screen (red and blue).
TEST_F(Stage, CommitDuringATransitionStartsFromTheStage)
{
    const std::map<int32_t, Seen> seen =
        RunCommit(folder, 1, 30, 24, [](CAdvPictureControl& stage, int32_t frame, TestScene&) {
            if (frame == 4 + 14) {
                stage.ShowPicture(0, "bg\\green.bmp");
                stage.Commit(1, 30);
            }
        });
    EXPECT_TRUE(Near(seen.at(4 + 13).middle, Mix(kRed, kBlue, 1024 * 14 / 30), 2));
    for (int32_t update = 0; update <= 5; ++update) {
        const Seen& s = seen.at(4 + 14 + update);
        const int32_t progress = 1024 * (update + 1) / 30;
        EXPECT_EQ(s.progress, progress) << update;
        EXPECT_TRUE(Near(s.middle, Mix(kBlue, kGreen, progress), 2)) << update << std::hex << ": " << s.middle;
    }
}

// An overlay that is not given again is missing from the old picture and
// back after the commit; SetOverlay(k, null) takes it off.
TEST_F(Stage, OverlayLeavesTheOldPicture)
{
    std::unique_ptr<TestStageSprite> overlay;
    std::map<int32_t, uint32_t> at;
    StageRun run;
    run.init = [&](CAdvPictureControl&, int32_t, TestScene&) {
        overlay = std::make_unique<TestStageSprite>("obj\\p_white.bmp");
    };
    run.move = [&](CAdvPictureControl& stage, int32_t frame, TestScene&) {
        CAdvPictureLayer& layer = stage.GetLayer();
        if (frame == 2) {
            stage.ShowPicture(0, "bg\\red.bmp");
            layer.SetOverlay(3, overlay.get());
            stage.Commit(0, 0);
        } else if (frame == 4) {
            stage.ShowPicture(0, "bg\\blue.bmp");
            stage.Commit(1, 4);
        } else if (frame == 10) {
            layer.SetOverlay(3, nullptr);
            stage.Commit(0, 0);
        }
    };
    run.draw = [&](CAdvPictureControl&, CSurface& back, int32_t frame) { at[frame] = back.GetPixel(50, 50); };
    ASSERT_TRUE(run.Run(folder, 11));
    EXPECT_EQ(at[3], kWhite);
    // Old red without the overlay, new white with it: a quarter in.
    EXPECT_TRUE(Near(at[4], Mix(kRed, kWhite, 256), 2)) << std::hex << at[4];
    EXPECT_TRUE(Near(at[5], Mix(kRed, kWhite, 512), 2)) << std::hex << at[5];
    EXPECT_EQ(at[8], kWhite);
    EXPECT_EQ(at[10], kBlue);
}

// A background file that cannot be loaded and a removed background give
// black; a picture file that cannot be loaded draws nothing.
TEST_F(Stage, FailuresLeaveTheStageEmpty)
{
    std::map<int32_t, std::vector<uint32_t>> frames;
    StageRun run;
    run.move = [&](CAdvPictureControl& stage, int32_t frame, TestScene&) {
        CAdvPictureLayer& layer = stage.GetLayer();
        if (frame == 2 || frame == 4) {
            stage.ShowPicture(0, "bg\\red.bmp");
            stage.Commit(0, 0);
        } else if (frame == 3) {
            layer.SetCharacter(0, "bg\\missing.bmp");
            layer.Commit(0, 0);
        } else if (frame == 5) {
            layer.RemoveCharacter(0);
            layer.Commit(0, 0);
        } else if (frame == 6) {
            layer.SetCharacter(0, "bg\\red.bmp");
            layer.SetCharacter(1, "obj\\missing.bmp");
            layer.SetPicture(0, "obj\\missing.bmp", 0, 0);
            layer.Commit(0, 0);
        }
    };
    run.draw = [&](CAdvPictureControl&, CSurface& back, int32_t frame) { frames[frame] = Pixels(back); };
    ASSERT_TRUE(run.Run(folder, 6));
    const std::vector<uint32_t> black(800 * 600, kBlack), red(800 * 600, kRed);
    EXPECT_EQ(Difference(frames[2], red), "");
    EXPECT_EQ(Difference(frames[3], black), "") << "missing background";
    EXPECT_EQ(Difference(frames[5], black), "") << "removed background";
    EXPECT_EQ(Difference(frames[6], red), "") << "missing character and picture";
}

// A lost screen (the sprite control's PostDraw, then Invalidate) redraws the
// same stage, idle and in a transition, whose rest then shows no further
// change. Also in the emulated full screen at 16 bits: started in it, or
// switched to it after the first commit (surfaces made at 32 bits) or during
// the transition (its pictures made again at the new depth); a switched run
// shows what the one started at 16 does.
TEST_F(Stage, LossRedrawsTheSameStage)
{
    const struct {
        const char* what;
        bool startAt16;
        int32_t switchFrame; // 0: none
    } cases[] = {{"windowed", false, 0}, {"started at 16", true, 0}, {"switched idle", false, 3},
        {"switched in the transition", false, 9}};
    std::map<int32_t, std::vector<uint32_t>> at16; // the run started at 16
    for (const auto& c : cases) {
        // Its own folder: the run saves its settings there.
        GameFolder here{"stage-loss"};
        AddStageFiles(here);
        if (c.startAt16)
            here.WriteSettings({{0, 16}});
        std::map<int32_t, std::vector<uint32_t>> frames;
        std::map<int32_t, int32_t> bpp;
        StageRun run;
        run.move = [&](CAdvPictureControl& stage, int32_t frame, TestScene& t) {
            if (frame == c.switchFrame) {
                t.App().GetSettings().Value(0) = 16;
                t.App().ApplySettings();
            }
            if (frame == 2) {
                stage.ShowPicture(0, "bg\\red.bmp");
                stage.ShowPicture(1, "obj\\centre.bmp");
                stage.Commit(0, 0);
            } else if (frame == 6 || frame == 10) {
                LoseAndRestore(t);
            } else if (frame == 8) {
                stage.ShowPicture(0, "bg\\blue.bmp");
                stage.ShowPicture(2, "obj\\left.bmp");
                stage.Commit(1, 30);
            }
        };
        run.draw = [&](CAdvPictureControl&, CSurface& back, int32_t frame) {
            frames[frame] = Pixels(back);
            bpp[frame] = back.GetBpp();
        };
        ASSERT_TRUE(run.Run(here, 40)) << c.what;
        const bool switched = c.switchFrame != 0;
        EXPECT_EQ(bpp[40], c.startAt16 || switched ? 16 : 32) << c.what;
        // The switch takes effect from the next frame.
        if (switched) {
            EXPECT_EQ(bpp[c.switchFrame], 32) << c.what;
            EXPECT_EQ(bpp[c.switchFrame + 1], 16) << c.what;
        }
        EXPECT_EQ(Difference(frames[6], frames[5]), "") << c.what << ": idle loss";
        EXPECT_EQ(Difference(frames[7], frames[5]), "") << c.what;
        // The transition's end shows the new stage; from the loss on, the
        // rest of the transition shows it too.
        const std::vector<uint32_t>& end = frames[40];
        EXPECT_NE(Difference(frames[9], end), "") << c.what;
        for (int32_t frame = 10; frame <= 40; ++frame)
            EXPECT_EQ(Difference(frames[frame], end), "") << c.what << ", frame " << frame;
        if (c.startAt16)
            at16 = frames;
        if (switched) {
            // The first frame at the new depth is left out: drawn before
            // the loss the switch brings, it is not presented.
            for (int32_t frame : {c.switchFrame + 2, 40})
                EXPECT_EQ(Difference(frames[frame], at16[frame]), "") << c.what << ", frame " << frame;
        }
    }
}

// A PostDraw composes the stage before the transition takes its pictures
// again: a background sprite changed after the commit shows changed in the
// whole rest of the transition, not blended into.
TEST_F(Stage, PostDrawComposesBeforeTheTransitionTakesItsPictures)
{
    std::unique_ptr<TestStageSprite> background;
    std::map<int32_t, std::vector<uint32_t>> frames;
    StageRun run;
    run.init = [&](CAdvPictureControl&, int32_t, TestScene&) {
        background = std::make_unique<TestStageSprite>("bg\\red.bmp");
    };
    run.move = [&](CAdvPictureControl& stage, int32_t frame, TestScene&) {
        CAdvPictureLayer& layer = stage.GetLayer();
        if (frame == 2) {
            stage.ShowPicture(0, "bg\\blue.bmp");
            stage.Commit(0, 0);
        } else if (frame == 4) {
            layer.ChangeCharacter(0, background.get());
            layer.Commit(1, 30);
        } else if (frame == 8) {
            ASSERT_TRUE(background->Image().Load("bg\\green.bmp", 0, false));
        } else if (frame == 10) {
            // What one Lost does; Lost and Restore together would compose
            // twice and hide the order.
            stage.PostDraw();
            stage.Invalidate();
        }
    };
    run.draw = [&](CAdvPictureControl&, CSurface& back, int32_t frame) { frames[frame] = Pixels(back); };
    ASSERT_TRUE(run.Run(folder, 40));
    // Until the loss the stage as composed at the commit: blue to red.
    const uint32_t at9 = frames[9][size_t(300) * 800 + 400];
    EXPECT_TRUE(Near(at9, Mix(kBlue, kRed, 1024 * 6 / 30), 2)) << std::hex << at9;
    const std::vector<uint32_t> green(800 * 600, kGreen);
    for (int32_t frame = 10; frame <= 40; ++frame)
        EXPECT_EQ(Difference(frames[frame], green), "") << "frame " << frame;
}

// Background and three characters: the game store saved and loaded into a
// second run rebuilds the same pixels; int 105 turns the loop overlay on and
// off.
TEST_F(Stage, StoreRoundTrip)
{
    std::vector<uint32_t> first, second;
    StageRun one;
    one.move = [&](CAdvPictureControl& stage, int32_t frame, TestScene&) {
        if (frame != 2)
            return;
        stage.ShowPicture(0, "bg\\red.bmp");
        stage.ShowPicture(1, "obj\\centre.bmp");
        stage.ShowPicture(2, "obj\\left.bmp");
        stage.ShowPicture(3, "obj\\right.bmp");
        stage.Commit(1, 5);
    };
    one.draw = [&](CAdvPictureControl&, CSurface& back, int32_t frame) {
        if (frame == 10)
            first = Pixels(back);
    };
    ASSERT_TRUE(one.Run(folder, 10));

    std::map<std::string, bool> running;
    StageRun two;
    two.move = [&](CAdvPictureControl& stage, int32_t frame, TestScene& t) {
        CValueFile& store = t.App().GetGameStore();
        if (frame == 2) {
            // As loading a save slot does: the saved store copied over the
            // game store, whose stage entries the control cleared when made.
            CValueFile saved;
            saved.SetFileName(t.App().GetGameStore().GetFileName());
            saved.SetValueCount(story::kGameValueCount);
            saved.SetStringCount(story::kGameStringCount);
            ASSERT_TRUE(saved.Load());
            store = saved;
            stage.Restore();
            running["after restore"] = stage.GetLoopOverlay().IsRunning();
        } else if (frame == 4) {
            store.Value(story::kGameIntLoopOverlay) = 1;
            stage.Restore();
            running["105 = 1"] = stage.GetLoopOverlay().IsRunning();
        } else if (frame == 6) {
            store.Value(story::kGameIntLoopOverlay) = 0;
            stage.Restore();
        } else if (frame == 7) {
            running["105 = 0, next update"] = stage.GetLoopOverlay().IsRunning();
        }
    };
    two.draw = [&](CAdvPictureControl& stage, CSurface& back, int32_t frame) {
        if (frame == 2)
            second = Pixels(back);
        if (frame == 5)
            running["drawn"] = back.GetPixel(400, 580) != kRed;
        if (frame == 7)
            running["gone"] = back.GetPixel(400, 580) == kRed && !stage.GetLoopOverlay().GetFrame(0).IsDrawable();
    };
    ASSERT_TRUE(two.Run(folder, 7));
    EXPECT_EQ(Difference(second, first), "");
    EXPECT_FALSE(running["after restore"]);
    EXPECT_TRUE(running["105 = 1"]);
    EXPECT_TRUE(running["drawn"]) << "the overlay over the background";
    EXPECT_FALSE(running["105 = 0, next update"]);
    EXPECT_TRUE(running["gone"]);
}

// ClearAll empties stage and store at once; LoopOverlayOff releases the
// overlay's frames in the update after the commit.
TEST_F(Stage, ClearAllAndOverlayOff)
{
    std::map<std::string, bool> facts;
    std::vector<uint32_t> cleared;
    StageRun run;
    auto framesHeld = [](CAdvPictureControl& stage) {
        for (int32_t i = 0; i < CLoopOverlay::kFrameCount; ++i)
            if (stage.GetLoopOverlay().GetFrame(i).GetSurface())
                return true;
        return false;
    };
    run.move = [&](CAdvPictureControl& stage, int32_t frame, TestScene& t) {
        CValueFile& store = t.App().GetGameStore();
        if (frame == 2 || frame == 5) {
            stage.ShowPicture(0, "bg\\red.bmp");
            stage.ShowPicture(2, "obj\\left.bmp");
            stage.LoopOverlayOn();
            stage.Commit(0, 0);
        } else if (frame == 3) {
            stage.ClearAll();
            bool zero = true;
            for (int32_t i = 100; i <= 105; ++i)
                zero = zero && store.Value(i) == 0;
            for (int32_t i = 2; i <= 5; ++i)
                zero = zero && store.String(i).empty();
            facts["store cleared"] = zero;
            facts["frames released"] = !framesHeld(stage);
        } else if (frame == 6) {
            stage.LoopOverlayOff();
            stage.Commit(0, 0);
            facts["held after the commit"] = framesHeld(stage);
        } else if (frame == 7) {
            facts["held after the next update"] = framesHeld(stage);
        }
    };
    run.draw = [&](CAdvPictureControl&, CSurface& back, int32_t frame) {
        if (frame == 3)
            cleared = Pixels(back);
    };
    ASSERT_TRUE(run.Run(folder, 7));
    EXPECT_EQ(Difference(cleared, std::vector<uint32_t>(800 * 600, kBlack)), "");
    EXPECT_TRUE(facts["store cleared"]);
    EXPECT_TRUE(facts["frames released"]);
    EXPECT_TRUE(facts["held after the commit"]);
    EXPECT_FALSE(facts["held after the next update"]);
}

// The loop overlay as overlay 0 over the background; a picture for a person
// after a few steps.
TEST_F(Stage, LoopOverlayOnTheStage)
{
    int32_t covered = -1;
    StageRun run;
    run.move = [](CAdvPictureControl& stage, int32_t frame, TestScene&) {
        if (frame != 2)
            return;
        stage.ShowPicture(0, "bg\\red.bmp");
        stage.LoopOverlayOn();
        stage.Commit(0, 0);
    };
    run.draw = [&](CAdvPictureControl&, CSurface& back, int32_t frame) {
        if (frame != 14)
            return;
        covered = 0;
        for (int32_t x = 0; x < 800; x += 8)
            covered += back.GetPixel(x, 300) != kRed;
        WriteScreenshot(back, "25-loop-overlay.png");
    };
    ASSERT_TRUE(run.Run(folder, 14));
    // Frames 3 and 4 by then (13 updates, the commit's among them): neither
    // shows the first image's red strip.
    EXPECT_EQ(covered, 100) << "the pair covers the stage's width";
}
