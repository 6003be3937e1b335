/*
 * Runs the built pak and sav programs through the shell and checks their exit codes, their output
 * and the files they leave. In these tests 0 means success, 1 a missing or refused input, 2 a
 * damaged archive and 64 wrong arguments. Tests of reading from an archive first pack a folder or
 * file, then rename or delete the source, so that the data can come from nowhere but the archive.
 * If either program has not been built, the whole group is skipped.
 */
#include "tests/support/TempDirTest.h"
#include "tests/system/FileFixture.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

// The tools live in build/bin/, beside the tests' build/tests/.
std::filesystem::path ToolPath(const char* name)
{
    // The path comes from the running test program, so it is absolute and still valid when
    // commands run in the temporary directory.
    return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "bin" / name;
}

class ToolsTest : public TempDirTest {
protected:
    // Runs a shell command in the temp folder; returns its exit code and
    // its standard output.
    int RunTool(const std::string& command, std::string& out)
    {
        // Callers pass the same string to one run after another; clearing it keeps output of an
        // earlier run from satisfying a later check.
        out.clear();
        // The pipe carries standard output alone. A test that checks an error message adds 2>&1 to
        // its command.
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe)
            return -1;
        char buffer[4096];
        size_t n;
        // Reading to the end before pclose keeps a program with much output from blocking on a
        // full pipe. The count is passed to append so that null bytes are kept.
        while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
            out.append(buffer, n);
        int status = pclose(pipe);
        // -1 lies outside the range of exit codes, so a run ended by a signal cannot match an
        // expected one.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void SetUp() override
    {
        TempDirTest::SetUp();
        m_Pak = ToolPath("pak");
        m_Sav = ToolPath("sav");
        if (!std::filesystem::exists(m_Pak) || !std::filesystem::exists(m_Sav))
            GTEST_SKIP() << "tools not built";
    }
    // Held as strings because the commands are put together by concatenation.
    std::string m_Pak, m_Sav;
};

TEST_F(ToolsTest, PakPackListCat)
{
    WriteHost("src/ev/A.bmp", "image");
    WriteHost("src/b.txt", "text");
    std::string out;
    ASSERT_EQ(RunTool(m_Pak + " pack src.pak src", out), 0);
    ASSERT_EQ(RunTool(m_Pak + " list src.pak", out), 0);
    EXPECT_EQ(out, "b.txt\nev\\A.bmp\n");
    std::filesystem::rename(m_Dir / "src", m_Dir / "moved");
    // The single quotes keep the shell from eating the backslashes. The first folder, src, selects
    // src.pak, and the rest is looked up without regard to case, so a.bmp finds A.bmp.
    EXPECT_EQ(RunTool(m_Pak + " cat 'src\\ev\\a.bmp'", out), 0);
    EXPECT_EQ(out, "image");
    EXPECT_EQ(RunTool(m_Pak + " cat src/missing", out), 1);
    EXPECT_EQ(RunTool(m_Pak + " cat nothing/x", out), 1);
    std::vector<uint8_t> pak = ReadHost("src.pak");
    // Cutting two bytes off the end turns an entry that could be read into a broken one: the
    // result is 2, not the 1 given for a name that is not there.
    pak.resize(pak.size() - 2);
    WriteHost("src.pak", pak);
    EXPECT_EQ(RunTool(m_Pak + " cat src/ev/A.bmp", out), 2);
    EXPECT_EQ(RunTool(m_Pak + " list", out), 64);
    EXPECT_EQ(RunTool(m_Pak + " bogus x", out), 64);
}

TEST_F(ToolsTest, PakSingle)
{
    WriteHost("bg/a.bmp", "pixels");
    std::string out;
    ASSERT_EQ(RunTool(m_Pak + " single bg/a.bmp", out), 0);
    EXPECT_TRUE(HostExists("bg/a98109112.pak"));
    // With the source gone, cat has to fall back to the archive made for this one file, which lies
    // in the same folder.
    std::filesystem::remove(m_Dir / "bg" / "a.bmp");
    EXPECT_EQ(RunTool(m_Pak + " cat 'BG\\A.bmp'", out), 0);
    EXPECT_EQ(out, "pixels");
    EXPECT_EQ(RunTool(m_Pak + " list bg/a98109112.pak", out), 0);
    EXPECT_EQ(out, "a.bmp\n");
}

