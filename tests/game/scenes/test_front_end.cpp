#include "engine/pixel/CRuleMask.h"
#include "engine/platform/FileSystem.h"
#include "tests/game/scenes/FrontEndFixture.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using namespace front_test;
using dialog_test::Hex;
using dialog_test::Near;

namespace {

std::vector<CFrameRef> Shots(std::initializer_list<std::pair<int, int32_t>> at)
{
    std::vector<CFrameRef> out;
    for (const auto& [id, n] : at)
        out.push_back(After(id, n));
    return out;
}

// Frames each scene was current, in order, with its id: the last one to the
// end of the run.
std::vector<std::pair<int, int32_t>> Lengths(const FrontEndRun& run)
{
    std::vector<std::pair<int, int32_t>> out;
    const auto& scenes = run.harness->GetScenes();
    for (size_t i = 0; i + 1 < scenes.size(); ++i)
        out.emplace_back(scenes[i].id, scenes[i + 1].frame - scenes[i].frame);
    return out;
}

// Still 2 waits for input however long; the stills then run 1, 2, 1, 4, 1,
// 3, 1, 6, each for the time its fades and holds give, each showing its
// colour, and a 70-frame fade leads from black into the intro.
TEST(FrontEnd, StartupRunsTheStillsInOrder)
{
    FrontEndRun run;
    std::vector<CInputEvent> input;
    Click(input, 2, 600);
    CHarnessOptions options = Frames(1500, input);
    options.screenshotAt = Shots({{2, 599}, {4, 200}, {3, 100}, {6, 35}, {6, 75}});
    ASSERT_EQ(run.Run(options), 0);

    const std::vector<int> order = {1, 2, 1, 4, 1, 3, 1, 6};
    std::vector<int> ids = SceneIds(*run.harness);
    ASSERT_GE(ids.size(), order.size());
    ids.resize(order.size());
    EXPECT_EQ(ids, order);
    // Still 2: until the click, then 60 frames of fade, then its return;
    // still 4: 40 steps in, 290 held, 30 out, 20 black; still 3: a 40-frame
    // fade in, 190 held, 40 out.
    const auto lengths = Lengths(run);
    ASSERT_GE(lengths.size(), 7u);
    EXPECT_NEAR(lengths[1].second, 600 + 63, 1);
    EXPECT_NEAR(lengths[3].second, 383, 1);
    EXPECT_NEAR(lengths[5].second, 273, 1);
    for (const size_t i : {0, 2, 4, 6})
        EXPECT_LE(lengths[i].second, 1) << "the sequencer is current in passing only, entry " << i;
    EXPECT_EQ(run.RequestFrame("Change", 6) + 1, run.SceneFrame(6));

    const int32_t s2 = run.SceneFrame(2), s4 = run.SceneFrame(4), s3 = run.SceneFrame(3), s6 = run.SceneFrame(6);
    EXPECT_EQ(run.Pixel(s2 + 599, 400, 300), kStill2);
    EXPECT_EQ(run.Pixel(s4 + 200, 400, 300), kStill4);
    EXPECT_EQ(run.Pixel(s3 + 100, 400, 300), kStill3);
    // Half-way through the 70-frame fade the band shows at half from black.
    const uint32_t half = run.Pixel(s6 + 35, kBandX, kBandY);
    EXPECT_TRUE(Near(half, Over(0, kBand, 128), 6)) << Hex(half);
    EXPECT_EQ(run.Pixel(s6 + 75, kBandX, kBandY), kBand);
    run.Keep(s2 + 599, "31-still-2.png");
    run.Keep(s4 + 200, "31-still-4.png");
    run.Keep(s3 + 100, "31-still-3.png");
}

// A click ends still 4 only in its hold, still 3 only once its fade-in is
// over; earlier clicks change nothing.
TEST(FrontEnd, StillsTakeAClickOnlyWhenTheyHold)
{
    struct Case {
        const char* name;
        int still;
        int32_t at;
        int32_t length;
    };
    const Case cases[] = {
        {"still 4 in its fade-in", 4, 20, 383},
        {"still 4 in its hold", 4, 100, 152},
        {"still 3 in its fade-in", 3, 20, 273},
        {"still 3 in its hold", 3, 100, 142},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrontEndRun run;
        std::vector<CInputEvent> input;
        Click(input, 2, 40);
        Click(input, c.still, c.at);
        ASSERT_EQ(run.Run(Frames(900, input)), 0);
        const int32_t start = run.SceneFrame(c.still);
        ASSERT_GT(start, 0);
        EXPECT_NEAR(run.SceneFrame(1, c.still == 4 ? 2 : 3) - start, c.length, 1);
    }
}

} // namespace
