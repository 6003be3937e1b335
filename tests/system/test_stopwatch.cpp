/*
 * Checks a stopwatch against a fake clock that moves only when a test advances or sets it, so
 * expected times are exact.
 */
#include "engine/system/CStopWatch.h"
#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>

TEST(StopWatch, ElapsedKeepsRunningAndStartClears)
{
    FakeClock clock;
    CStopWatch w;
    w.Start();
    clock.Advance(30);
    EXPECT_EQ(w.Elapsed(), 30u);
    clock.Advance(5);
    EXPECT_EQ(w.Elapsed(), 35u);
    w.Start();
    EXPECT_EQ(w.Elapsed(), 0u);
}

TEST(StopWatch, PauseResumeAndStartAt)
{
    FakeClock clock;
    CStopWatch w;
    w.StartAt(500);
    EXPECT_EQ(w.Elapsed(), 500u);
    clock.Advance(10);
    EXPECT_EQ(w.Pause(), 10u);
    clock.Advance(100); // paused: not counted
    w.Resume();
    clock.Advance(1);
    // Stop returns the time since Resume, 1, while Elapsed holds the total: 500 + 10 + 1 = 511.
    EXPECT_EQ(w.Stop(), 1u);
    EXPECT_EQ(w.Elapsed(), 511u);
    w.Clear();
    EXPECT_EQ(w.Elapsed(), 0u);
}

TEST(StopWatch, MeasuresAcrossTheClockWrap)
{
    FakeClock clock(0xFFFFFFF0u);
    CStopWatch w;
    w.Start();
    // The clock passes the 32-bit limit after 16 ticks and ends at 24; the unsigned difference is
    // still 40.
    clock.Advance(40);
    EXPECT_EQ(w.Elapsed(), 40u);
    // Started when the clock reads exactly 0, it still runs.
    clock.Set(0);
    w.Start();
    clock.Advance(30);
    EXPECT_EQ(w.Elapsed(), 30u);
    clock.Advance(5);
    EXPECT_EQ(w.Elapsed(), 35u);
}

TEST(StopWatch, ResolutionGuardTakesTheFinePeriod)
{
    EXPECT_TRUE(IsHighResolutionTimer());
}
