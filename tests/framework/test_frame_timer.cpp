#include "engine/framework/CFrameProfiler.h"
#include "engine/framework/CFrameTimer.h"
#include "engine/graphics/CDirtyRectList.h"
#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>

TEST(FrameTimerEx, FrameLengthsCarryTheFraction)
{
    FakeClock clock(100000);
    CFrameTimerEx timer;
    // Work takes no time: each Wait sleeps out the whole frame.
    for (int i = 0; i < 60; ++i)
        timer.Wait();
    const std::vector<uint32_t> first(clock.Sleeps().begin(), clock.Sleeps().begin() + 6);
    EXPECT_EQ(first, (std::vector<uint32_t>{16, 17, 16, 17, 17, 16}));
    EXPECT_EQ(clock.Now(), 100000u + 999u);
    EXPECT_FALSE(timer.IsSkip());
}

TEST(FrameTimerEx, LateFrames)
{
    // The first frame (16 ms) ends workMs after its start; the second (17 ms)
    // ends at once. For each Wait: the sleep it asked for (kNone: no sleep)
    // and the skip flag. The second frame shows where the first put the base.
    constexpr uint32_t kNone = ~0u;
    const struct {
        const char* name;
        uint32_t workMs;
        uint32_t sleep1;
        bool skip1;
        uint32_t sleep2;
        bool skip2;
    } cases[] = {
        {"on the deadline", 16, 0, false, 17, false},
        {"within its frame", 10, 6, false, 17, false},
        {"one frame late: base moves on by the next frame", 30, kNone, true, 4, false},
        {"20 ms late: base stays 20 behind", 36, kNone, false, kNone, true},
        {"120 ms late: six frames behind skips", 136, kNone, true, kNone, true},
        {"300 ms late restarts at now", 316, kNone, false, 17, false},
    };
    for (const auto& c : cases) {
        FakeClock clock(5000);
        CFrameTimerEx timer;
        clock.Advance(c.workMs);
        timer.Wait();
        EXPECT_EQ(clock.Sleeps().empty() ? kNone : clock.Sleeps().back(), c.sleep1) << c.name;
        EXPECT_EQ(timer.IsSkip(), c.skip1) << c.name;
        clock.Sleeps().clear();
        timer.Wait();
        EXPECT_EQ(clock.Sleeps().empty() ? kNone : clock.Sleeps().back(), c.sleep2) << c.name;
        EXPECT_EQ(timer.IsSkip(), c.skip2) << c.name;
    }
}

TEST(FrameTimerEx, WrapOfTheClockIsNotABaseFarAhead)
{
    FakeClock clock(0xFFFFFFFFu - 5);
    CFrameTimerEx timer;
    for (int i = 0; i < 6; ++i)
        timer.Wait();
    EXPECT_EQ(clock.Sleeps(), (std::vector<uint32_t>{16, 17, 16, 17, 17, 16}));
    EXPECT_FALSE(timer.IsSkip());
}

TEST(FrameTimerEx, LateFrameAcrossTheWrapIsLateNotEarly)
{
    // The frame starts just before the clock wraps and ends 21 ms later, just
    // after it: one frame late, so the next picture is skipped, no sleep.
    FakeClock clock(0xFFFFFFF0u);
    CFrameTimerEx timer;
    clock.Advance(21);
    timer.Wait();
    EXPECT_TRUE(clock.Sleeps().empty());
    EXPECT_TRUE(timer.IsSkip());

    FakeClock plainClock(0xFFFFFFF0u);
    CFrameTimer plain;
    plainClock.Advance(21);
    plain.Wait();
    EXPECT_TRUE(plainClock.Sleeps().empty());
    EXPECT_FALSE(plain.IsSkip());
}

TEST(FrameTimerEx, GetElapsedResetsAtTwoFrames)
{
    FakeClock clock(1000);
    CFrameTimerEx timer;
    timer.Begin();
    clock.Advance(31);
    EXPECT_EQ(timer.GetElapsed(), 31u);
    clock.Advance(1);
    EXPECT_EQ(timer.GetElapsed(), 0u);
    // Reset put the base at now: the next Wait sleeps a whole frame.
    timer.Wait();
    EXPECT_EQ(clock.Sleeps(), (std::vector<uint32_t>{16}));
}

