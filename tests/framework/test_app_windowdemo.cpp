#include "tests/support/RunCommand.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The demo program is built into bin/ beside tests/.
fs::path DemoPath()
{
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin" / "windowdemo";
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

TEST(AppWindowDemo, OpensAnswersCloseAndShutsDownInOrderUnderX)
{
    if (!fs::exists(DemoPath()))
        GTEST_SKIP() << "windowdemo not built";
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb not installed";
    int status = 0;
    // Leak checks stay with the headless tests: the X and GL client
    // libraries keep allocations of their own until exit.
    std::string out = RunCommand("env -u SDL_VIDEODRIVER SDL_NO_SIGNAL_HANDLERS=1 ASAN_OPTIONS=detect_leaks=0 "
                                 "timeout 60 " +
            XvfbRun() + " " + DemoPath().string() + " close fullscreen 2>/dev/null",
        &status);
    EXPECT_EQ(status, 0) << out;
    // "running" comes from the main thread once the window exists, so it
    // may come before or after the application thread's first line.
    std::vector<std::string> lines = Lines(out);
    auto running = std::find(lines.begin(), lines.end(), "running");
    ASSERT_NE(running, lines.end()) << out;
    EXPECT_LE(running - lines.begin(), 1);
    lines.erase(running);
    const std::vector<std::string> expected = {
        "window 800x600 on application thread yes driver x11",
        "screen mode 32",
        "full screen on depth 32 desktop 32",
        "screen mode 0",
        "windowed 800x600 depth 0",
        "close requested",
        "close answered",
        "loop ended",
        "main destroyed",
        "exit hook",
        "threads ended",
        "application destroyed",
        "instance destroyed",
    };
    EXPECT_EQ(lines, expected);
}

// A copy started from the holder's folder exits; one from the other folder
// runs. "café" and "cafè" differ only in a character that code page 932
// cannot hold.
TEST(AppWindowDemo, SecondInstanceFromTheSamePathExitsAtOnce)
{
    if (!fs::exists(DemoPath()))
        GTEST_SKIP() << "windowdemo not built";
    const struct {
        std::string holder, other;
    } pairs[] = {
        {"a", "b"},
        {"caf\u00E9", "caf\u00E8"},
    };
    for (const auto& pair : pairs) {
        const TempDir dir("instance");
        const std::string holder = "'" + (dir / pair.holder / "windowdemo").string() + "'";
        const std::string other = "'" + (dir / pair.other / "windowdemo").string() + "'";
        for (const std::string& folder : {pair.holder, pair.other}) {
            fs::create_directories(dir / folder);
            fs::copy_file(DemoPath(), dir / folder / "windowdemo", fs::copy_options::overwrite_existing);
        }
        // The holder keeps its mutex until its standard input closes.
        FILE* hold = ::popen((holder + " instance hold > " + (dir / "held").string()).c_str(), "w");
        ASSERT_NE(hold, nullptr);
        bool held = false;
        for (int i = 0; i < 3000 && !held; ++i) {
            std::ifstream in(dir / "held");
            std::string word;
            held = in >> word && word == "first";
            if (!held)
                ::usleep(10000);
        }
        ASSERT_TRUE(held) << pair.holder << ": the holder never said it runs";
        int status = 0;
        EXPECT_EQ(RunCommand(holder + " instance", &status), "second\n") << pair.holder;
        EXPECT_EQ(status, 0);
        EXPECT_EQ(RunCommand(other + " instance", &status), "first\n") << pair.other;
        EXPECT_EQ(status, 0);
        ::pclose(hold);
        EXPECT_EQ(RunCommand(holder + " instance", &status), "first\n") << pair.holder;
    }
}

// A folder named with the Shift-JIS character 0x83 0x5C: that 0x5C is the
// character's second byte, not a separator, and stays in the mutex name.
TEST(AppWindowDemo, MutexNameKeepsAShiftJisSecondByte5C)
{
    if (!fs::exists(DemoPath()))
        GTEST_SKIP() << "windowdemo not built";
    const TempDir dir("sjis");
    // The folder is named U+30BD on disk, 0x83 0x5C in Shift-JIS.
    const std::string folder = "\xE3\x82\xBD";
    fs::create_directories(dir / folder);
    fs::copy_file(DemoPath(), dir / folder / "windowdemo", fs::copy_options::overwrite_existing);
    int status = 0;
    const std::string out = RunCommand("'" + (dir / folder / "windowdemo").string() + "' instance name", &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, "first\nC:" + fs::canonical(dir.Path()).string() + "/\x83\x5C/windowdemo\n");
}

} // namespace
