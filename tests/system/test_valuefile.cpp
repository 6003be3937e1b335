#include "engine/system/CCompressedBuffer.h"
#include "engine/system/CValueFile.h"
#include "tests/support/TempDirTest.h"
#include "tests/system/FileFixture.h"

#include <csignal>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class ValueFileTest : public TempDirTest {
protected:
    // The plain record of a .sav file; empty when it does not unpack.
    std::vector<uint8_t> Record(const std::string& host)
    {
        std::vector<uint8_t> file = ReadHost(host);
        if (file.size() <= 4)
            return {};
        std::vector<uint8_t> packed(file.begin() + 4, file.end());
        CCompressedBuffer buffer;
        buffer.SetPacked(packed.data(), static_cast<uint32_t>(packed.size()));
        if (!buffer.Unpack())
            return {};
        return std::vector<uint8_t>(buffer.GetPlainData(), buffer.GetPlainData() + buffer.GetPlainSize());
    }
    // A .sav file holding the given plain record.
    std::vector<uint8_t> SavOf(const std::vector<uint8_t>& record)
    {
        CCompressedBuffer buffer;
        buffer.SetPlain(record.data(), static_cast<uint32_t>(record.size()));
        EXPECT_TRUE(buffer.Pack(9));
        std::vector<uint8_t> out(4);
        for (int i = 0; i < 4; ++i)
            out[i] = static_cast<uint8_t>(record.size() >> (8 * i));
        out.insert(out.end(), buffer.GetPackedData(), buffer.GetPackedData() + buffer.GetPackedSize());
        return out;
    }
};

void Shape(CValueFile& store, const std::string& name, int32_t values, int32_t strings)
{
    store.SetFileName(name);
    store.SetValueCount(values);
    store.SetStringCount(strings);
    store.Clear();
}

std::vector<uint8_t> U32s(std::initializer_list<uint32_t> words)
{
    std::vector<uint8_t> out;
    for (uint32_t w : words)
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(w >> (8 * i)));
    return out;
}

TEST_F(ValueFileTest, RoundTripAndShapeMismatch)
{
    CValueFile store;
    Shape(store, "save\\system.sav", 1000, 100);
    for (int i = 0; i < 1000; ++i)
        store.Value(i) = i * 37 - 500;
    for (int i = 0; i < 100; ++i)
        store.String(i) = i % 3 ? "text \x83\x41 " + std::to_string(i) : "";
    ASSERT_TRUE(store.Save());
    EXPECT_TRUE(std::filesystem::is_regular_file(m_Dir / "save" / "system.sav"));

    CValueFile same;
    Shape(same, "save\\system.sav", 1000, 100);
    ASSERT_TRUE(same.Load());
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(same.Value(i), store.Value(i)) << i;
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(same.String(i), store.String(i)) << i;

    CValueFile other;
    Shape(other, "save\\system.sav", 999, 100);
    other.Value(3) = 7;
    other.String(2) = "keep?";
    EXPECT_FALSE(other.Load());
    EXPECT_EQ(other.Value(3), 0);
    EXPECT_EQ(other.String(2), "");
}

TEST_F(ValueFileTest, RecordLayout)
{
    CValueFile store;
    Shape(store, "a.sav", 2, 2);
    store.Value(0) = 1;
    store.Value(1) = -1;
    store.String(1) = "abc";
    uint8_t block[3] = {9, 8, 7};
    store.SetBlock(block, 3);
    ASSERT_TRUE(store.Save());
    std::vector<uint8_t> expected = U32s({2, 2, 3, 1, 0xFFFFFFFFu, 0, 4});
    expected.insert(expected.end(), {'a', 'b', 'c', 0, 9, 8, 7});
    EXPECT_EQ(Record("a.sav"), expected);
    std::vector<uint8_t> file = ReadHost("a.sav");
    ASSERT_GE(file.size(), 4u);
    EXPECT_EQ(file[0], expected.size());

    CValueFile bare;
    Shape(bare, "b.sav", 3, 0);
    ASSERT_TRUE(bare.Save());
    EXPECT_EQ(Record("b.sav").size(), 12u + 4 * 3);
}

TEST_F(ValueFileTest, BlockRoundTrip)
{
    uint8_t block[64];
    for (int i = 0; i < 64; ++i)
        block[i] = static_cast<uint8_t>(i * 3);
    CValueFile store;
    Shape(store, "blk.sav", 1, 1);
    store.SetBlock(block, sizeof(block));
    ASSERT_TRUE(store.Save());
    uint8_t loaded[64] = {};
    CValueFile again;
    Shape(again, "blk.sav", 1, 1);
    again.SetBlock(loaded, sizeof(loaded));
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(std::memcmp(block, loaded, sizeof(block)), 0);
}