// 表 (0x95 0x5C in code page 932) names the packed folder and a folder
// inside it: on disk in UTF-8, in the archive in code page 932, listed in
// UTF-8 again.
TEST_F(ToolsTest, PakShiftJisFolder)
{
    const std::string hyo = "\xE8\xA1\xA8";
    WriteHost(hyo + "/" + hyo + "/a.bmp", "deep");
    WriteHost(hyo + "/b.txt", "top");
    std::string out;
    ASSERT_EQ(RunTool(m_Pak + " pack " + hyo + ".pak " + hyo, out), 0);
    std::vector<uint8_t> pak = ReadHost(hyo + ".pak");
    std::string raw(pak.begin(), pak.end());
    // The 9 bytes are the character 0x95 0x5C, a separator 0x5C, "a.bmp" and its closing null. The
    // length is given because a bare literal would lose that null, and with it the proof that the
    // stored name ends there.
    EXPECT_NE(raw.find(std::string("\x95\x5C\\a.bmp\0", 9)), std::string::npos);
    ASSERT_EQ(RunTool(m_Pak + " list " + hyo + ".pak", out), 0);
    EXPECT_EQ(out, "b.txt\n" + hyo + "\\a.bmp\n");
    std::filesystem::rename(m_Dir / hyo, m_Dir / "moved");
    EXPECT_EQ(RunTool(m_Pak + " cat " + hyo + "/" + hyo + "/a.bmp", out), 0);
    EXPECT_EQ(out, "deep");
    EXPECT_EQ(RunTool(m_Pak + " cat '" + hyo + "\\" + hyo + "\\A.BMP'", out), 0);
    EXPECT_EQ(out, "deep");
    EXPECT_EQ(RunTool(m_Pak + " cat " + hyo + "/b.txt", out), 0);
    EXPECT_EQ(out, "top");
}

// The archive and the paths given may lie in a folder whose host name code
// page 932 cannot hold (the names stored inside stay code page 932).
TEST_F(ToolsTest, PakWorksInAHostFolderWithAnAccent)
{
    const std::string cafe = "caf\xC3\xA9";
    WriteHost(cafe + "/data/a.bmp", "pixels");
    std::string out;
    // Only the names below data go into the archive, so the accent in the outer folder never needs
    // converting.
    ASSERT_EQ(RunTool(m_Pak + " pack " + cafe + "/data.pak " + cafe + "/data", out), 0);
    ASSERT_EQ(RunTool(m_Pak + " list " + cafe + "/data.pak", out), 0);
    EXPECT_EQ(out, "a.bmp\n");
    std::filesystem::rename(m_Dir / cafe / "data", m_Dir / cafe / "moved");
    EXPECT_EQ(RunTool(m_Pak + " cat " + cafe + "/data/a.bmp", out), 0);
    EXPECT_EQ(out, "pixels");
}

// A name code page 932 cannot hold would be stored with '?' (é) or with a
// '\' that splits it (¥): both are refused, and nothing is written.
TEST_F(ToolsTest, PakRefusesNamesCodePage932CannotHold)
{
    for (const char* name : {"\xC3\xA9.txt", "\xC2\xA5.txt", "sub\xC3\xA9/a.txt"}) {
        // Starting from an empty folder leaves one bad name per round, so each name is shown to be
        // refused by itself. The good file ok.txt does not save the archive: one bad name stops it
        // all.
        std::filesystem::remove_all(m_Dir / "src");
        WriteHost("src/ok.txt", "fine");
        WriteHost(std::string("src/") + name, "data");
        std::string out;
        EXPECT_EQ(RunTool(m_Pak + " pack out.pak src 2>&1", out), 1) << name;
        EXPECT_NE(out.find("code page 932"), std::string::npos) << out;
        EXPECT_FALSE(HostExists("out.pak")) << name;
    }
    WriteHost("one/\xC3\xA9.bmp", "data");
    std::string out;
    EXPECT_EQ(RunTool(m_Pak + " single 'one/\xC3\xA9.bmp' 2>&1", out), 1);
    EXPECT_NE(out.find("code page 932"), std::string::npos) << out;
    // The count is 1 when the source file is still alone in its folder, so no archive was written
    // under any name.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_Dir / "one"), {}), 1);
}

