/*
 * Checks threads that can be started, restarted, stopped and joined, and the registries that count
 * and stop them. Start enters a thread in the global registry and the end of its run takes it out,
 * so a test can wait there without a Join; the handle stays open until Join. The StopAll tests use
 * registries of their own, because StopAll works once per registry. The worker classes join in
 * their own destructors.
 */
#include "engine/framework/CThread.h"
#include "engine/framework/CThreadRegistry.h"
#include "engine/platform/Thread.h"
#include "engine/platform/Time.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

int64_t MsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Loops until asked to stop, sleeping in long pauses.
class Sleeper : public CThread {
public:
    // Joined here and not left to a base class: the thread uses runs, which is destroyed before a
    // base destructor starts.
    ~Sleeper() override { Join(); }
    void Run() override
    {
        ++runs;
        while (IsRunning())
            Sleep(60000);
    }
    std::atomic<int> runs{0};
};

} // namespace

TEST(Thread, StartRegistersAndStopWakesASleepAtOnce)
{
    Sleeper t;
    EXPECT_EQ(t.GetThreadId(), 0xFFFFFFFFu);
    ASSERT_TRUE(t.Start());
    EXPECT_TRUE(t.IsRunning());
    EXPECT_EQ(CThreadRegistry::Get().GetCount(), 1u);
    EXPECT_NE(t.GetThreadId(), 0xFFFFFFFFu);
    // Gives the new thread time to enter its long sleep, so that Join has to wake it.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto start = Clock::now();
    t.Join();
    EXPECT_LT(MsSince(start), 30000); // woke from its 60 s sleep
    EXPECT_FALSE(t.IsRunning());
    EXPECT_EQ(t.GetThreadId(), 0xFFFFFFFFu);
    EXPECT_EQ(CThreadRegistry::Get().GetCount(), 0u);
}

TEST(Thread, StartOnARunningThreadStopsItFirst)
{
    Sleeper t;
    ASSERT_TRUE(t.Start());
    const uint32_t first = t.GetThreadId();
    ASSERT_TRUE(t.Start());
    EXPECT_NE(t.GetThreadId(), first);
    EXPECT_EQ(CThreadRegistry::Get().GetCount(), 1u); // the first one was joined
    t.Join();
    EXPECT_EQ(t.runs.load(), 2);
}

TEST(Thread, SleepFromAnotherThreadOrWithZeroReturnsAtOnce)
{
    Sleeper t;
    ASSERT_TRUE(t.Start());
    const auto start = Clock::now();
    // Called on the test's thread and not on t's own, so it must return without sleeping.
    t.Sleep(60000);
    EXPECT_LT(MsSince(start), 30000);
}

TEST(Thread, JoinFromItsOwnRunReturnsAtOnce)
{
    class SelfJoiner : public CThread {
    public:
        ~SelfJoiner() override { Join(); }
        void Run() override
        {
            Join();
            joinedItself = true;
        }
        std::atomic<bool> joinedItself{false};
    } t;
    ASSERT_TRUE(t.Start());
    // Waits for the run to end without joining, so the thread id can still be read below.
    CThreadRegistry::Get().WaitAll();
    EXPECT_TRUE(t.joinedItself);
    EXPECT_NE(t.GetThreadId(), 0xFFFFFFFFu); // handle still open until Join
}

TEST(Thread, RunnableReplacesRun)
{
    struct Job : IRunnable {
        explicit Job(std::atomic<int>& n) : ran(n) {}
        void Run() override { ++ran; }
        std::atomic<int>& ran;
    };
    // Declared before t, so that the counter outlives the thread that runs the job.
    std::atomic<int> ran{0};
    Sleeper t;
    ASSERT_TRUE(t.StartWith(new Job(ran)));
    t.Join();
    EXPECT_EQ(ran.load(), 1);
    EXPECT_EQ(t.runs.load(), 0);
}

TEST(ThreadRegistry, WaitAllReturnsAfterTheLastRemove)
{
    Sleeper a, b;
    ASSERT_TRUE(a.Start());
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        // b enters the registry before a is asked to stop, so the count cannot reach zero until b
        // has ended too.
        ASSERT_TRUE(b.Start()); // added while WaitAll waits
        a.RequestStop();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        b.RequestStop();
    });
    CThreadRegistry::Get().WaitAll();
    EXPECT_EQ(CThreadRegistry::Get().GetCount(), 0u);
    // WaitAll can return while the lambda is still finishing, and destroying a joinable
    // std::thread would terminate the process.
    stopper.join();
}

namespace {

// Registers itself in a registry of the test's own and leaves it at the end.
class LocalWorker : public CThread {
public:
    // Keeps the reference and no more: the test calls Add after Start, and Run calls Remove as its
    // last step, which brings the count down to zero during StopAll.
    explicit LocalWorker(CThreadRegistry& registry) : m_Registry(registry) {}
    ~LocalWorker() override { Join(); }
    void Run() override
    {
        while (IsRunning())
            Sleep(60000);
        m_Registry.Remove(this);
    }
    CThreadRegistry& m_Registry;
};

} // namespace

TEST(ThreadRegistry, StopAllStopsEveryThreadAndWorksOnce)
{
    CThreadRegistry registry;
    LocalWorker a(registry), b(registry);
    ASSERT_TRUE(a.Start());
    ASSERT_TRUE(b.Start());
    registry.Add(&a);
    registry.Add(&b);
    EXPECT_TRUE(registry.StopAll());
    EXPECT_EQ(registry.GetCount(), 0u);
    EXPECT_FALSE(a.IsRunning());
    EXPECT_FALSE(b.IsRunning());
    registry.Add(&a);
    EXPECT_FALSE(registry.StopAll()); // once per registry, whatever it holds
    registry.Remove(&a);
}

TEST(ThreadRegistry, StopAllWithNothingOrOnlyTheCallerReturnsAtOnce)
{
    CThreadRegistry empty;
    EXPECT_TRUE(empty.StopAll());

    class Caller : public CThread {
    public:
        ~Caller() override { Join(); }
        void Run() override
        {
            m_Registry.Add(this);
            // This runs on a registered thread. Waiting for the caller's own removal would never
            // end, since its Remove comes after this call.
            result = m_Registry.StopAll();
            stillRunning = IsRunning();
            m_Registry.Remove(this);
        }
        CThreadRegistry m_Registry;
        std::atomic<bool> result{false};
        std::atomic<bool> stillRunning{false};
    } caller;
    ASSERT_TRUE(caller.Start());
    CThreadRegistry::Get().WaitAll();
    EXPECT_TRUE(caller.result);
    EXPECT_TRUE(caller.stillRunning); // the caller alone is not asked to stop
}
