/*
 * Exercises the registry keys on a store kept as one text file for each root, inside a temporary
 * directory. The fixture points XDG_CONFIG_HOME there before a test opens a key, so keys, path
 * functions and forked children share that store. Tests go through CRegistryKey and often look at
 * the same data through a second key or the file itself. The last ones fork writers to check
 * locking and what remains when one is killed before its commit.
 */
#include "engine/system/CRegistryKey.h"
#include "engine/system/RegistryStore.h"
#include "tests/support/TempDirTest.h"
#include "tests/system/FileFixture.h"
#include "tests/system/ScopedEnv.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class RegistryTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // The directory is known only after the base SetUp, so the variable is set here and not in
        // a constructor; that is why m_Config is optional.
        m_Config.emplace("XDG_CONFIG_HOME", (m_Dir / "config").string());
    }
    void TearDown() override
    {
        // The hook is global and would outlast the test. The variable is restored next, before the
        // base class finishes with the directory.
        SetRegistryCommitHook(nullptr);
        m_Config.reset();
        TempDirTest::TearDown();
    }
    std::string StoreText(const char* root) const
    {
        std::vector<uint8_t> bytes = ReadHost(std::string("config/velkaro/") + root + ".reg");
        return std::string(bytes.begin(), bytes.end());
    }
    static int WaitChild(pid_t pid)
    {
        int status = 0;
        // waitpid is tried again when it fails, as it does when a signal interrupts it. A child
        // that a signal ended gives -1, which no exit code can be.
        while (waitpid(pid, &status, 0) < 0) {
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::optional<ScopedEnv> m_Config;
};

TEST_F(RegistryTest, ValuesKeepTypeAndBytes)
{
    CRegistryKey key(HKEY_CURRENT_USER);
    ASSERT_TRUE(key.Create("Software\\Velkaro"));
    // The bytes include a zero, a newline, a quote and a percent sign, which would upset a text
    // file if they were written unescaped.
    const uint8_t blob[] = {0x00, 0xFF, 0x0A, 0x22, 0x25, 0x81};
    EXPECT_TRUE(key.SetString("Name", "Velkaro \x95\x5C"));
    EXPECT_TRUE(key.SetDword("Count", 0xDEADBEEF));
    EXPECT_TRUE(key.SetBinary("Blob", blob, sizeof(blob)));
    EXPECT_TRUE(key.SetBinary("Empty", nullptr, 0));

    CRegistryKey other(HKEY_CURRENT_USER);
    ASSERT_TRUE(other.Open("software\\VELKARO", KEY_READ));
    std::string text;
    EXPECT_TRUE(other.GetString("NAME", text));
    EXPECT_EQ(text, "Velkaro \x95\x5C");
    uint32_t size = 0;
    EXPECT_EQ(other.GetValueType("name", size), REG_SZ);
    // Eight bytes of "Velkaro " plus the two-byte character make 10, and the terminating zero
    // makes 11.
    EXPECT_EQ(size, 11u); // with its zero
    uint32_t dword = 0;
    EXPECT_TRUE(other.GetDword("count", dword));
    EXPECT_EQ(dword, 0xDEADBEEFu);
    uint8_t read[sizeof(blob)] = {};
    EXPECT_EQ(other.GetValueType("Blob", size), REG_BINARY);
    EXPECT_EQ(size, sizeof(blob));
    EXPECT_TRUE(other.GetBinary("Blob", read, sizeof(read)));
    EXPECT_EQ(std::memcmp(read, blob, sizeof(blob)), 0);
    EXPECT_FALSE(other.GetBinary("Blob", read, sizeof(read) - 1));
    EXPECT_EQ(other.GetValueType("Empty", size), REG_BINARY);
    EXPECT_EQ(size, 0u);
    // An empty value has a type but GetBinary still returns false for it; GetValueType is what
    // tells it from a missing value, whose type is 0.
    EXPECT_FALSE(other.GetBinary("Empty", read, sizeof(read)));
    EXPECT_EQ(other.GetValueType("Missing", size), 0u);

    EXPECT_TRUE(other.DeleteValue("BLOB"));
    EXPECT_FALSE(other.DeleteValue("Blob"));
    // The deletion was made through the other key object and is seen here at once.
    EXPECT_EQ(key.GetValueType("Blob", size), 0u);
}

// The Part's edge cases of the typed reads.
TEST_F(RegistryTest, TypedReadsCheckTheStoredSize)
{
    CRegistryKey key(HKEY_CURRENT_USER);
    ASSERT_TRUE(key.Create("k"));
    const uint8_t two[] = {1, 2};
    const uint8_t unterminated[] = {'a', 'b', 'c'};
    ASSERT_TRUE(key.SetBinary("two", two, 2));
    ASSERT_TRUE(key.SetBinary("abc", unterminated, 3));
    uint32_t dword = 7;
    // A DWORD read needs four stored bytes. On failure the output is set to 0, so the earlier 7
    // does not survive.
    EXPECT_FALSE(key.GetDword("two", dword));
    EXPECT_EQ(dword, 0u);
    std::string text = "old";
    // GetString also accepts binary data, and without a terminating zero it takes all the stored
    // bytes.
    EXPECT_TRUE(key.GetString("abc", text));
    EXPECT_EQ(text, "abc");
    EXPECT_FALSE(key.GetString("missing", text));
    EXPECT_EQ(text, "");
    // The empty name is a value of its own, the key's default value.
    ASSERT_TRUE(key.SetString("", "default value"));
    EXPECT_TRUE(key.GetString("", text));
    EXPECT_EQ(text, "default value");
    EXPECT_TRUE(key.DeleteValue(""));
}

TEST_F(RegistryTest, KeysEnumerateInNameOrderAndKeepTheirCase)
{
    CRegistryKey key(HKEY_LOCAL_MACHINE);
    // Create makes missing parents, so "TOP\\c\\deep" also makes c. The first spelling stays:
    // "Top\\a\\x" goes under the existing A, and TOP under Top.
    for (const char* path : {"Top\\b", "Top\\A", "TOP\\c\\deep", "top\\\x95\x5C", "Top\\a\\x"})
        ASSERT_TRUE(key.Create(path)) << path;
    ASSERT_TRUE(key.Open("top", KEY_READ));
    std::vector<std::string> names;
    std::string name;
    // EnumSubKey returns false past the last subkey, which ends the loop, and empties the name.
    for (uint32_t i = 0; key.EnumSubKey(i, name); ++i)
        names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"A", "b", "c", "\x95\x5C"}));
    ASSERT_TRUE(key.Open("", KEY_READ));
    EXPECT_TRUE(key.EnumSubKey(0, name));
    EXPECT_EQ(name, "Top");
    EXPECT_FALSE(key.EnumSubKey(1, name));
    EXPECT_EQ(name, "");
    // A trail byte 0x5C is part of its character, not a separator.
    EXPECT_TRUE(key.Open("TOP\\\x95\x5C", KEY_READ));
    EXPECT_FALSE(key.EnumSubKey(0, name));
}

