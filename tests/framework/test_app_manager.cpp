/*
 * Checks state that is kept per thread: the application manager's records, the integer cells of
 * CThreadLocal with the registry that lists such stores, and the nested COM initialization count.
 * Worker threads write into locals of the test and are joined before the test reads them. The
 * manager and the store registry are shared by the whole process, so the tests compare counts with
 * an earlier reading and take out what they put in.
 */
#include "engine/framework/CAppBase.h"
#include "engine/framework/CAppManager.h"
#include "engine/framework/CThreadLocal.h"
#include "engine/framework/CThreadLocalRegistry.h"
#include "engine/framework/ComInit.h"
#include "engine/platform/Com.h"
#include "tests/framework/WindowOnlyApp.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

// Distinct fake pointers; CAppManager never dereferences main, screen or
// sound holder.
CAppMain* FakeMain(int i)
{
    // Spaced 16 bytes apart, so FakeMain(2) is 0x1020. The tests use different indices, which
    // keeps a pointer from one test from matching a record of another.
    return reinterpret_cast<CAppMain*>(0x1000 + i * 16);
}
CScreenBuffer* FakeScreen(int i)
{
    return reinterpret_cast<CScreenBuffer*>(0x2000 + i * 16);
}
CDirectSoundHolder* FakeHolder(int i)
{
    return reinterpret_cast<CDirectSoundHolder*>(0x3000 + i * 16);
}

TEST(AppManager, ThreadWithoutRecordOrWithoutAppHasNoWindow)
{
    // Holds only if earlier tests on this thread removed everything they had set.
    EXPECT_EQ(CAppManager::GetHWnd(), nullptr);
    EXPECT_EQ(CAppManager::GetApp(), nullptr);
    CAppManager::SetMain(FakeMain(1));
    // The record now exists but has no application, and the window is obtained through the
    // application.
    EXPECT_EQ(CAppManager::GetHWnd(), nullptr);
    EXPECT_EQ(CAppManager::GetMain(), FakeMain(1));
    CAppManager::RemoveMain(FakeMain(1));
    EXPECT_EQ(CAppManager::GetMain(), nullptr);
}

TEST(AppManager, RecordLivesWhileAnyMemberIsSet)
{
    const size_t before = CAppManager::Get().GetRecordCount();
    CAppManager::SetMain(FakeMain(2));
    CAppManager::SetScreen(FakeScreen(2));
    CAppManager::SetDirectSoundHolder(FakeHolder(2));
    // Three setters on one thread share a single record, so the count grows by one, not three.
    EXPECT_EQ(CAppManager::Get().GetRecordCount(), before + 1);
    EXPECT_EQ(CAppManager::GetScreen(), FakeScreen(2));
    EXPECT_EQ(CAppManager::GetDirectSoundHolder(), FakeHolder(2));
    CAppManager::RemoveMain(FakeMain(2));
    CAppManager::RemoveDirectSoundHolder(FakeHolder(2));
    // The screen alone still keeps the record alive; removing it below drops the record.
    EXPECT_EQ(CAppManager::Get().GetRecordCount(), before + 1);
    EXPECT_EQ(CAppManager::GetScreen(), FakeScreen(2));
    CAppManager::RemoveScreen(FakeScreen(2));
    EXPECT_EQ(CAppManager::Get().GetRecordCount(), before);
}

TEST(AppManager, RemovingAnUnknownPointerChangesNothing)
{
    CAppManager::SetMain(FakeMain(3));
    const size_t count = CAppManager::Get().GetRecordCount();
    CAppManager::RemoveApp(reinterpret_cast<CAppBase*>(0x4000));
    CAppManager::RemoveScreen(FakeScreen(3));
    EXPECT_EQ(CAppManager::Get().GetRecordCount(), count);
    EXPECT_EQ(CAppManager::GetMain(), FakeMain(3));
    CAppManager::RemoveMain(FakeMain(3));
}

