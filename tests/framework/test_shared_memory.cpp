#include "engine/platform/NamedMutex.h"
#include "engine/platform/SharedMemory.h"
#include "engine/system/CSharedMemory.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::string UniqueName(const char* tag)
{
    return std::string("VelkaroTest_") + tag + "_" + std::to_string(::getpid());
}

bool AllBytes(const void* p, size_t n, uint8_t value)
{
    const auto* b = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < n; ++i) {
        if (b[i] != value)
            return false;
    }
    return true;
}

int WaitChild(pid_t pid)
{
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

// Owns the names its test uses: at the end no lock file of their mutexes is
// left (the last close removes it), and the shared-memory layer's guard
// files, which it keeps, are removed.
class SharedMemory : public ::testing::Test {
protected:
    std::string Name(const char* tag, const std::string& suffix = "")
    {
        m_Names.push_back(UniqueName(tag) + suffix);
        return m_Names.back();
    }
    void TearDown() override
    {
        for (const std::string& name : m_Names) {
            EXPECT_FALSE(std::filesystem::exists(platform::NamedMutexPath(name + "MutexName"))) << name;
            const std::filesystem::path folder = std::filesystem::path(platform::NamedMutexPath(name)).parent_path();
            std::error_code ec;
            std::filesystem::remove(folder.string() + platform::SharedMappingPath(name) + ".lock", ec);
        }
    }

private:
    std::vector<std::string> m_Names;
};

TEST_F(SharedMemory, MapWithoutBlockIsNullAndDoesNotBlock)
{
    CSharedMemory memory;
    EXPECT_EQ(memory.Map(), nullptr);
    memory.Unmap();
    EXPECT_FALSE(memory.Open(Name("missing")));
    EXPECT_EQ(memory.Map(), nullptr);
    memory.Unmap();
}

TEST_F(SharedMemory, NewBlockReadsZerosAndJoinKeepsTheCreatorsSize)
{
    const std::string name = Name("join");
    CSharedMemory a;
    ASSERT_TRUE(a.Create(name, 544, 0));
    EXPECT_EQ(a.GetName(), name);
    void* view = a.Map();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(AllBytes(view, 544, 0));
    std::memset(view, 0x5A, 544);
    a.Unmap();
    // Another process joins with another size and sees the same block.
    pid_t pid = ::fork();
    if (pid == 0) {
        CSharedMemory b;
        if (!b.Create(name, 16, 0) || b.GetSize() != 544)
            ::_exit(1);
        void* v = b.Map();
        bool ok = v && AllBytes(v, 544, 0x5A);
        b.Unmap();
        CSharedMemory c;
        bool opened = c.Open(name);
        ::_exit(ok && opened ? 0 : 2);
    }
    EXPECT_EQ(WaitChild(pid), 0);
}

TEST_F(SharedMemory, LastCloseRemovesTheBlock)
{
    const std::string name = Name("last");
    {
        CSharedMemory a, b;
        ASSERT_TRUE(a.Create(name, 64, 0));
        ASSERT_TRUE(b.Open(name));
        std::memset(a.Map(), 0x11, 64);
        a.Unmap();
        a.Close();
        void* v = b.Map();
        ASSERT_NE(v, nullptr);
        EXPECT_TRUE(AllBytes(v, 64, 0x11)); // still there while b has it
        b.Unmap();
    }
    CSharedMemory fresh;
    EXPECT_FALSE(fresh.Open(name));
    ASSERT_TRUE(fresh.Create(name, 64, 0));
    void* v = fresh.Map();
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(AllBytes(v, 64, 0));
    fresh.Unmap();
}

TEST_F(SharedMemory, BlockOfDeadUsersStartsAgainFromZeros)
{
    const std::string name = Name("dead");
    pid_t pid = ::fork();
    if (pid == 0) {
        auto* m = new CSharedMemory; // never closed: the process dies holding it
        if (!m->Create(name, 32, 0))
            ::_exit(1);
        std::memset(m->Map(), 0x77, 32);
        m->Unmap();
        ::_exit(0);
    }
    ASSERT_EQ(WaitChild(pid), 0);
    CSharedMemory m;
    ASSERT_TRUE(m.Create(name, 32, 0));
    void* v = m.Map();
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(AllBytes(v, 32, 0));
    m.Unmap();
}

// Each side fills the whole block with its own byte, one byte at a time
// with pauses, and checks that the block it mapped was never half written.
TEST_F(SharedMemory, TwoProcessesTakingTurnsNeverSeeAHalfWrittenBlock)
{
    const std::string name = Name("turns");
    constexpr size_t kSize = 256;
    auto side = [&](uint8_t mine, int rounds) {
        CSharedMemory m;
        if (!m.Create(name, kSize, 0))
            return false;
        bool ok = true;
        for (int r = 0; r < rounds; ++r) {
            auto* b = static_cast<uint8_t*>(m.Map());
            if (!b)
                return false;
            for (size_t i = 1; i < kSize; ++i)
                ok = ok && b[i] == b[0];
            for (size_t i = 0; i < kSize; ++i) {
                b[i] = mine;
                if (i % 64 == 0)
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            m.Unmap();
        }
        return ok;
    };
    CSharedMemory keep; // keeps the block alive across both sides
    ASSERT_TRUE(keep.Create(name, kSize, 0));
    pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(side(0xBB, 40) ? 0 : 3);
    EXPECT_TRUE(side(0xAA, 40));
    EXPECT_EQ(WaitChild(pid), 0);
}

// A child that maps the block and holds its mutex until killed; -1 when it
// could not get that far.
pid_t ForkHolder(const std::string& name)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    pid_t pid = ::fork();
    if (pid == 0) {
        CSharedMemory m;
        if (!m.Create(name, 16, 0) || !m.Map())
            ::_exit(1);
        char c = 1;
        (void)!::write(ready[1], &c, 1);
        for (;;)
            ::pause();
    }
    char c = 0;
    bool held = ::read(ready[0], &c, 1) == 1;
    ::close(ready[0]);
    ::close(ready[1]);
    return held ? pid : -1;
}

TEST_F(SharedMemory, KilledHolderFreesTheMutex)
{
    const std::string name = Name("killed");
    pid_t pid = ForkHolder(name);
    ASSERT_GT(pid, 0);
    CSharedMemory m;
    ASSERT_TRUE(m.Create(name, 16, 0));
    ::kill(pid, SIGKILL);
    WaitChild(pid);
    EXPECT_NE(m.Map(), nullptr); // returns once the holder is gone
    m.Unmap();
}

TEST_F(SharedMemory, MapWaitingWhenTheHolderIsKilledGetsTheMutex)
{
    const std::string name = Name("waiting");
    pid_t pid = ForkHolder(name);
    ASSERT_GT(pid, 0);
    CSharedMemory m;
    ASSERT_TRUE(m.Create(name, 16, 0));
    std::atomic<bool> killed{false};
    std::thread killer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        killed = true;
        ::kill(pid, SIGKILL);
    });
    void* view = m.Map(); // waits until the holder dies
    EXPECT_TRUE(killed);
    EXPECT_NE(view, nullptr);
    // The mutex is free before the dead holder's files are closed: its lock
    // file goes with the last close only once the holder is gone for good.
    killer.join();
    WaitChild(pid);
    m.Unmap();
}

TEST_F(SharedMemory, MapTwiceThenUnmapLeavesNoMutexHeld)
{
    const std::string name = Name("twice");
    CSharedMemory m;
    ASSERT_TRUE(m.Create(name, 16, 0));
    ASSERT_NE(m.Map(), nullptr);
    ASSERT_NE(m.Map(), nullptr);
    m.Unmap();
    pid_t pid = ::fork();
    if (pid == 0) {
        CSharedMemory other;
        if (!other.Create(name, 16, 0))
            ::_exit(1);
        // Would wait for ever if the parent still held the mutex.
        ::alarm(10);
        bool ok = other.Map() != nullptr;
        other.Unmap();
        ::_exit(ok ? 0 : 2);
    }
    EXPECT_EQ(WaitChild(pid), 0);
}

TEST_F(SharedMemory, AnyNameIsValid)
{
    CSharedMemory m;
    const std::string name = Name("odd", "/with\\slashes and \x83\x5C");
    ASSERT_TRUE(m.Create(name, 8, 0));
    EXPECT_NE(m.Map(), nullptr);
    m.Unmap();
    EXPECT_EQ(platform::SharedMappingPath(name).find('/', 1), std::string::npos);
}

} // namespace
