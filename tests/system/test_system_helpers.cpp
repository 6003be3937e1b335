/*
 * Checks the Windows-style system helpers on a Unix host: version codes, command line splitting,
 * special folders, and starting programs. The version test installs a query function that answers
 * from two globals, and puts back the old query and the flag so that later tests see the normal
 * answer. The HelpersTest cases write small shell scripts into a temporary directory and judge a
 * started program by the files it leaves there.
 */
#include "engine/platform/Version.h"
#include "engine/system/SystemHelpers.h"
#include "tests/support/TempDirTest.h"
#include "tests/system/FileFixture.h"
#include "tests/system/ScopedEnv.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

namespace {

// The answer FixedVersion gives. It is kept at file level so that a test can change it between
// calls while the same function stays installed.
platform::OsVersionInfo g_Version;
bool g_VersionKnown = true;

// Fills info even when it reports failure, so the code 0 expected for an unknown version has to
// come from the return value, not from empty data.
bool FixedVersion(platform::OsVersionInfo& info)
{
    info = g_Version;
    return g_VersionKnown;
}

TEST(SystemHelpers, TheNtFamilyAtTenGivesEleven)
{
    EXPECT_TRUE(IsWindowsNT());
    EXPECT_EQ(GetWindowsVersion(), 11);
    EXPECT_EQ(GetWindowsDirectoryPath(), "");
    EXPECT_EQ(BrowseForFolder(nullptr, "C:\\", "title"), "");
    // The length 9 is given because the filter holds null characters: "All", a null, "*.*" and two
    // nulls. Built from the bare literal, the string would end after "All".
    EXPECT_EQ(OpenFileDialog(nullptr, std::string("All\0*.*\0\0", 9), "txt", "", "a.txt", "Open"), "");
    EXPECT_EQ(SaveFileDialog(nullptr, "", "", "C:\\", "", ""), "");
}

TEST(SystemHelpers, VersionCodes)
{
    using namespace platform;
    // The platform id is looked at first, then the version, and for 4.0 and 4.10 of the older
    // family also the letter after the space in csd: " B" turns 4.0 from 2 into 3, while " A"
    // turns 4.10 into 5. Versions beyond the known ones give 11 in both families, and an unknown
    // platform id gives 0.
    const struct {
        uint32_t platformId, major, minor;
        const char* csd;
        int32_t code;
    } cases[] = {
        {VER_PLATFORM_WIN32s, 3, 10, "", 1},
        {VER_PLATFORM_WIN32_WINDOWS, 3, 0, "", 1},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 3, "", 1},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 0, "", 2},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 0, " A", 2},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 0, " B", 3},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 0, " C", 3},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 10, " B", 4},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 10, " A", 5},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 90, "", 6},
        {VER_PLATFORM_WIN32_WINDOWS, 5, 0, "", 11},
        {VER_PLATFORM_WIN32_NT, 3, 51, "", 7},
        {VER_PLATFORM_WIN32_NT, 4, 0, "Service Pack 6", 7},
        {VER_PLATFORM_WIN32_NT, 5, 0, "", 8},
        {VER_PLATFORM_WIN32_NT, 5, 1, "", 9},
        {VER_PLATFORM_WIN32_NT, 5, 2, "", 10},
        {VER_PLATFORM_WIN32_NT, 5, 3, "", 11},
        {VER_PLATFORM_WIN32_NT, 6, 0, "", 11},
        {3, 10, 0, "", 0},
    };
    VersionQuery old = SetVersionQuery(FixedVersion);
    for (const auto& c : cases) {
        // The structure takes its members in a different order from the table row: the platform id
        // comes fourth, after the build number.
        g_Version = OsVersionInfo{c.major, c.minor, 0, c.platformId, c.csd};
        EXPECT_EQ(GetWindowsVersion(), c.code)
            << c.platformId << " " << c.major << "." << c.minor << " '" << c.csd << "'";
        EXPECT_EQ(IsWindowsNT(), c.platformId == VER_PLATFORM_WIN32_NT);
    }
    g_VersionKnown = false;
    EXPECT_EQ(GetWindowsVersion(), 0);
    g_VersionKnown = true;
    SetVersionQuery(old);
}