TEST(AppManager, RecordsArePerThreadAndRemovableFromAnyThread)
{
    CAppManager::SetMain(FakeMain(4));
    // Starts non-null so that the null check after the join proves the thread really looked and
    // found nothing.
    CAppMain* seenThere = FakeMain(9);
    std::thread other([&] {
        seenThere = CAppManager::GetMain();
        CAppManager::SetMain(FakeMain(5));
    });
    other.join();
    EXPECT_EQ(seenThere, nullptr);
    EXPECT_EQ(CAppManager::GetMain(), FakeMain(4));
    // The ended thread's record is still there and removable from here.
    const size_t count = CAppManager::Get().GetRecordCount();
    // Removal goes by the pointer's value, not by the calling thread, which is why this thread can
    // drop a record it did not make.
    CAppManager::RemoveMain(FakeMain(5));
    EXPECT_EQ(CAppManager::Get().GetRecordCount(), count - 1);
    CAppManager::RemoveMain(FakeMain(4));
}

TEST(AppManager, LookupsByWindowFindTheApplicationsRecord)
{
    WindowOnlyApp app;
    ASSERT_TRUE(app.Open("TestAppManagerLookup"));
    const HWND hwnd = app.GetHWnd();
    const HWND nowhere = reinterpret_cast<HWND>(0x7770);
    CAppManager::SetApp(&app);
    CAppManager::SetMain(FakeMain(6));
    // Taken after both setters, so it already includes this thread's record. If it is 1, the other
    // thread raises it to 2, and the removals at the end bring it to 0, which is count - 1.
    const size_t count = CAppManager::Get().GetRecordCount();
    CAppBase* appThere = nullptr;
    CAppMain* mainThere = nullptr;
    // Set to &app beforehand so that the null expected later must come from the other thread's
    // lookup.
    CAppBase* ownThere = &app;
    CScreenBuffer* screenThere = nullptr;
    std::thread other([&] {
        // By window from a thread without a record of its own.
        appThere = CAppManager::GetApp(hwnd);
        mainThere = CAppManager::GetMain(hwnd);
        ownThere = CAppManager::GetApp();
        // A window that matches nothing makes a record for this thread.
        CAppManager::SetScreen(FakeScreen(6), nowhere);
        screenThere = CAppManager::GetScreen();
        // The application's window: its record, not this thread's.
        CAppManager::SetDirectSoundHolder(FakeHolder(6), hwnd);
    });
    other.join();
    EXPECT_EQ(appThere, &app);
    EXPECT_EQ(mainThere, FakeMain(6));
    EXPECT_EQ(ownThere, nullptr);
    EXPECT_EQ(screenThere, FakeScreen(6));
    // Only the screen set with the unmatched window made a record; the sound holder went into the
    // application's existing one.
    EXPECT_EQ(CAppManager::Get().GetRecordCount(), count + 1);
    // The screen belongs to the other thread's record and does not show up here.
    EXPECT_EQ(CAppManager::GetScreen(), nullptr);
    EXPECT_EQ(CAppManager::GetDirectSoundHolder(), FakeHolder(6));
    EXPECT_EQ(CAppManager::GetApp(nowhere), nullptr);
    CAppManager::RemoveScreen(FakeScreen(6));
    CAppManager::RemoveDirectSoundHolder(FakeHolder(6));
    CAppManager::RemoveMain(FakeMain(6));
    CAppManager::RemoveApp(&app);
    EXPECT_EQ(CAppManager::Get().GetRecordCount(), count - 1);
}

TEST(AppManager, EndedThreadsRecordIsFoundByWindowWhileItsAppIsRegistered)
{
    WindowOnlyApp app;
    ASSERT_TRUE(app.Open("TestAppManagerEnded"));
    const HWND hwnd = app.GetHWnd();
    std::thread([&] {
        CAppManager::SetApp(&app);
        CAppManager::SetMain(FakeMain(7));
    }).join();
    EXPECT_EQ(CAppManager::GetApp(hwnd), &app);
    EXPECT_EQ(CAppManager::GetMain(hwnd), FakeMain(7));
    EXPECT_EQ(CAppManager::GetApp(), nullptr); // not this thread's record
    CAppManager::RemoveApp(&app);
    // The record itself still exists, because its main is set; it just can no longer be matched to
    // a window. Removing that main below releases it.
    EXPECT_EQ(CAppManager::GetMain(hwnd), nullptr); // no app: no lookup by window
    CAppManager::RemoveMain(FakeMain(7));
}