TEST_F(RegistryTest, OpenCreateAndDelete)
{
    CRegistryKey key(HKEY_CURRENT_USER);
    EXPECT_FALSE(key.Open("a", KEY_READ));
    EXPECT_FALSE(key.IsOpen());
    EXPECT_TRUE(key.Open("", KEY_READ)) << "the root always exists";
    // An empty part at the end, the start or the middle makes a path invalid for both calls.
    for (const char* bad : {"a\\", "\\a", "a\\\\b"}) {
        EXPECT_FALSE(key.Create(bad)) << bad;
        EXPECT_FALSE(key.Open(bad, KEY_READ)) << bad;
    }
    // A single name may have 255 bytes, not 256.
    EXPECT_FALSE(key.Create(std::string(256, 'k')));
    EXPECT_TRUE(key.Create(std::string(255, 'k')));

    ASSERT_TRUE(key.Create("a\\b\\c"));
    EXPECT_EQ(key.GetSubKey(), "a\\b\\c");
    EXPECT_TRUE(key.DeleteSubKey("nothing\\here")) << "nothing to delete";
    EXPECT_FALSE(key.DeleteSubKey("a\\b")) << "a key with subkeys stays";
    EXPECT_FALSE(key.DeleteSubKey(""));
    // The path counts from the root, not from the key that is open: key stands on a\b\c itself
    // here, and deleting that closes it.
    EXPECT_TRUE(key.DeleteSubKey("a\\b\\c"));
    EXPECT_FALSE(key.IsOpen()) << "deleting the open key closes it";
    EXPECT_TRUE(key.DeleteSubKey("A\\B"));
    EXPECT_FALSE(key.Open("a\\b", KEY_READ));
    EXPECT_TRUE(key.Open("a", KEY_READ));
}

