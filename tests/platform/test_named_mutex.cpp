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

// Starts a child process that owns the mutex until it is killed or sleeps
// out holdMs. Returns its pid once it owns the mutex.
pid_t StartHolder(const std::string& name, int holdMs)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        NamedMutexCreate result;
        NamedMutex* m = CreateNamedMutex(name, true, &result);
        const char ok = (m && result == NamedMutexCreate::Created) ? 1 : 0;
        (void)!::write(fds[1], &ok, 1);
        ::usleep(holdMs * 1000);
        ReleaseNamedMutex(m);
        CloseNamedMutex(m);
        ::_exit(0);
    }
    ::close(fds[1]);
    char ok = 0;
    (void)!::read(fds[0], &ok, 1);
    ::close(fds[0]);
    return ok ? pid : -1;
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
    std::thread other([&] {
        NamedMutex* b = CreateNamedMutex(name, false, nullptr);
        EXPECT_EQ(WaitNamedMutex(b, 20), kWaitTimeout);
        waited = WaitNamedMutex(b, kInfinite);
        ReleaseNamedMutex(b);
        CloseNamedMutex(b);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    ReleaseNamedMutex(a);
    other.join();
    EXPECT_EQ(waited, kWaitObject0);
    CloseNamedMutex(a);
}

TEST(NamedMutex, HeldByAnotherProcessUntilItReleases)
{
    const std::string name = UniqueName("proc");
    const pid_t holder = StartHolder(name, 150);
    ASSERT_GT(holder, 0);
    NamedMutexCreate result;
    NamedMutex* m = CreateNamedMutex(name, true, &result);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(result, NamedMutexCreate::AlreadyExisted);
    EXPECT_EQ(WaitNamedMutex(m, 10), kWaitTimeout);
    EXPECT_EQ(WaitNamedMutex(m, kInfinite), kWaitObject0);
    ReleaseNamedMutex(m);
    CloseNamedMutex(m);
    ::waitpid(holder, nullptr, 0);
}

TEST(NamedMutex, KilledHolderFreesTheMutex)
{
    const std::string name = UniqueName("kill");
    const pid_t holder = StartHolder(name, 60000);
    ASSERT_GT(holder, 0);
    CMutexLock lock;
    std::thread killer([holder] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ::kill(holder, SIGKILL);
    });
    EXPECT_TRUE(lock.Lock(name)); // blocks until the holder dies
    lock.Unlock();
    killer.join();
    ::waitpid(holder, nullptr, 0);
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
