#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sys/wait.h>

#include "tests/system/FileFixture.h"

namespace {

// The tools live in build/bin/, beside the tests' build/tests/.
std::filesystem::path ToolPath(const char* name)
{
    return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "bin" / name;
}

class ToolsTest : public TempDirTest {
protected:
    // Runs a shell command in the temp folder; returns its exit code and
    // its standard output.
    int RunTool(const std::string& command, std::string& out)
    {
        out.clear();
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe)
            return -1;
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
            out.append(buffer, n);
        int status = pclose(pipe);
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
    EXPECT_EQ(RunTool(m_Pak + " cat 'src\\ev\\a.bmp'", out), 0);
    EXPECT_EQ(out, "image");
    EXPECT_EQ(RunTool(m_Pak + " cat src/missing", out), 1);
    EXPECT_EQ(RunTool(m_Pak + " cat nothing/x", out), 1);
    std::vector<uint8_t> pak = ReadHost("src.pak");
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
    std::filesystem::remove(m_Dir / "bg" / "a.bmp");
    EXPECT_EQ(RunTool(m_Pak + " cat 'BG\\A.bmp'", out), 0);
    EXPECT_EQ(out, "pixels");
    EXPECT_EQ(RunTool(m_Pak + " list bg/a98109112.pak", out), 0);
    EXPECT_EQ(out, "a.bmp\n");
}

TEST_F(ToolsTest, SavWriteDump)
{
    std::string out;
    std::string json = R"({"values": [1, -2, 2147483647], "strings": ["", "\u8868 \"q\"", "abc"]})";
    ASSERT_EQ(RunTool("echo '" + json + "' | " + m_Sav + " write save/x.sav 3 3", out), 0);
    ASSERT_EQ(RunTool(m_Sav + " dump save/x.sav 3 3", out), 0);
    EXPECT_EQ(out, "{\"values\": [1, -2, 2147483647], \"strings\": [\"\", \"\xE8\xA1\xA8 \\\"q\\\"\", \"abc\"]}\n");
    EXPECT_EQ(RunTool(m_Sav + " dump save/x.sav 3 2", out), 1);
    EXPECT_EQ(RunTool("echo '{\"values\": [1], \"strings\": []}' | " + m_Sav + " write y.sav 2 0", out), 1);
    EXPECT_EQ(RunTool("echo '{\"values\": [1.5], \"strings\": []}' | " + m_Sav + " write y.sav 1 0", out), 1);
    EXPECT_EQ(RunTool("echo '{\"values\": [' | " + m_Sav + " write y.sav 1 0", out), 1);
    EXPECT_FALSE(HostExists("y.sav"));
    WriteHost("broken.sav", "\x10\0\0\0garbage");
    EXPECT_EQ(RunTool(m_Sav + " dump broken.sav 1 1", out), 1);
    EXPECT_EQ(RunTool(m_Sav + " dump x.sav -1 0", out), 64);
    EXPECT_EQ(RunTool(m_Sav, out), 64);
}

} // namespace
