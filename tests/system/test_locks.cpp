#include "engine/platform/NamedMutex.h"
#include "engine/system/CCriticalSection.h"
#include "engine/system/CEvent.h"
#include "engine/system/CMutex.h"
#include "engine/system/Singleton.h"

#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace {

// Counts the calls that reach it.
class CountingLock : public ILock {
public:
    void Enter() override { ++enters; }
    void Leave() override { ++leaves; }
    int enters = 0;
    int leaves = 0;
};

// A section whose inner lock must not be touched by an unbalanced Leave:
// another thread can take it afterwards only if it was really left.
bool TakenByOtherThread(CCriticalSection& cs)
{
    std::atomic<bool> got{false};
    std::thread t([&] {
        cs.Enter();
        got = true;
        cs.Leave();
    });
    t.join();
    return got;
}

} // namespace

TEST(CriticalSection, CountsNestedEntriesAndIgnoresLeaveWithoutEnter)
{
    CCriticalSection cs;
    cs.Leave();
    EXPECT_EQ(cs.GetCount(), 0);
    cs.Enter();
    cs.Enter();
    EXPECT_EQ(cs.GetCount(), 2);
    cs.Leave();
    cs.Leave();
    EXPECT_EQ(cs.GetCount(), 0);
    cs.Leave();
    EXPECT_EQ(cs.GetCount(), 0);
    EXPECT_TRUE(TakenByOtherThread(cs));
}

TEST(CriticalSection, LeaveAllAndDestructionLeaveEveryEntry)
{
    CCriticalSection cs;
    cs.Enter();
    cs.Enter();
    cs.Enter();
    cs.LeaveAll();
    EXPECT_EQ(cs.GetCount(), 0);
    EXPECT_TRUE(TakenByOtherThread(cs));

    auto* held = new CCriticalSection;
    held->Enter();
    held->Enter();
    held->Enter();
    delete held; // leaves three times, then goes: no lock is left held
}

TEST(CriticalLock, CountsItsOwnEntries)
{
    CountingLock inner;
    {
        CCriticalLock lock(&inner);
        EXPECT_EQ(inner.enters, 1);
        lock.Enter();
        lock.Leave();
        lock.Leave(); // let go early by hand
        EXPECT_EQ(inner.leaves, 2);
        lock.Leave(); // more leaves than entries: ignored
        EXPECT_EQ(inner.leaves, 2);
    }
    EXPECT_EQ(inner.leaves, 2); // the destructor had nothing left to leave

    {
        CCriticalLock lock(&inner);
        lock.Enter();
    }
    EXPECT_EQ(inner.enters, inner.leaves);
}

TEST(CriticalLock, NullLockIsOnlyCounted)
{
    CCriticalLock lock(nullptr);
    EXPECT_EQ(lock.GetCount(), 1);
    lock.Leave();
    EXPECT_EQ(lock.GetCount(), 0);
    lock.Enter();
    EXPECT_EQ(lock.GetCount(), 1);
}

TEST(CriticalLock, LetsTheSectionGoAroundAWait)
{
    CCriticalSection cs;
    CCriticalLock lock(cs);
    lock.Leave();
    EXPECT_TRUE(TakenByOtherThread(cs));
    lock.Enter();
    EXPECT_EQ(cs.GetCount(), 1);
}

TEST(Event, IsSetReportsTheLastSetNotTheKernelState)
{
    CEvent e;
    EXPECT_FALSE(e.IsSet());
    e.Set();
    EXPECT_EQ(e.Wait(0), 0u);
    EXPECT_TRUE(e.IsSet());
    EXPECT_EQ(e.Wait(10), 0x102u); // automatic reset
    e.Reset();
    EXPECT_FALSE(e.IsSet());
}

TEST(Event, ManualResetOnlyAfterCreate)
{
    CManualResetEvent e;
    e.Set();
    EXPECT_EQ(e.Wait(0), 0u);
    EXPECT_EQ(e.Wait(0), 0x102u); // still the automatic event from construction

    EXPECT_NE(e.Create(), nullptr);
    EXPECT_TRUE(e.IsSet()); // Create leaves the flag alone
    e.Set();
    EXPECT_EQ(e.Wait(0), 0u);
    EXPECT_EQ(e.Wait(0), 0u);
    e.Close();
    EXPECT_EQ(e.GetHandle(), nullptr);
    EXPECT_EQ(e.Wait(0), 0xFFFFFFFFu);
}

TEST(Event, WaitForEventsOverContiguousEvents)
{
    CEvent events[2];
    events[1].Set();
    EXPECT_EQ(WaitForEvents(2, events, false, 0), 1u);
    EXPECT_EQ(WaitForEvents(2, events, true, 0), 0x102u);
}

TEST(Mutex, CreateTwiceReleasesTheFirst)
{
    const std::string first = "velkaro-test-first-" + std::to_string(::getpid());
    const std::string second = "velkaro-test-second-" + std::to_string(::getpid());
    CMutex m;
    EXPECT_EQ(m.Create(first), 1);
    EXPECT_EQ(m.Create(second), 1);
    // The first is free again: another thread can create and own it.
    int other = -1;
    std::thread t([&] {
        CMutex n;
        other = n.Create(first);
    });
    t.join();
    EXPECT_EQ(other, 1);
    m.Close();
    EXPECT_EQ(m.Wait(0), 0xFFFFFFFFu);
}

TEST(MutexLock, LocksAFreeNameAndWaitsForAHeldOne)
{
    const std::string name = "velkaro-test-lock-" + std::to_string(::getpid());
    CMutexLock a;
    ASSERT_TRUE(a.Lock(name));
    std::atomic<bool> locked{false};
    std::thread t([&] {
        CMutexLock b;
        locked = b.Lock(name);
        b.Unlock();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(locked);
    a.Unlock();
    t.join();
    EXPECT_TRUE(locked);
}

TEST(MutexLock, NameThatCannotBeCreatedHoldsNothing)
{
    // A directory where the mutex's lock file would go makes creation fail.
    const std::string name = "velkaro-test-broken-" + std::to_string(::getpid());
    const std::filesystem::path path = platform::NamedMutexPath(name);
    std::filesystem::create_directories(path);
    CMutexLock lock;
    EXPECT_FALSE(lock.Lock(name));
    lock.Unlock(); // holds nothing: harmless
    CMutex m;
    EXPECT_EQ(m.Create(name), 0);
    EXPECT_EQ(m.Wait(0), 0xFFFFFFFFu);
    std::filesystem::remove(path);
}

namespace {

struct Counted {
    Counted() { ++built; }
    static inline int built = 0;
};

} // namespace

TEST(Singleton, BuiltOnceOnFirstUse)
{
    Counted* a = &CSingleton<Counted>::Get();
    std::thread t([&] { EXPECT_EQ(&CSingleton<Counted>::Get(), a); });
    t.join();
    EXPECT_EQ(Counted::built, 1);
    EXPECT_EQ(&GetSingletonCreationLock(), &GetSingletonCreationLock());
}
