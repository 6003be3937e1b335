#include "engine/platform/NamedMutex.h"
#include "engine/platform/Thread.h"
#include "engine/platform/Wait.h"
#include "engine/system/CMutex.h"

#include <csignal>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace platform;

namespace {

std::string UniqueName(const char* tag)
{
    return std::string("velkaro-test-") + tag + "-" + std::to_string(::getpid());
}

// A child process that opens the mutex, owning it when own is set, and keeps
// it open until told to go (or killed).
struct Child {
    pid_t pid = -1;
    int go = -1;
    int result = 0; // 1 created, 2 already existed
};

Child StartChild(const std::string& name, bool own)
{
    int ready[2], go[2];
    if (::pipe(ready) != 0 || ::pipe(go) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ready[0]);
        ::close(go[1]);
        NamedMutexCreate result;
        NamedMutex* m = CreateNamedMutex(name, own, &result);
        const char code = !m ? 0 : result == NamedMutexCreate::Created ? 1 : 2;
        (void)!::write(ready[1], &code, 1);
        char c;
        (void)!::read(go[0], &c, 1); // a byte, or the parent's end closed
        if (own)
            ReleaseNamedMutex(m);
        CloseNamedMutex(m);
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(go[0]);
    char code = 0;
    (void)!::read(ready[0], &code, 1);
    ::close(ready[0]);
    return Child{pid, go[1], code};
}

// Lets the child release and close; with wait, until it has ended.
void LetGo(Child& child, bool wait)
{
    if (child.go >= 0) {
        (void)!::write(child.go, "x", 1);
        ::close(child.go);
        child.go = -1;
    }
    if (wait && child.pid > 0) {
        ::waitpid(child.pid, nullptr, 0);
        child.pid = -1;
    }
}

bool LockFileExists(const std::string& name)
{
    return ::access(NamedMutexPath(name).c_str(), F_OK) == 0;
}

} // namespace

