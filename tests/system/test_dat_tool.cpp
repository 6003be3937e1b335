/*
 * Runs the built dat program as a child process in a temporary folder and judges it by exit code,
 * output and the files it leaves. Test inputs are written straight to the host file system, and
 * Dat() turns one shell line into a code and a text. Where cat is tested on packed data, the
 * source files are first moved or deleted, so the bytes can come only from the archive.
 */
#include "tests/support/TempDirTest.h"
#include "tests/system/FileFixture.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

class DatToolTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // Two parent_path calls drop the program name and its folder: /b/tests/run leads to
        // /b/bin/dat. The path is absolute, so it does not depend on the current folder.
        m_Dat = (std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "bin" / "dat").string();
        if (!std::filesystem::exists(m_Dat))
            GTEST_SKIP() << "dat not built";
    }
    // Runs the tool with the arguments (shell words) in the temp folder;
    // its exit code, with its standard output in out.
    int Dat(const std::string& arguments, std::string& out)
    {
        // Callers reuse one string for many runs, so old output must not survive into the next
        // comparison.
        out.clear();
        // The shell parses the line, so quotes and redirections in the arguments work. Standard
        // error bypasses the pipe unless the caller adds 2>&1.
        FILE* pipe = popen((m_Dat + " " + arguments).c_str(), "r");
        if (!pipe)
            return -1;
        char buffer[4096];
        size_t n;
        // Reads to the end before pclose, and appends by length so that zero bytes are kept.
        while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
            out.append(buffer, n);
        int status = pclose(pipe);
        // Without a normal exit there is no code; -1 matches none of the codes the tests expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string m_Dat;
};

TEST_F(DatToolTest, PackListCat)
{
    // Larger than the 4096-byte buffer in Dat(), so its output takes more than one read.
    const std::string big(5000, 'b');
    WriteHost("src/EV/A.bmp", "image data, more than sixteen bytes");
    WriteHost("src/s.txt", "short");
    WriteHost("src/empty", "");
    WriteHost("src/big.bin", big);
    std::string out;
    ASSERT_EQ(Dat("pack src.dat src", out), 0);
    ASSERT_EQ(Dat("list src.dat", out), 0);
    EXPECT_EQ(out, "ev\\a.bmp\nbig.bin\nempty\ns.txt\n"); // host order, names lower-cased
    std::filesystem::rename(m_Dir / "src", m_Dir / "moved");
    // Single quotes keep the shell from eating the backslashes. The lookup must also ignore case.
    EXPECT_EQ(Dat("cat 'src\\EV\\a.BMP'", out), 0);
    EXPECT_EQ(out, "image data, more than sixteen bytes");
    EXPECT_EQ(Dat("cat src/ev/a.bmp", out), 0);
    EXPECT_EQ(Dat("cat src/s.txt", out), 0);
    EXPECT_EQ(out, "short");
    EXPECT_EQ(Dat("cat src/empty", out), 0);
    EXPECT_EQ(out, "");
    EXPECT_EQ(Dat("cat src/big.bin", out), 0);
    EXPECT_EQ(out, big);
    EXPECT_EQ(Dat("cat src/missing 2>/dev/null", out), 1);
    EXPECT_EQ(Dat("cat nothing/x 2>/dev/null", out), 1);
}

TEST_F(DatToolTest, Single)
{
    WriteHost("bg/a.bmp", "pixels, pixels, pixels, pixels");
    std::string out;
    ASSERT_EQ(Dat("single bg/a.bmp", out), 0);
    EXPECT_EQ(out, "bg/a.bmp.dat\n");
    std::filesystem::remove(m_Dir / "bg" / "a.bmp");
    EXPECT_EQ(Dat("cat 'BG\\A.bmp'", out), 0);
    EXPECT_EQ(out, "pixels, pixels, pixels, pixels");
}