TEST(FrameTimerEx, SetFpsWithTheSameRateKeepsTheSchedule)
{
    FakeClock clock(1000);
    CFrameTimerEx timer;
    clock.Advance(10);
    timer.SetFPS(60);
    timer.Wait();
    EXPECT_EQ(clock.Sleeps(), (std::vector<uint32_t>{6}));
    timer.SetFPS(30);
    EXPECT_EQ(timer.GetFPS(), 30);
    timer.Wait();
    EXPECT_EQ(clock.Sleeps().back(), 33u);
}

TEST(FrameTimer, OnTheDeadlineTakesTheLateBranch)
{
    FakeClock clock(1000);
    CFrameTimer timer;
    clock.Advance(16);
    timer.Wait();
    EXPECT_TRUE(clock.Sleeps().empty());
    EXPECT_FALSE(timer.IsSkip());
    // Base = now: the next frame sleeps its whole 17 ms.
    timer.Wait();
    EXPECT_EQ(clock.Sleeps(), (std::vector<uint32_t>{17}));
}

TEST(FrameTimer, SkipsAtThreeFramesLate)
{
    const struct {
        uint32_t workMs;
        bool skip;
    } cases[] = {{16 + 47, false}, {16 + 48, true}, {16 + 251, false}};
    for (const auto& c : cases) {
        FakeClock clock(1000);
        CFrameTimer timer;
        clock.Advance(c.workMs);
        timer.Wait();
        EXPECT_EQ(timer.IsSkip(), c.skip) << c.workMs;
    }
}

TEST(FrameProfiler, AveragesEverySixteenthFrameAndListsDirtyRects)
{
    FakeClock clock(1000);
    CFrameTimerEx timer;
    CFrameProfiler profiler;
    std::string text;
    EXPECT_FALSE(profiler.UpdateInfoText(text)); // no timer yet
    profiler.SetFrameTimer(&timer);
    profiler.StartFrame();
    for (int i = 0; i < 15; ++i) {
        profiler.BeginMove();
        clock.Advance(4);
        profiler.EndMove();
        clock.Advance(16);
        ASSERT_TRUE(profiler.UpdateInfoText(text));
        profiler.StartFrame();
    }
    EXPECT_EQ(text,
        "FPS :  0 / 60\nMSG   :     0mSec\nMOVE  :     0mSec\nDRAW  :     0mSec\nSLEEP :     0mSec\nFRAME :     0mSec");
    profiler.BeginMove();
    clock.Advance(4);
    profiler.EndMove();
    clock.Advance(16);
    ASSERT_TRUE(profiler.UpdateInfoText(text));
    // 16 frames of 20 ms: 50 fps shown, 4 ms of move each.
    EXPECT_EQ(text,
        "FPS : 50 / 60\nMSG   :     0mSec\nMOVE  :     4mSec\nDRAW  :     0mSec\nSLEEP :     0mSec\nFRAME :    20mSec");

    CDirtyRectList list;
    list.Add(1, 2, 3, 4);
    list.Add(10, 20, 300, 400);
    profiler.SetShowDirtyRects(true);
    ASSERT_TRUE(profiler.UpdateInfoText(text));
    EXPECT_EQ(text.find("\nDIRTY_RECT"), std::string::npos); // no list set
    profiler.SetDirtyRectList(&list);
    ASSERT_TRUE(profiler.UpdateInfoText(text));
    const std::string tail = text.substr(text.find("\nDIRTY_RECT"));
    EXPECT_EQ(tail,
        "\nDIRTY_RECT : Left=  1 Top=  2 Right=  3 Botton=  4"
        "\nDIRTY_RECT : Left= 10 Top= 20 Right=300 Botton=400"
        "\nDIRTY_RECT : Left=  0 Top=  0 Right=  0 Botton=  0"
        "\nDIRTY_RECT : Left=  0 Top=  0 Right=  0 Botton=  0"
        "\nDIRTY_RECT : Left=  0 Top=  0 Right=  0 Botton=  0");

    profiler.SetEnabled(false);
    EXPECT_FALSE(profiler.UpdateInfoText(text));
}