TEST(SystemHelpers, SplitsCommandLinesAsTheProgramsOwn)
{
    // Each single space ends a word, so two in a row leave an empty word between them, while one
    // at the end adds nothing. A closed pair of quotes groups its text and is removed; a quote
    // that is never closed stays as an ordinary character.
    EXPECT_EQ(SplitCommandLineWords("\"C:\\a b\\x.exe\" arg"), (std::vector<std::string>{"C:\\a b\\x.exe", "arg"}));
    EXPECT_EQ(SplitCommandLineWords("a  b "), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(SplitCommandLineWords("\"open"), (std::vector<std::string>{"\"open"}));
    EXPECT_TRUE(SplitCommandLineWords("").empty());
}

class HelpersTest : public TempDirTest {
protected:
    // Waits (at most 10 s) for a file to hold text.
    bool WaitForText(const std::string& relative, const std::string& text)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            std::vector<uint8_t> bytes = ReadHost(relative);
            // The whole text is compared, because the file can exist before the program has
            // finished writing it.
            if (std::string(bytes.begin(), bytes.end()) == text)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    std::string HostText(const std::string& relative) const
    {
        std::vector<uint8_t> bytes = ReadHost(relative);
        return std::string(bytes.begin(), bytes.end());
    }
    void WriteScript(const std::string& relative, const std::string& body)
    {
        WriteHost(relative, "#!/bin/sh\n" + body + "\n");
        // Without the execute permission the script could not be started, as the plain.txt case
        // below shows.
        std::filesystem::permissions(m_Dir / relative, std::filesystem::perms::owner_all);
    }
};

TEST_F(HelpersTest, SpecialFoldersFollowTheXdgVariables)
{
    const std::string home = (m_Dir / "home").string();
    ScopedEnv homeVar("HOME", home);
    ScopedEnv config("XDG_CONFIG_HOME", (m_Dir / "cfg").string());
    ScopedEnv data("XDG_DATA_HOME", (m_Dir / "data").string());
    ScopedEnv desktop("XDG_DESKTOP_DIR", std::nullopt);
    ScopedEnv documents("XDG_DOCUMENTS_DIR", std::nullopt);
    // With no desktop or documents folder configured, the desktop falls back to Desktop under the
    // home directory and documents to the home directory itself.
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_APPDATA), EngineDir() + "\\cfg");
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_LOCAL_APPDATA), EngineDir() + "\\data");
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_DESKTOP), EngineDir() + "\\home\\Desktop");
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_PERSONAL), EngineDir() + "\\home");
    EXPECT_EQ(GetSpecialFolderPath(0x27), "");

    // The same calls give new answers once this file exists, so it is read at the time of the
    // call. $HOME is expanded and a backslash escape is undone: docs\"x in quotes names the folder
    // docs"x.
    WriteHost("cfg/user-dirs.dirs",
        "# written by xdg-user-dirs-update\n"
        "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
        "XDG_DOCUMENTS_DIR=\"" +
            (m_Dir / "docs\\\"x").string() + "\"\n");
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_DESKTOP), EngineDir() + "\\home\\Schreibtisch");
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_DESKTOPDIRECTORY), EngineDir() + "\\home\\Schreibtisch");
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_PERSONAL), EngineDir() + "\\docs\"x");

    // Relative values do not count.
    ScopedEnv relativeConfig("XDG_CONFIG_HOME", "cfg");
    ScopedEnv relativeData("XDG_DATA_HOME", "data");
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_APPDATA), EngineDir() + "\\home\\.config");
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_LOCAL_APPDATA), EngineDir() + "\\home\\.local\\share");
}

