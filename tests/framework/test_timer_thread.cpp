#include "engine/framework/CTimerThread.h"
#include "tests/support/FakeClock.h"

#include <atomic>
#include <gtest/gtest.h>
#include <vector>

namespace {

// A timer whose thread never runs, so that the test drives the passes itself
// under a fake clock.
class ManualTimer : public CTimerThread {
public:
    ManualTimer() : CTimerThread(DeferStart{}) {}
    using CTimerThread::_GetEntryCount;
    using CTimerThread::_Pass;
    using CTimerThread::_SetLastId;
};

// Records the clock at every call.
class Recorder : public IFunctionCallback {
public:
    explicit Recorder(std::vector<uint32_t>& calls) : m_Calls(calls) {}
    void Invoke() override { m_Calls.push_back(platform::TimeGetTime()); }
    std::vector<uint32_t>& m_Calls;
};

// Runs passes 1 ms apart for ms milliseconds.
void RunFor(ManualTimer& timer, FakeClock& clock, uint32_t ms)
{
    for (uint32_t i = 0; i < ms; ++i) {
        timer._Pass();
        clock.Advance(1);
    }
}

} // namespace

TEST(TimerThread, IdsStartAtTwoAndSkipTheReservedValues)
{
    ManualTimer timer;
    std::vector<uint32_t> calls;
    EXPECT_EQ(timer.Add(nullptr, 0, 0, 0), 0);
    EXPECT_EQ(timer.Add(new Recorder(calls), 10, 10, 0), 2);
    EXPECT_EQ(timer.Add(new Recorder(calls), 10, 10, 0), 3);
    timer._SetLastId(0xFFFFFFFCu);
    EXPECT_EQ(static_cast<uint32_t>(timer.Add(new Recorder(calls), 10, 10, 0)), 0xFFFFFFFDu);
    EXPECT_EQ(timer.Add(new Recorder(calls), 10, 10, 0), 1);
}

TEST(TimerThread, CountedEntryFiresAtItsDelayThenIntervalsThenGoes)
{
    FakeClock clock(5000);
    ManualTimer timer;
    std::vector<uint32_t> calls;
    timer.Add(new Recorder(calls), 40, 15, 3);
    RunFor(timer, clock, 200);
    EXPECT_EQ(calls, (std::vector<uint32_t>{5040, 5055, 5070}));
    EXPECT_EQ(timer._GetEntryCount(), 0u);
}

TEST(TimerThread, EntryKeepsItsTimesAcrossTheClockWrap)
{
    FakeClock clock(0xFFFFFFE0u);
    ManualTimer timer;
    std::vector<uint32_t> calls;
    timer.Add(new Recorder(calls), 32, 15, 3); // due when the clock reads 0
    RunFor(timer, clock, 100);
    EXPECT_EQ(calls, (std::vector<uint32_t>{0u, 15u, 30u}));
}

TEST(TimerThread, EndlessEntryFiresUntilRemoved)
{
    FakeClock clock(0);
    ManualTimer timer;
    std::vector<uint32_t> calls;
    const int id = timer.Add(new Recorder(calls), 10, 15, 0);
    RunFor(timer, clock, 101);
    EXPECT_EQ(calls.size(), 7u); // 10, 25, ..., 100
    timer.Remove(id);
    timer.Remove(12345); // unknown ids are ignored
    RunFor(timer, clock, 100);
    EXPECT_EQ(calls.size(), 7u);
    EXPECT_EQ(timer._GetEntryCount(), 0u);
}

TEST(TimerThread, PauseDelaysTheNextCallByThePausedTime)
{
    FakeClock clock(0);
    ManualTimer timer;
    std::vector<uint32_t> calls;
    const int id = timer.Add(new Recorder(calls), 20, 20, 0);
    RunFor(timer, clock, 25);
    ASSERT_EQ(calls, (std::vector<uint32_t>{20}));
    timer.Pause(id);
    RunFor(timer, clock, 50);
    timer.Pause(id); // a second pause keeps the first start
    RunFor(timer, clock, 50);
    timer.Resume(id);
    timer.Resume(id); // not paused any more: nothing changes
    RunFor(timer, clock, 30);
    // Paused at 25 for 100 ms: the call due at 40 comes at 140.
    EXPECT_EQ(calls, (std::vector<uint32_t>{20, 140}));
}