TEST(NamedMutex, CreateOwnsThenAnotherHandleFindsItExisting)
{
    const std::string name = UniqueName("own");
    NamedMutexCreate r1, r2;
    NamedMutex* a = CreateNamedMutex(name, true, &r1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(r1, NamedMutexCreate::Created);
    NamedMutex* b = CreateNamedMutex(name, true, &r2);
    EXPECT_EQ(r2, NamedMutexCreate::AlreadyExisted);
    // The owner may take it again through either handle.
    EXPECT_EQ(WaitNamedMutex(b, 0), kWaitObject0);
    EXPECT_TRUE(ReleaseNamedMutex(b));
    EXPECT_TRUE(ReleaseNamedMutex(a));
    EXPECT_FALSE(ReleaseNamedMutex(a)); // no longer owned
    CloseNamedMutex(b);
    CloseNamedMutex(a);
}

TEST(NamedMutex, OtherThreadWaitsForTheOwnersRelease)
{
    const std::string name = UniqueName("thread");
    NamedMutex* a = CreateNamedMutex(name, true, nullptr);
    uint32_t waited = 1;
    std::atomic<bool> timedOut{false};
    std::thread other([&] {
        NamedMutex* b = CreateNamedMutex(name, false, nullptr);
        EXPECT_EQ(WaitNamedMutex(b, 20), kWaitTimeout);
        timedOut = true;
        waited = WaitNamedMutex(b, kInfinite);
        ReleaseNamedMutex(b);
        CloseNamedMutex(b);
    });
    // Released only once the other thread has timed out against the owner.
    for (int i = 0; i < 10000 && !timedOut; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(timedOut);
    ReleaseNamedMutex(a);
    other.join();
    EXPECT_EQ(waited, kWaitObject0);
    CloseNamedMutex(a);
}

TEST(NamedMutex, HeldByAnotherProcessUntilItReleases)
{
    const std::string name = UniqueName("proc");
    Child holder = StartChild(name, true);
    ASSERT_EQ(holder.result, 1);
    NamedMutexCreate result;
    NamedMutex* m = CreateNamedMutex(name, true, &result);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(result, NamedMutexCreate::AlreadyExisted);
    EXPECT_EQ(WaitNamedMutex(m, 10), kWaitTimeout);
    LetGo(holder, false);
    EXPECT_EQ(WaitNamedMutex(m, kInfinite), kWaitObject0);
    ReleaseNamedMutex(m);
    LetGo(holder, true);
    CloseNamedMutex(m);
    EXPECT_FALSE(LockFileExists(name));
}

// The mutex is not polled: a waiter blocked in the kernel is woken by the
// holder's death, through the engine's lock as the shared block takes it.
TEST(NamedMutex, KilledHolderFreesTheMutex)
{
    const std::string name = UniqueName("kill");
    Child holder = StartChild(name, true);
    ASSERT_EQ(holder.result, 1);
    CMutexLock lock;
    std::thread killer([&holder] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ::kill(holder.pid, SIGKILL);
    });
    EXPECT_TRUE(lock.Lock(name)); // blocks until the holder dies
    killer.join();
    ::waitpid(holder.pid, nullptr, 0);
    lock.Unlock();
    EXPECT_FALSE(LockFileExists(name));
}

// An owner that ends without releasing (a killed process, or a thread that
// returns) leaves the mutex abandoned: the next waiter owns it and is told.
TEST(NamedMutex, OwnerThatEndsLeavesItAbandoned)
{
    const std::string name = UniqueName("abandon");
    Child holder = StartChild(name, true);
    ASSERT_EQ(holder.result, 1);
    NamedMutex* m = CreateNamedMutex(name, false, nullptr);
    EXPECT_EQ(WaitNamedMutex(m, 20), kWaitTimeout);
    ::kill(holder.pid, SIGKILL);
    ::waitpid(holder.pid, nullptr, 0);
    EXPECT_EQ(WaitNamedMutex(m, kInfinite), kWaitAbandoned);
    EXPECT_TRUE(ReleaseNamedMutex(m));

    NamedMutex* other = nullptr;
    std::thread([&] {
        other = CreateNamedMutex(name, false, nullptr);
        EXPECT_EQ(WaitNamedMutex(other, 0), kWaitObject0);
    }).join();
    EXPECT_EQ(WaitNamedMutex(m, 0), kWaitAbandoned);
    CloseNamedMutex(other); // not the owner's levels: this thread keeps its own
    EXPECT_TRUE(ReleaseNamedMutex(m));
    EXPECT_FALSE(ReleaseNamedMutex(m));
    CloseNamedMutex(m);
    EXPECT_FALSE(LockFileExists(name));
}

// The lock file lives while some process has the name open, and the last
// close anywhere removes it; a later open starts afresh.
TEST(NamedMutex, LastCloseInTheLastProcessRemovesTheLockFile)
{
    const std::string name = UniqueName("file");
    NamedMutexCreate result;
    NamedMutex* a = CreateNamedMutex(name, true, &result);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(result, NamedMutexCreate::Created);
    NamedMutex* b = CreateNamedMutex(name, false, nullptr);
    EXPECT_TRUE(LockFileExists(name));
    CloseNamedMutex(a);
    EXPECT_TRUE(LockFileExists(name));

    // Open in another process too, though nobody owns it.
    Child child = StartChild(name, false);
    EXPECT_EQ(child.result, 2);
    CloseNamedMutex(b);
    EXPECT_TRUE(LockFileExists(name));
    LetGo(child, true);
    EXPECT_FALSE(LockFileExists(name));

    NamedMutex* again = CreateNamedMutex(name, true, &result);
    EXPECT_EQ(result, NamedMutexCreate::Created);
    EXPECT_TRUE(ReleaseNamedMutex(again));
    CloseNamedMutex(again);
    EXPECT_FALSE(LockFileExists(name));
}

TEST(NamedMutex, AnyByteStringMapsToADistinctFileName)
{
    const std::string names[] = {
        "ScriptToolInterfaceShareMappingMutexName",
        "C:/usr/games/velkaro",
        "C:\\usr\\games\\velkaro",
        std::string("\x95\x5C/..", 5),
        "..",
        "a%2fb",
        "a/b",
        std::string(300, 'x'),
        std::string(300, 'x') + "y",
    };
    std::set<std::string> paths;
    for (const std::string& n : names) {
        const std::string path = NamedMutexPath(n);
        const std::string file = path.substr(path.rfind('/') + 1);
        EXPECT_LE(file.size(), 255u) << n;
        EXPECT_EQ(file.find('/'), std::string::npos);
        paths.insert(path);
    }
    EXPECT_EQ(paths.size(), std::size(names));
}