// The nearest folder archive exists but is not one: a broken source (2),
// not a missing file (1).
TEST_F(ToolsTest, PakCatBrokenArchiveHeader)
{
    WriteHost("src/a.txt", "x");
    std::string out;
    ASSERT_EQ(RunTool(m_Pak + " pack good.pak src", out), 0);
    std::vector<uint8_t> good = ReadHost("good.pak");
    std::filesystem::remove_all(m_Dir / "src");
    // Each damaged copy differs from a valid archive in a single byte, so nothing else can explain
    // the refusal.
    std::vector<uint8_t> wrongMagic = good;
    wrongMagic[6] = 'K';
    std::vector<uint8_t> wrongVersion = good;
    wrongVersion[9] = 'S';
    std::vector<uint8_t> hugeIndex = good;
    hugeIndex[13] = 0x7F;
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"short header", Bytes("PALUPACK4")},
        {"wrong magic", wrongMagic},
        {"wrong version", wrongVersion},
        {"index past the end", hugeIndex},
    };
    for (const auto& c : cases) {
        WriteHost("src.pak", c.bytes);
        EXPECT_EQ(RunTool(m_Pak + " cat src/a.txt", out), 2) << c.name;
    }
    std::filesystem::remove(m_Dir / "src.pak");
    // A directory with the archive's name is not treated as a damaged archive; the code is the one
    // for a missing file.
    std::filesystem::create_directories(m_Dir / "src.pak");
    EXPECT_EQ(RunTool(m_Pak + " cat src/a.txt", out), 1) << "a folder named like the archive";
}

TEST_F(ToolsTest, SavWriteDump)
{
    std::string out;
    std::string json = R"({"values": [1, -2, 2147483647], "strings": ["", "\u8868 \"q\"", "abc"]})";
    // The two numbers after the file name are the counts of values and strings, and they have to
    // match the JSON given.
    ASSERT_EQ(RunTool("echo '" + json + "' | " + m_Sav + " write save/x.sav 3 3", out), 0);
    ASSERT_EQ(RunTool(m_Sav + " dump save/x.sav 3 3", out), 0);
    EXPECT_EQ(out, "{\"values\": [1, -2, 2147483647], \"strings\": [\"\", \"\xE8\xA1\xA8 \\\"q\\\"\", \"abc\"]}\n");
    // Reading with a wrong count fails instead of returning the part that fits.
    EXPECT_EQ(RunTool(m_Sav + " dump save/x.sav 3 2", out), 1);
    // Three inputs are refused in turn: one value where two are declared, a number that is not
    // whole, and JSON that breaks off. The check after them shows that none leaves a file behind.
    EXPECT_EQ(RunTool("echo '{\"values\": [1], \"strings\": []}' | " + m_Sav + " write y.sav 2 0", out), 1);
    EXPECT_EQ(RunTool("echo '{\"values\": [1.5], \"strings\": []}' | " + m_Sav + " write y.sav 1 0", out), 1);
    EXPECT_EQ(RunTool("echo '{\"values\": [' | " + m_Sav + " write y.sav 1 0", out), 1);
    EXPECT_FALSE(HostExists("y.sav"));
    WriteHost("broken.sav", "\x10\0\0\0garbage");
    EXPECT_EQ(RunTool(m_Sav + " dump broken.sav 1 1", out), 1);
    // This x.sav does not exist (the one written above is in save), yet the result is 64 and not
    // 1, so the negative count is rejected before the file matters.
    EXPECT_EQ(RunTool(m_Sav + " dump x.sav -1 0", out), 64);
    EXPECT_EQ(RunTool(m_Sav, out), 64);
}

