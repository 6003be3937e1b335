// The velkaro program plays a scene script compiled with advc from the start
// scene 21 to its end, headless and in a real window (Xvfb): the summary's
// end and "story" key, and screenshots at frames named by source lines.

#include "engine/graphics/CSurface.h"
#include "tests/game/story/StoryRun.h"
#include "tests/support/RunCommand.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>

using namespace story_run;

namespace {

namespace fs = std::filesystem;

fs::path ProgramPath()
{
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin" / "velkaro";
}

// The screenshot's pixel, 0x00RRGGBB; 0xFFFFFFFF when it cannot be read.
uint32_t ShotPixel(const fs::path& file, int32_t x, int32_t y)
{
    CSurface shot;
    std::string engine = "C:";
    for (char c : file.string())
        engine += c == '/' ? '\\' : c;
    if (!shot.Load(engine, 32, false))
        return 0xFFFFFFFFu;
    return shot.GetPixel(x, y) & 0xFFFFFF;
}

class StoryProgram : public StoryRunTest {
protected:
    void SetUp() override
    {
        StoryRunTest::SetUp();
        AddScript("sc\\p.txt",
            ".scene\nstart\n"
            "bg \"bg\\\\red.bmp\"\n"                  // line 3
            "transition 0 0\n"                        // line 4
            "message \"Kon\" \"Hello.\" \"\" 100 0\n" // line 5
            "wait 200\n"                              // line 6
            "bg \"bg\\\\blue.bmp\"\n"                 // line 7
            "transition 0 0\n"                        // line 8
            "nop\n");                                 // line 9
        // Two clicks on the message: the first shows it whole, the second
        // clears it.
        std::ofstream(folder / "input.txt") << "@sc\\p.txt:L5+3 click left 400 200\n"
                                               "@sc\\p.txt:L5+6 click left 400 200\n";
    }

    std::string Run(const std::string& prefix, int* status, const std::string& mode = "")
    {
        const fs::path shots = folder / "shots";
        return RunCommand(prefix + ProgramPath().string() + mode +
                " --frames 300 --start-scene 21 --scene-script sc/p.txt" + " --input " +
                (folder / "input.txt").string() + " --screenshot-at @sc\\\\p.txt:L4+1,@sc\\\\p.txt:L8+1" +
                " --screenshot-dir " + shots.string() + " --data " + folder.Path().string(),
            status);
    }

    void Check(const std::string& out, int status)
    {
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << out;
        EXPECT_NE(out.find("\"end\":\"script-end\""), std::string::npos) << out;
        EXPECT_NE(out.find("\"story\":{\"commands\":[{\"file\":\"sc\\\\p.txt\",\"id\":3,\"type\":5,\"line\":3,"),
            std::string::npos)
            << out;
        EXPECT_NE(out.find("\"messages\":[{\"name\":\"Kon\",\"text\":\"Hello.\",\"voice\":\"\""), std::string::npos)
            << out;
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(folder / "shots"))
            files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        ASSERT_EQ(files.size(), 2u) << out;
        EXPECT_EQ(ShotPixel(files[0], 400, 100), kRed);
        EXPECT_EQ(ShotPixel(files[1], 400, 100), kBlue);
    }
};

} // namespace

TEST_F(StoryProgram, PlaysAScriptToItsEndHeadless)
{
    int status = 0;
    const std::string out = Run("SDL_NO_SIGNAL_HANDLERS=1 timeout 60 ", &status, " --headless");
    Check(out, status);
}

TEST_F(StoryProgram, PlaysAScriptToItsEndInAWindow)
{
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb not installed";
    int status = 0;
    const std::string out =
        Run("timeout 60 " + XvfbRun() + " env -u SDL_VIDEODRIVER SDL_NO_SIGNAL_HANDLERS=1 ASAN_OPTIONS=detect_leaks=0 ",
            &status);
    Check(out, status);
}