TEST_F(RegistryTest, ClosedOrDeletedKeysGiveNothing)
{
    CRegistryKey key(HKEY_CURRENT_USER);
    uint32_t size = 9, dword = 9;
    std::string text = "x";
    uint8_t buffer[4];
    EXPECT_FALSE(key.SetString("a", "b"));
    EXPECT_FALSE(key.SetDword("a", 1));
    EXPECT_EQ(key.GetValueType("a", size), 0u);
    EXPECT_EQ(size, 0u);
    EXPECT_FALSE(key.GetString("a", text));
    EXPECT_FALSE(key.GetDword("a", dword));
    EXPECT_FALSE(key.GetBinary("a", buffer, 4));
    EXPECT_FALSE(key.DeleteValue("a"));
    EXPECT_FALSE(key.EnumSubKey(0, text));
    EXPECT_TRUE(key.Close());

    ASSERT_TRUE(key.Create("gone"));
    ASSERT_TRUE(key.SetDword("v", 1));
    CRegistryKey other(HKEY_CURRENT_USER);
    ASSERT_TRUE(other.DeleteSubKey("gone"));
    // The key object is still open on a path that no longer exists. Reads and writes must fail,
    // and a write must not bring the key back.
    EXPECT_FALSE(key.GetDword("v", dword));
    EXPECT_FALSE(key.SetDword("v", 2));
    EXPECT_FALSE(other.Open("gone", KEY_READ)) << "the failed write made nothing";

    CRegistryKey unknown(0x80000004);
    EXPECT_FALSE(unknown.Create("x"));
    EXPECT_FALSE(unknown.Open("", KEY_READ));
}

// The store file as docs/formats.md gives it.
TEST_F(RegistryTest, StoreFileLayout)
{
    CRegistryKey key(HKEY_CURRENT_USER);
    ASSERT_TRUE(key.Create("Software\\A b"));
    ASSERT_TRUE(key.SetDword("n", 1));
    ASSERT_TRUE(key.SetString("Path", "C:\\%\"\x95\x5C"));
    ASSERT_TRUE(key.SetBinary("e", nullptr, 0));
    // Values follow in name order without regard to case, as "Path" comes after "n". The number is
    // the type, the data is hex and a dash stands for no data. DWORD 1 is stored low byte first,
    // as 01000000.
    EXPECT_EQ(StoreText("HKEY_CURRENT_USER"),
        "velkaro registry 1\n"
        "key \"\"\n"
        "key \"Software\"\n"
        "key \"Software\\A b\"\n"
        "value \"e\" 3 -\n"
        "value \"n\" 4 01000000\n"
        "value \"Path\" 1 433a5c2522955c00\n");
    // A root that was not written to gets no file.
    EXPECT_FALSE(HostExists("config/velkaro/HKEY_LOCAL_MACHINE.reg"));

    RegistryStore store;
    ASSERT_TRUE(store.Parse(StoreText("HKEY_CURRENT_USER")));
    EXPECT_EQ(store.Format(), StoreText("HKEY_CURRENT_USER"));
    RegistryStore names;
    // Names use percent escapes: this one is the character 95 5C followed by a percent sign. The
    // 5C belongs to the character, so the key lies directly under the root.
    EXPECT_TRUE(names.Parse("velkaro registry 1\nkey \"%95%5C%25\"\n"));
    ASSERT_NE(names.Find("\x95\x5C%"), nullptr);
}