// pak list aborted on a folder (an uncaught read error), and a pipe blocked
// the tools for ever. Every input that is not a regular file, wherever the
// tool would read it, gets a message and exit 1 at once.
TEST_F(ToolsTest, InputsThatAreNotRegularFiles)
{
    std::filesystem::create_directories(m_Dir / "folder.pak");
    // Opening a pipe for reading waits until someone opens it for writing, and nobody does here. A
    // tool that opens it without checking its type first would hang.
    ASSERT_EQ(mkfifo((m_Dir / "pipe.pak").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((m_Dir / "a98109112.pak").c_str(), 0600), 0); // single archive of a.bmp
    ASSERT_EQ(mkfifo((m_Dir / "bg.pak").c_str(), 0600), 0);        // folder archive of bg/
    WriteHost("tree/ok.txt", "fine");
    ASSERT_EQ(mkfifo((m_Dir / "tree" / "pipe").c_str(), 0600), 0);
    std::filesystem::create_directories(m_Dir / "tree2");
    std::filesystem::create_directory_symlink(m_Dir / "folder.pak", m_Dir / "tree2" / "link");
    const char* const pak[] = {
        "list folder.pak",
        "list pipe.pak",
        "list missing.pak",
        "single folder.pak",
        "single pipe.pak",
        "cat folder.pak",
        "cat pipe.pak",
        "cat a.bmp",
        "cat bg/b.bmp",
        "pack out.pak tree",
        "pack out.pak tree2",
    };
    std::string out;
    for (const char* args : pak) {
        // If the tool hangs, timeout ends it and exits with 124, so the check fails instead of
        // stalling the whole run.
        EXPECT_EQ(RunTool("timeout 10 " + m_Pak + " " + args + " 2>&1", out), 1) << args;
        // The prefix shows that the message comes from the tool and not from the shell or from
        // timeout.
        EXPECT_NE(out.find("pak: "), std::string::npos) << args << ": " << out;
    }
    EXPECT_FALSE(HostExists("out.pak"));
    const char* const sav[] = {
        "dump folder.pak 1 0", "dump pipe.pak 1 0", "write folder.pak 1 0", "write pipe.pak 1 0"};
    for (const char* args : sav) {
        // The same valid JSON is piped in for dump and write alike, so a failing write can only be
        // due to its target. The exit code is that of the last command in the pipeline, the
        // tool's.
        EXPECT_EQ(
            RunTool("echo '{\"values\": [1], \"strings\": []}' | timeout 10 " + m_Sav + " " + args + " 2>&1", out), 1)
            << args;
        EXPECT_NE(out.find("not a regular file"), std::string::npos) << args << ": " << out;
    }
}

// sav write replaced a read-only .sav with a writable one.
TEST_F(ToolsTest, SavWriteRefusesReadOnlyFile)
{
    std::string out;
    ASSERT_EQ(RunTool("echo '{\"values\": [7], \"strings\": []}' | " + m_Sav + " write ro.sav 1 0", out), 0);
    const std::vector<uint8_t> before = ReadHost("ro.sav");
    std::filesystem::permissions(m_Dir / "ro.sav", std::filesystem::perms::owner_read);
    // A file's own mode does not prevent replacement by renaming, which needs write permission on
    // the directory alone. The checks below therefore cover both the old content and the old
    // permissions.
    EXPECT_EQ(RunTool("echo '{\"values\": [8], \"strings\": []}' | " + m_Sav + " write ro.sav 1 0 2>&1", out), 1);
    EXPECT_NE(out.find("cannot save"), std::string::npos) << out;
    EXPECT_EQ(ReadHost("ro.sav"), before);
    EXPECT_EQ(std::filesystem::status(m_Dir / "ro.sav").permissions(), std::filesystem::perms::owner_read);
}

} // namespace