TEST_F(ValueFileTest, SpareEntries)
{
    CValueFile store;
    Shape(store, "x.sav", 4, 2);
    store.Value(-1) = 5;
    EXPECT_EQ(store.Value(4 + 7), 5);
    CValueFile other;
    EXPECT_EQ(other.Value(0), 5);
    store.String(2) = "spare";
    EXPECT_EQ(other.String(-3), "spare");
    other.Value(0) = 0;
    other.String(0).clear();
}

TEST_F(ValueFileTest, AssignmentKeepsName)
{
    CValueFile a;
    Shape(a, "a.sav", 2, 1);
    a.Value(1) = 42;
    a.String(0) = "s";
    CValueFile b;
    Shape(b, "b.sav", 5, 5);
    b = a;
    EXPECT_EQ(b.GetFileName(), "b.sav");
    EXPECT_EQ(b.GetValueCount(), 2);
    EXPECT_EQ(b.GetStringCount(), 1);
    EXPECT_EQ(b.Value(1), 42);
    EXPECT_EQ(b.String(0), "s");
    CValueFile c(a);
    EXPECT_EQ(c.GetFileName(), "");
    EXPECT_EQ(c.Value(1), 42);
    CValueFile& self = b;
    b = self; // assignment to itself keeps the store
    EXPECT_EQ(b.Value(1), 42);
}

TEST_F(ValueFileTest, BrokenFilesClearTheStore)
{
    std::vector<uint8_t> header = U32s({2, 1, 0});
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
    };
    std::vector<uint8_t> strPastEnd = header;
    std::vector<uint8_t> tail = U32s({1, 2, 50});
    strPastEnd.insert(strPastEnd.end(), tail.begin(), tail.end());
    strPastEnd.insert(strPastEnd.end(), {'a', 'b'});
    std::vector<uint8_t> huge = header;
    tail = U32s({1, 2, 0xFFFFFFFFu});
    huge.insert(huge.end(), tail.begin(), tail.end());
    std::vector<uint8_t> valuesShort = header;
    tail = U32s({1});
    valuesShort.insert(valuesShort.end(), tail.begin(), tail.end());
    const Case cases[] = {
        {"empty", {}},
        {"only plainSize", U32s({0})},
        {"garbage", Bytes("0123456789abcdef")},
        {"string runs past the record", SavOf(strPastEnd)},
        {"string length huge", SavOf(huge)},
        {"values short", SavOf(valuesShort)},
    };
    for (const Case& c : cases) {
        WriteHost("bad.sav", c.file);
        CValueFile store;
        Shape(store, "bad.sav", 2, 1);
        store.Value(0) = 11;
        store.String(0) = "old";
        EXPECT_FALSE(store.Load()) << c.name;
        EXPECT_EQ(store.Value(0), 0) << c.name;
        EXPECT_EQ(store.String(0), "") << c.name;
    }
    CValueFile unnamed;
    unnamed.SetValueCount(1);
    unnamed.Value(0) = 3;
    EXPECT_FALSE(unnamed.Load());
    EXPECT_EQ(unnamed.Value(0), 0);
    EXPECT_FALSE(unnamed.Save());
    CValueFile missing;
    Shape(missing, "none.sav", 1, 0);
    EXPECT_FALSE(missing.Load());
}

// A size that does not fit 32 bits reads as 0xFFFFFFFF: the load must fail
// and clear the store. Sparse files take no disk.
TEST_F(ValueFileTest, LoadRefusesSizeThatCannotBeRead)
{
    for (uint64_t size : {0xFFFFFFFFull, (1ull << 32) + 8}) {
        WriteHost("big.sav", SavOf(U32s({1, 0, 0, 5})));
        std::filesystem::resize_file(m_Dir / "big.sav", size);
        CValueFile store;
        Shape(store, "big.sav", 1, 0);
        store.Value(0) = 9;
        EXPECT_FALSE(store.Load()) << size;
        EXPECT_EQ(store.Value(0), 0) << size;
    }
}

