/*
 * Exercises events, threads and the millisecond clock against real threads and real time. A wait
 * with timeout 0 serves as a poll, but on an auto-reset event a successful poll also takes the
 * signal, so the order of the checks matters. The clock offset outlives the call that sets it, so
 * the clock test puts it back to 0.
 */
#include "engine/platform/Event.h"
#include "engine/platform/Thread.h"
#include "engine/platform/Time.h"
#include "engine/platform/Wait.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace platform;

TEST(PlatformEvent, AutoResetStaysSetUntilOneWaitTakesIt)
{
    Event* e = CreateEvent(false, false);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(WaitEvent(e, 0), kWaitTimeout);
    SetEvent(e);
    EXPECT_EQ(WaitEvent(e, 0), kWaitObject0);
    EXPECT_EQ(WaitEvent(e, 10), kWaitTimeout);
    CloseEvent(e);
}

TEST(PlatformEvent, ManualResetStaysSetUntilReset)
{
    Event* e = CreateEvent(true, true);
    EXPECT_EQ(WaitEvent(e, 0), kWaitObject0);
    EXPECT_EQ(WaitEvent(e, 0), kWaitObject0);
    ResetEvent(e);
    EXPECT_EQ(WaitEvent(e, 5), kWaitTimeout);
    CloseEvent(e);
}

TEST(PlatformEvent, NullEventFails)
{
    EXPECT_EQ(WaitEvent(nullptr, 0), kWaitFailed);
    EXPECT_FALSE(SetEvent(nullptr));
    EXPECT_EQ(WaitEvents(0, nullptr, false, 0), kWaitFailed);
}

TEST(PlatformEvent, SetFromAnotherThreadWakesAWait)
{
    Event* e = CreateEvent(false, false);
    // The delay lets the wait normally start first. If the set wins the race, the event stays set
    // and the wait still succeeds.
    std::thread setter([e] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        SetEvent(e);
    });
    EXPECT_EQ(WaitEvent(e, kInfinite), kWaitObject0);
    setter.join();
    CloseEvent(e);
}

TEST(PlatformEvent, WaitAnyReportsTheFirstSetAndWaitAllNeedsEvery)
{
    Event* events[3] = {CreateEvent(false, false), CreateEvent(true, false), CreateEvent(false, false)};
    SetEvent(events[2]);
    // The result carries the index: only events[2] is set, so it is kWaitObject0 + 2.
    EXPECT_EQ(WaitEvents(3, events, false, 0), kWaitObject0 + 2);
    EXPECT_EQ(WaitEvents(3, events, false, 0), kWaitTimeout); // auto reset consumed it

    SetEvent(events[0]);
    SetEvent(events[1]);
    // A wait for all that times out must take nothing: events[0] has to be still set for the next
    // wait to succeed after setting events[2] alone.
    EXPECT_EQ(WaitEvents(3, events, true, 0), kWaitTimeout);
    SetEvent(events[2]);
    EXPECT_EQ(WaitEvents(3, events, true, 0), kWaitObject0);
    // The auto-reset ones were taken, the manual one stays set.
    EXPECT_EQ(WaitEvent(events[0], 0), kWaitTimeout);
    EXPECT_EQ(WaitEvent(events[1], 0), kWaitObject0);
    for (Event* e : events)
        CloseEvent(e);
}

TEST(PlatformThread, IdIsKnownToStarterAndInsideAndNeverReserved)
{
    struct Arg {
        std::atomic<uint32_t> inside{0};
    } arg;
    const uint32_t id = NewThreadId();
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, 0xFFFFFFFFu);
    ThreadHandle* t = StartThread([](void* a) { static_cast<Arg*>(a)->inside = CurrentThreadId(); }, &arg, id);
    ASSERT_NE(t, nullptr);
    // Must finish before arg leaves scope, since the thread writes into this stack frame.
    EXPECT_EQ(WaitThread(t, kInfinite), kWaitObject0);
    EXPECT_EQ(arg.inside.load(), id);
    EXPECT_NE(CurrentThreadId(), id);
    CloseThread(t);
}

TEST(PlatformThread, WaitTimesOutWhileRunningAndPriorityIsBestEffort)
{
    // Static so that the captureless lambda can reach it, hence cleared explicitly for repeated
    // runs.
    static std::atomic<bool> release;
    release = false;
    ThreadHandle* t = StartThread(
        [](void*) {
            while (!release)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        },
        nullptr, NewThreadId());
    EXPECT_EQ(WaitThread(t, 10), kWaitTimeout);
    EXPECT_TRUE(SetThreadPriority(t, kThreadPriorityHighest));
    EXPECT_EQ(GetThreadPriority(t), kThreadPriorityHighest);
    EXPECT_EQ(SuspendThread(t), -1);
    // Without this the infinite wait below would never return.
    release = true;
    EXPECT_EQ(WaitThread(t, kInfinite), kWaitObject0);
    CloseThread(t);
}

TEST(PlatformClock, OffsetReachesTheWrap)
{
    SetClockOffset(0);
    const uint32_t base = TimeGetTime();
    // With base 1000 the clock now reads 0xFFFFFFFA, 6 ms before 0. After a 20 ms sleep it reads
    // about 14, and the unsigned difference is still 20.
    SetClockOffset(0xFFFFFFFFu - base - 5);
    const uint32_t before = TimeGetTime();
    Sleep(20);
    const uint32_t after = TimeGetTime();
    SetClockOffset(0);
    EXPECT_GT(before, 0xFFFFFF00u);
    EXPECT_LT(after, before); // wrapped
    EXPECT_GE(static_cast<uint32_t>(after - before), 20u);
}