// A store that does not parse is neither read nor written over.
TEST_F(RegistryTest, BrokenStoreIsLeftAlone)
{
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"no header", "key \"\"\n"},
        {"empty file", ""},
        {"value before any key", "velkaro registry 1\nvalue \"a\" 1 00\n"},
        {"key before its parent", "velkaro registry 1\nkey \"a\\b\"\n"},
        {"key twice", "velkaro registry 1\nkey \"a\"\nkey \"A\"\n"},
        {"odd hex", "velkaro registry 1\nkey \"\"\nvalue \"a\" 1 0\n"},
        {"bad escape", "velkaro registry 1\nkey \"%G0\"\n"},
        {"unknown line", "velkaro registry 1\nkey \"\"\nfoo\n"},
    };
    // An empty file counts as broken, unlike a missing one, in which keys can be created. For each
    // case the text must be the same after the failed Create.
    for (const auto& c : cases) {
        WriteHost("config/velkaro/HKEY_CURRENT_USER.reg", c.text);
        CRegistryKey key(HKEY_CURRENT_USER);
        EXPECT_FALSE(key.Open("", KEY_READ)) << c.name;
        EXPECT_FALSE(key.Create("new")) << c.name;
        EXPECT_EQ(StoreText("HKEY_CURRENT_USER"), c.text) << c.name;
    }
}