TEST_F(HelpersTest, StartProcessRunsInTheGivenFolder)
{
    std::filesystem::create_directory(m_Dir / "work");
    // The word after the sh -c script becomes $0, which is how the Shift-JIS argument gets into
    // zero.txt. Waiting (true) is needed because the files are read straight afterwards.
    ASSERT_TRUE(StartProcess("sh -c \"pwd > where.txt; printf %s $0 > zero.txt\" \x95\x5C", true, "work"));
    EXPECT_EQ(HostText("work/where.txt"), (m_Dir / "work").string() + "\n");
    EXPECT_EQ(HostText("work/zero.txt"), "\xE8\xA1\xA8") << "arguments reach the program in host form";

    // An engine path, relative to the caller's folder, not the program's.
    WriteScript("bin/tool.sh", "echo \"$1\" > ran.txt");
    ASSERT_TRUE(StartProcess("bin\\tool.sh first", true, "work"));
    EXPECT_EQ(HostText("work/ran.txt"), "first\n");
    // An empty folder means the caller's own, so ran.txt lands in the temporary directory instead
    // of work.
    ASSERT_TRUE(StartProcess(EngineDir() + "\\bin\\tool.sh second", true, ""));
    EXPECT_EQ(HostText("ran.txt"), "second\n");

    // Without waiting.
    ASSERT_TRUE(StartProcess("sh -c \"echo late > late.txt\"", false, "work"));
    EXPECT_TRUE(WaitForText("work/late.txt", "late\n"));
}

TEST_F(HelpersTest, StartProcessFailsWhenNothingCanStart)
{
    WriteHost("plain.txt", "not a program");
    EXPECT_FALSE(StartProcess("", true, ""));
    EXPECT_FALSE(StartProcess("no-such-program-of-velkaro", true, ""));
    EXPECT_FALSE(StartProcess("missing\\tool.sh", true, ""));
    EXPECT_FALSE(StartProcess(".\\plain.txt", true, "")) << "not executable";
    // The program itself exists here; the missing working folder alone makes the start fail.
    EXPECT_FALSE(StartProcess("sh -c true", true, "missing-folder"));
    EXPECT_FALSE(StartProcess(" sh", true, "")) << "an empty first word names nothing";
}

TEST_F(HelpersTest, ShellOpenRunsTheOpenerOnPath)
{
    WriteScript("bin/xdg-open", "printf %s \"$1\" > \"$(dirname \"$0\")/opened.txt\"");
    WriteHost("doc.txt", "x");
    const char* oldPath = getenv("PATH");
    // The script's folder comes first so that it wins over an installed xdg-open. The old PATH
    // stays behind it because the script needs dirname.
    ScopedEnv path("PATH", (m_Dir / "bin").string() + ":" + (oldPath ? oldPath : "/bin:/usr/bin"));
    ASSERT_TRUE(ShellOpen(nullptr, "doc.txt", ""));
    EXPECT_TRUE(WaitForText("bin/opened.txt", (m_Dir / "doc.txt").string()));
    // Both calls write the same text, so an old file would satisfy the second wait before the
    // opener had run.
    std::filesystem::remove(m_Dir / "bin" / "opened.txt");
    ASSERT_TRUE(ShellOpen(nullptr, "DOC.TXT", "open")) << "found as the file system finds names";
    EXPECT_TRUE(WaitForText("bin/opened.txt", (m_Dir / "doc.txt").string()));

    EXPECT_FALSE(ShellOpen(nullptr, "doc.txt", "edit"));
    EXPECT_FALSE(ShellOpen(nullptr, "missing.txt", ""));
    // PATH now names just a folder without an opener, so the same document that opened before
    // cannot be opened.
    ScopedEnv noOpener("PATH", (m_Dir / "empty").string());
    EXPECT_FALSE(ShellOpen(nullptr, "doc.txt", ""));
}

} // namespace