TEST(TimerThread, CallbackRemovingItselfIsNotCalledAgain)
{
    FakeClock clock(0);
    ManualTimer timer;
    struct SelfRemover : IFunctionCallback {
        SelfRemover(ManualTimer& t, int& n) : timer(t), calls(n) {}
        void Invoke() override
        {
            ++calls;
            timer.Remove(id);
        }
        ManualTimer& timer;
        int& calls;
        int id = 0;
    };
    int calls = 0;
    auto* cb = new SelfRemover(timer, calls);
    cb->id = timer.Add(cb, 5, 5, 0);
    RunFor(timer, clock, 20);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(timer._GetEntryCount(), 0u); // deleted with its callback
}

TEST(TimerThread, PollsAtOneMillisecondOnlyWhenAnEntryIsClose)
{
    FakeClock clock(0);
    ManualTimer timer;
    EXPECT_EQ(timer._Pass(), 50u);
    std::vector<uint32_t> calls;
    timer.Add(new Recorder(calls), 200, 200, 0);
    EXPECT_EQ(timer._Pass(), 50u);
    clock.Advance(150);
    EXPECT_EQ(timer._Pass(), 1u);
}

TEST(TimerThread, RealThreadFiresAndStops)
{
    CTimerThread timer;
    std::atomic<int> fired{0};
    struct Counter : IFunctionCallback {
        explicit Counter(std::atomic<int>& n) : count(n) {}
        void Invoke() override { ++count; }
        std::atomic<int>& count;
    };
    timer.Add(new Counter(fired), 5, 5, 3);
    for (int i = 0; i < 400 && fired < 3; ++i)
        platform::Sleep(5);
    EXPECT_EQ(fired.load(), 3);
}

// While a holder has the lock no callback runs (one that did would see
// held set), the holder may still add, pause and remove entries, and the
// callbacks go on once it lets go.
TEST(TimerThread, HeldLockKeepsCallbacksOffUntilReleased)
{
    CTimerThread timer;
    std::atomic<bool> held{false};
    std::atomic<int> fired{0};
    std::atomic<int> firedWhileHeld{0};
    struct Watcher : IFunctionCallback {
        Watcher(std::atomic<bool>& h, std::atomic<int>& n, std::atomic<int>& bad) : held(h), count(n), whileHeld(bad) {}
        void Invoke() override
        {
            if (held)
                ++whileHeld;
            ++count;
        }
        std::atomic<bool>& held;
        std::atomic<int>& count;
        std::atomic<int>& whileHeld;
    };
    auto waitUntil = [](auto condition) {
        for (int i = 0; i < 2000 && !condition(); ++i)
            platform::Sleep(5);
        return condition();
    };
    timer.Add(new Watcher(held, fired, firedWhileHeld), 0, 1, 0);
    ASSERT_TRUE(waitUntil([&] { return fired >= 3; }));
    int before = 0;
    {
        CTimerServiceLock hold(&timer);
        held = true;
        before = fired;
        {
            CTimerServiceLock again(&timer); // re-entrant
            const int id = timer.Add(new Watcher(held, fired, firedWhileHeld), 0, 1, 0);
            EXPECT_NE(id, 0);
            timer.Pause(id);
            timer.Resume(id);
            timer.Remove(id);
        }
        // A while of the timer's 1 ms passes: none may get through.
        for (int i = 0; i < 20; ++i)
            platform::Sleep(2);
        EXPECT_EQ(fired.load(), before);
        held = false;
    }
    EXPECT_TRUE(waitUntil([&] { return fired >= before + 3; }));
    EXPECT_EQ(firedWhileHeld.load(), 0);
    CTimerServiceLock none(nullptr); // holds nothing
}