TEST_F(RegistryTest, PathFunctionsAreEmptyUntilWritten)
{
    EXPECT_EQ(GetProgramFilesPath(), "");
    EXPECT_EQ(GetDesktopPath(), "");
    CRegistryKey machine(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(machine.Create("SOFTWARE\\Microsoft\\Windows\\CurrentVersion"));
    // The key exists but the value does not, and the result is still empty.
    EXPECT_EQ(GetProgramFilesPath(), "");
    ASSERT_TRUE(machine.SetString("ProgramFilesDir", "C:\\Program Files"));
    CRegistryKey user(HKEY_CURRENT_USER);
    ASSERT_TRUE(user.Create("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders"));
    ASSERT_TRUE(user.SetString("Desktop", "C:\\home\\desk"));
    EXPECT_EQ(GetProgramFilesPath(), "C:\\Program Files");
    EXPECT_EQ(GetDesktopPath(), "C:\\home\\desk");
    EXPECT_TRUE(HasMachineWriteAccess());
    EXPECT_TRUE(CanWriteRegistryStore(HKEY_LOCAL_MACHINE));
    EXPECT_FALSE(CanWriteRegistryStore(0x12345678));
}

TEST_F(RegistryTest, ReadOnlyStoreIsRefused)
{
    CRegistryKey key(HKEY_CURRENT_USER);
    ASSERT_TRUE(key.Create("k"));
    const std::filesystem::path file = m_Dir / "config/velkaro/HKEY_CURRENT_USER.reg";
    std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    EXPECT_FALSE(CanWriteRegistryStore(HKEY_CURRENT_USER));
    EXPECT_FALSE(key.SetDword("v", 1));
    EXPECT_TRUE(key.Open("k", KEY_READ)) << "still readable";
    // The same key object writes again once the permission is back, so the earlier refusal is not
    // remembered.
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_TRUE(key.SetDword("v", 1));
}

TEST_F(RegistryTest, AnotherProcessReadsWhatOneWrote)
{
    pid_t pid = fork();
    if (pid == 0) {
        CRegistryKey key(HKEY_CURRENT_USER);
        // _exit ends the child without running the fixture's teardown or the test runner's exit
        // code, which belong to the parent.
        _exit(key.Create("Shared") && key.SetString("From", "child") ? 0 : 1);
    }
    ASSERT_EQ(WaitChild(pid), 0);
    CRegistryKey key(HKEY_CURRENT_USER);
    ASSERT_TRUE(key.Open("shared", KEY_READ));
    std::string text;
    EXPECT_TRUE(key.GetString("from", text));
    EXPECT_EQ(text, "child");
}

// Two processes writing at once: every change is made on the store as the
// other left it, so none is lost.
TEST_F(RegistryTest, ConcurrentWritersLoseNoChange)
{
    {
        CRegistryKey key(HKEY_CURRENT_USER);
        ASSERT_TRUE(key.Create("Counts"));
    }
    constexpr int kEach = 30;
    pid_t pids[2];
    for (int side = 0; side < 2; ++side) {
        pids[side] = fork();
        if (pids[side] == 0) {
            CRegistryKey key(HKEY_CURRENT_USER);
            bool ok = key.Open("Counts", KEY_ALL_ACCESS);
            // The names differ by side, v0_0 to v0_29 and v1_0 to v1_29, so the writers never
            // touch the same value and all 60 must be there afterwards. A writer saving over a
            // stale copy would drop some of the other's.
            for (int i = 0; ok && i < kEach; ++i)
                ok = key.SetDword("v" + std::to_string(side) + "_" + std::to_string(i), static_cast<uint32_t>(i));
            _exit(ok ? 0 : 1);
        }
    }
    EXPECT_EQ(WaitChild(pids[0]), 0);
    EXPECT_EQ(WaitChild(pids[1]), 0);
    CRegistryKey key(HKEY_CURRENT_USER);
    ASSERT_TRUE(key.Open("Counts", KEY_READ));
    for (int side = 0; side < 2; ++side) {
        for (int i = 0; i < kEach; ++i) {
            // 99 is outside the written range 0 to 29, so a value left untouched cannot pass for a
            // stored one.
            uint32_t value = 99;
            EXPECT_TRUE(key.GetDword("v" + std::to_string(side) + "_" + std::to_string(i), value));
            EXPECT_EQ(value, static_cast<uint32_t>(i));
        }
    }
}

// The hook takes no arguments, so the pipe's write end reaches it through this global.
int g_CommitPipe = -1;

void StopBeforeCommit()
{
    // One byte tells the parent that the commit point is reached. pause returns after a handled
    // signal, hence the loop; only the kill ends this process.
    const char ready = 1;
    (void)!write(g_CommitPipe, &ready, 1);
    for (;;)
        pause();
}

// A writer killed with its new store written but not yet in place: the old
// store reads as before, and the lock died with the writer.
TEST_F(RegistryTest, WriterKilledMidChangeLeavesTheOldStore)
{
    CRegistryKey key(HKEY_CURRENT_USER);
    ASSERT_TRUE(key.Create("Game"));
    ASSERT_TRUE(key.SetString("Value", "old"));
    const std::string before = StoreText("HKEY_CURRENT_USER");
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        g_CommitPipe = fds[1];
        // Set in the child only: fork gave it its own copy of the hook, so the parent can still
        // commit later.
        SetRegistryCommitHook(StopBeforeCommit);
        CRegistryKey writer(HKEY_CURRENT_USER);
        writer.Open("Game", KEY_ALL_ACCESS);
        writer.SetString("Value", std::string(100000, 'n'));
        _exit(1);
    }
    // With the parent's write end closed, a child that dies before the hook makes read return 0
    // and the test fails, where it would otherwise wait forever.
    close(fds[1]);
    char ready = 0;
    ASSERT_EQ(read(fds[0], &ready, 1), 1);
    close(fds[0]);
    kill(pid, SIGKILL);
    EXPECT_EQ(WaitChild(pid), -1);

    EXPECT_EQ(StoreText("HKEY_CURRENT_USER"), before);
    std::string text;
    EXPECT_TRUE(key.GetString("Value", text));
    EXPECT_EQ(text, "old");
    // This write needs the lock that the killed process held, so it shows that the lock was let
    // go.
    EXPECT_TRUE(key.SetString("Value", "new"));
    EXPECT_TRUE(key.GetString("Value", text));
    EXPECT_EQ(text, "new");
    // The next writer cleared what the killed one left.
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(m_Dir / "config" / "velkaro"))
        left.push_back(entry.path().filename().string());
    // A directory lists its entries in no fixed order, so they are sorted before the comparison.
    // The lock file is expected to stay.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"HKEY_CURRENT_USER.reg", "HKEY_CURRENT_USER.reg.lock"}));
}

} // namespace