// Broken archives and single files: exit 2 with the engine's box on
// stderr, or 1 when the table lacks the name; never a crash.
TEST_F(DatToolTest, BrokenFiles)
{
    WriteHost("src/a.txt", "some text for the archive, long enough");
    WriteHost("one/b.txt", "another text for a single file");
    std::string out;
    ASSERT_EQ(Dat("pack src.dat src", out), 0);
    ASSERT_EQ(Dat("single one/b.txt", out), 0);
    std::filesystem::remove_all(m_Dir / "src");
    std::filesystem::remove(m_Dir / "one" / "b.txt");
    std::vector<uint8_t> dat = ReadHost("src.dat");
    std::vector<uint8_t> single = ReadHost("one/b.txt.dat");

    // Cutting 5 bytes off the end leaves the table readable but an entry's data short. A name that
    // is not in the table therefore still gives 1 below.
    WriteHost("src.dat", std::vector<uint8_t>(dat.begin(), dat.end() - 5));
    EXPECT_EQ(Dat("cat src/a.txt 2>&1", out), 2);
    EXPECT_NE(out.find("[ReadError]"), std::string::npos) << out;
    EXPECT_EQ(Dat("cat src/other.txt 2>/dev/null", out), 1);
    WriteHost("src.dat", std::vector<uint8_t>(dat.begin(), dat.begin() + 100));
    EXPECT_EQ(Dat("cat src/a.txt 2>/dev/null", out), 2);
    EXPECT_EQ(Dat("list src.dat 2>/dev/null", out), 2);
    WriteHost("src.dat", std::vector<uint8_t>(280, 0));
    EXPECT_EQ(Dat("cat src/a.txt 2>/dev/null", out), 1);

    // Flipping all bits guarantees that the byte really changes.
    single[4] ^= 0xFF;
    WriteHost("one/b.txt.dat", single);
    EXPECT_EQ(Dat("cat one/b.txt 2>&1", out), 2);
    EXPECT_NE(out.find("[DecodeError]"), std::string::npos) << out;
    WriteHost("one/b.txt.dat", std::vector<uint8_t>{1, 0});
    EXPECT_EQ(Dat("cat one/b.txt 2>/dev/null", out), 2);
}

TEST_F(DatToolTest, RefusesWhatTheArchiveCannotHold)
{
    // Each file is packed next to ok.txt. The first name has 124 + 4 = 128 bytes; the last one
    // collides with ok.txt.
    const struct {
        const char* name;
        std::string file;
    } cases[] = {
        {"a name of 128 bytes", std::string(124, 'n') + ".txt"},
        {"a name code page 932 cannot hold", "\xC3\xA9.txt"},
        {"a yen sign, which would become a '\\'", "\xC2\xA5.txt"},
        {"two names that lower-case alike", "OK.TXT"},
    };
    for (const auto& c : cases) {
        // Starts from an empty folder, or the previous bad name would cause the refusal.
        std::filesystem::remove_all(m_Dir / "src");
        WriteHost("src/ok.txt", "fine");
        WriteHost("src/" + c.file, "data");
        std::string out;
        EXPECT_EQ(Dat("pack out.dat src 2>/dev/null", out), 1) << c.name;
        EXPECT_FALSE(HostExists("out.dat")) << c.name;
    }
    std::filesystem::remove_all(m_Dir / "src");
    // 123 + 4 = 127 bytes, one less than the refused name, still fits.
    WriteHost("src/" + std::string(123, 'n') + ".txt", "the longest name");
    std::string out;
    EXPECT_EQ(Dat("pack out.dat src", out), 0);
}

TEST_F(DatToolTest, UsageAndInputsThatAreNotRegularFiles)
{
    std::string out;
    EXPECT_EQ(Dat("2>/dev/null", out), 64);
    EXPECT_EQ(Dat("list 2>/dev/null", out), 64);
    EXPECT_EQ(Dat("pack x.dat 2>/dev/null", out), 64);
    EXPECT_EQ(Dat("bogus x 2>/dev/null", out), 64);
    // Opening a pipe that has no writer blocks a reader, so the tool must turn it down instead of
    // waiting on it.
    ASSERT_EQ(mkfifo((m_Dir / "bg.dat").c_str(), 0600), 0);
    EXPECT_EQ(Dat("cat bg/a.bmp 2>/dev/null", out), 1);
    EXPECT_EQ(Dat("list bg.dat 2>/dev/null", out), 1);
    EXPECT_EQ(Dat("single bg.dat 2>/dev/null", out), 1);
    EXPECT_EQ(Dat("pack out.dat missing 2>/dev/null", out), 1);
}

} // namespace