TEST(AppManager, ListenersNeedAnApplicationWindow)
{
    // Without a record nothing happens (and nothing crashes).
    CAppManager::AddMessageListener(nullptr);
    CAppManager::RemoveMessageListener(nullptr);
    // An id that matches no recorded thread yields null.
    EXPECT_EQ(CAppManager::GetHWndOfThread(0x7FFFFFF0u), nullptr);
}

TEST(ThreadLocal, ValuesArePerThread)
{
    CThreadLocal store;
    // Null means that this thread has never set a value, which keeps "unset" distinct from a
    // stored 0.
    EXPECT_EQ(store.Get(), nullptr);
    store.Set(7);
    ASSERT_NE(store.Get(), nullptr);
    EXPECT_EQ(*store.Get(), 7);
    // Kept across the next Set to show that it writes in place: a pointer obtained earlier sees 8
    // afterwards.
    int32_t* cell = store.Get();
    store.Set(8);
    EXPECT_EQ(store.Get(), cell); // the cell is reused
    EXPECT_EQ(*cell, 8);
    bool otherEmpty = false;
    int32_t otherValue = 0;
    std::thread other([&] {
        // Must come before the Set below, which gives this thread its own cell.
        otherEmpty = store.Get() == nullptr;
        store.Set(42);
        otherValue = *store.Get();
    });
    other.join();
    EXPECT_TRUE(otherEmpty);
    EXPECT_EQ(otherValue, 42);
    EXPECT_EQ(*store.Get(), 8);
    store.RemoveCurrent();
    EXPECT_EQ(store.Get(), nullptr);
    store.Clear();
}

TEST(ThreadLocal, RegistersAndDetachedStoresStayListed)
{
    CThreadLocalRegistry& registry = CThreadLocalRegistry::Get();
    const size_t before = registry.GetCount();
    {
        CThreadLocal store;
        EXPECT_EQ(registry.GetCount(), before + 1);
    }
    EXPECT_EQ(registry.GetCount(), before);
    auto* detached = new CThreadLocal;
    detached->SetDetached(true);
    delete detached;
    // A detached store does not unregister: its entry stays behind.
    EXPECT_EQ(registry.GetCount(), before + 1);
    // The entry is found by address alone and taken out by hand, so the count is back at its
    // starting value for later tests.
    registry.Remove(detached);
    EXPECT_EQ(registry.GetCount(), before);
}

TEST(ComInit, CountsPerThread)
{
    // The expected call counts are absolute, so the body needs a new thread on which they start at
    // zero.
    std::thread worker([] {
        EXPECT_TRUE(InitializeComForThread());
        EXPECT_TRUE(InitializeComForThread());
        // The nested count went 1, 2, but only the first step reached the system. On the way down,
        // 2 to 1 is silent and 1 to 0 makes the one release call.
        EXPECT_EQ(platform::GetCoInitializeCalls(), 1u);
        UninitializeComForThread();
        EXPECT_EQ(platform::GetCoUninitializeCalls(), 0u);
        UninitializeComForThread();
        EXPECT_EQ(platform::GetCoUninitializeCalls(), 1u);
        UninitializeComForThread(); // a third release does nothing
        EXPECT_EQ(platform::GetCoUninitializeCalls(), 1u);
        EXPECT_EQ(platform::GetComCount(), 0);
    });
    worker.join();
}

TEST(ComInit, FailureLeavesNoCountAndIsRetried)
{
    std::thread worker([] {
        // Affects just the next system call, so the second attempt below can succeed.
        platform::FailNextCoInitialize(platform::kE_FAIL);
        EXPECT_FALSE(InitializeComForThread());
        UninitializeComForThread(); // no count: nothing
        EXPECT_EQ(platform::GetCoUninitializeCalls(), 0u);
        EXPECT_TRUE(InitializeComForThread());
        // The failed attempt counts as a call too. Had it left a count behind, the retry would
        // have been taken as nested and this would still be 1.
        EXPECT_EQ(platform::GetCoInitializeCalls(), 2u);
        UninitializeComForThread();
        EXPECT_EQ(platform::GetCoUninitializeCalls(), 1u);
    });
    worker.join();
}

} // namespace