// Save once truncated the old file first and reported true whatever the
// writes did; a failed save must now keep the old file and report false.
TEST_F(ValueFileTest, FailedSaveKeepsOldFile)
{
    CValueFile store;
    Shape(store, "keep.sav", 1, 1);
    store.Value(0) = 1;
    ASSERT_TRUE(store.Save());
    const std::vector<uint8_t> before = ReadHost("keep.sav");

    // A write that fails half way, in a way root cannot bypass: a child
    // process limited to files of 1 KiB saves 64 KiB that do not pack.
    store.Value(0) = 2;
    std::mt19937 noise(5);
    for (int i = 0; i < 65536; ++i)
        store.String(0) += static_cast<char>('a' + noise() % 26);
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN); // the write fails instead of killing the process
        const rlimit limit{1024, 1024};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(2);
        ::_exit(store.Save() ? 1 : 0);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: Save reported true; 2: no limit";
    EXPECT_EQ(ReadHost("keep.sav"), before);

    // The target is a folder: the rename fails and the folder stays.
    std::filesystem::create_directories(m_Dir / "dir.sav" / "x");
    CValueFile blocked;
    Shape(blocked, "dir.sav", 1, 0);
    EXPECT_FALSE(blocked.Save());
    EXPECT_TRUE(std::filesystem::is_directory(m_Dir / "dir.sav" / "x"));

    // A folder that cannot be written (root can write anyway): no temporary
    // file, no change.
    std::filesystem::create_directories(m_Dir / "ro");
    CValueFile ro;
    Shape(ro, "ro\\keep.sav", 1, 0);
    ASSERT_TRUE(ro.Save());
    std::filesystem::permissions(m_Dir / "ro", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    ro.Value(0) = 99;
    if (access((m_Dir / "ro").c_str(), W_OK) != 0) {
        const std::vector<uint8_t> old = ReadHost("ro/keep.sav");
        EXPECT_FALSE(ro.Save());
        EXPECT_EQ(ReadHost("ro/keep.sav"), old);
    }
    std::filesystem::permissions(m_Dir / "ro", std::filesystem::perms::owner_all);

    // No temporary files are left behind.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_Dir))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();

    // Saving again replaces the file in one step.
    ASSERT_TRUE(store.Save());
    CValueFile check;
    Shape(check, "keep.sav", 1, 1);
    ASSERT_TRUE(check.Load());
    EXPECT_EQ(check.Value(0), 2);
    EXPECT_EQ(check.String(0), store.String(0));
}

// Save moved its new file over the old one, which the old file's own
// permission does not stop: a read-only store came back writable. The owner
// write bit holds for root too (CI runs as root).
TEST_F(ValueFileTest, SaveKeepsTheTargetsPermissions)
{
    namespace fs = std::filesystem;
    CValueFile store;
    Shape(store, "p.sav", 1, 0);
    store.Value(0) = 1;
    ASSERT_TRUE(store.Save());
    const std::vector<uint8_t> before = ReadHost("p.sav");
    const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read;
    fs::permissions(m_Dir / "p.sav", readOnly);
    store.Value(0) = 2;
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(ReadHost("p.sav"), before);
    EXPECT_EQ(fs::status(m_Dir / "p.sav").permissions(), readOnly);

    // A replaced file keeps its bits, whatever the umask gives a new one.
    for (fs::perms bits : {fs::perms::owner_read | fs::perms::owner_write,
             fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::group_write,
             fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read | fs::perms::others_write}) {
        fs::permissions(m_Dir / "p.sav", bits);
        store.Value(0) += 1;
        ASSERT_TRUE(store.Save()) << static_cast<int>(bits);
        EXPECT_EQ(fs::status(m_Dir / "p.sav").permissions(), bits);
        CValueFile check;
        Shape(check, "p.sav", 1, 0);
        ASSERT_TRUE(check.Load());
        EXPECT_EQ(check.Value(0), store.Value(0));
    }
}

// The owner may write the file, the running user may not, and the folder
// would let the new file be moved over it. Only root can make another user's
// file, so a child of a root run drops to an ordinary user and saves.
TEST_F(ValueFileTest, SaveRefusesAFileTheUserMayNotWrite)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root, to hand the file to another user";
    namespace fs = std::filesystem;
    CValueFile store;
    Shape(store, "theirs.sav", 1, 0);
    store.Value(0) = 1;
    ASSERT_TRUE(store.Save());
    const std::vector<uint8_t> before = ReadHost("theirs.sav");
    fs::permissions(m_Dir / "theirs.sav",
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(m_Dir, fs::perms::all);
    store.Value(0) = 2;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(3);
        // Without the folder the move could not bypass anything.
        if (access(".", W_OK | X_OK) != 0 || access("theirs.sav", W_OK) == 0)
            _exit(4);
        _exit(store.Save() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: saved over it; 3: could not drop root; 4: setup";
    EXPECT_EQ(ReadHost("theirs.sav"), before);
}

} // namespace
