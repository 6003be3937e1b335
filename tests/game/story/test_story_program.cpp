// The velkaro program plays a scene script compiled with advc from the start
// scene 21 to its end, headless and in a real window (Xvfb): the summary's
// end and "story" key, and screenshots at frames named by source lines. A
// story saved at the end of one run resumes in the next: the slot read back
// and changed with sav, the screenshots compared, the disk driver's output.

#include "engine/graphics/CSurface.h"
#include "game/story/StoryVariables.h"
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

fs::path ToolPath(const char* name)
{
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin" / name;
}

// The dump of `sav dump` with integer index set to value; empty when the
// dump has no such integer.
std::string WithValue(const std::string& dump, size_t index, int32_t value)
{
    size_t at = dump.find("\"values\": [");
    if (at == std::string::npos)
        return "";
    at += 11;
    for (size_t i = 0; i < index; ++i) {
        at = dump.find(", ", at);
        if (at == std::string::npos || at > dump.find(']'))
            return "";
        at += 2;
    }
    const size_t end = dump.find_first_of(",]", at);
    return dump.substr(0, at) + std::to_string(value) + dump.substr(end);
}

// The 32-bit picture of a screenshot; empty when it cannot be read.
std::vector<uint32_t> ShotRows(const fs::path& file, int32_t rows)
{
    CSurface shot;
    std::string engine = "C:";
    for (char c : file.string())
        engine += c == '/' ? '\\' : c;
    std::vector<uint32_t> pixels;
    if (!shot.Load(engine, 32, false))
        return pixels;
    int32_t w = 0, h = 0;
    shot.GetSize(w, h);
    for (int32_t y = 0; y < std::min(rows, h); ++y)
        for (int32_t x = 0; x < w; ++x)
            pixels.push_back(shot.GetPixel(x, y));
    return pixels;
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

// A story saved at exit resumes in a second run: run 1 ends by --frames on a
// message over two characters with looping music; with int 150 = 1 set in
// the slot by `sav write`, run 2 (no scene script) rebuilds the stage: the
// picture above the window equals run 1's byte for byte, the script runs on
// from int 141 (the message that stood) and the music fades back in over
// 500 ms at its saved volume.
TEST_F(StoryProgram, ASavedStoryResumesInASecondRun)
{
    AddScript("sc\\r.txt",
        ".scene\nstart\n"
        "bg \"bg\\\\red.bmp\"\n"                   // line 3
        "char 0 \"obj\\\\chr.bmp\"\n"              // line 4
        "char 1 \"obj\\\\chr.bmp\"\n"              // line 5
        "bgm 0 \"bgm\\\\b01.ogg\" 100 0 0\n"       // line 6
        "transition 0 0\n"                         // line 7
        "message \"Kon\" \"Before.\" \"\" 100 0\n" // line 8
        "message \"Kon\" \"After.\" \"\" 100 0\n"  // line 9
        "nop\n");                                  // line 10
    auto run = [&](const std::string& tag, const std::string& arguments) {
        int status = 0;
        const std::string out = RunCommand("SDL_NO_SIGNAL_HANDLERS=1 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" +
                (folder / (tag + ".raw")).string() + " timeout 60 " + ProgramPath().string() +
                " --headless --start-scene 21 --frames 120 --screenshot-at 110 --screenshot-dir " +
                (folder / tag).string() + " --data " + folder.Path().string() + arguments,
            &status);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << out;
        EXPECT_NE(out.find("\"end\":\"frames\""), std::string::npos) << out;
        return out;
    };
    const std::string first = run("run1", " --scene-script sc/r.txt");
    EXPECT_NE(first.find("\"text\":\"Before.\""), std::string::npos) << first;

    // The slot as run 1 left it.
    int32_t position = -1;
    const fs::path slot = folder / "save" / "save00.sav";
    {
        CValueFile game;
        game.SetFileName(folder.EnginePath() + "\\save\\save00.sav");
        game.SetValueCount(1000);
        game.SetStringCount(100);
        ASSERT_TRUE(game.Load());
        EXPECT_EQ(game.String(story::kGameStringSceneFile), "sc\\r.txt");
        EXPECT_EQ(game.Value(story::kGameIntSubScene), 1);
        EXPECT_EQ(game.Value(story::kGameIntBgmLooping), 1);
        EXPECT_EQ(game.String(story::kGameStringPicture), "bg\\red.bmp");
        EXPECT_EQ(game.String(story::kGameStringPicture + 1), "obj\\chr.bmp");
        EXPECT_EQ(game.String(story::kGameStringPicture + 2), "obj\\chr.bmp");
        EXPECT_EQ(game.Value(story::kGameIntSaved), 0);
        position = game.Value(story::kGameIntScenePosition);
        EXPECT_EQ(position, 8);
    }
    int status = 0;
    const std::string dump = RunCommand(ToolPath("sav").string() + " dump " + slot.string() + " 1000 100", &status);
    ASSERT_EQ(status, 0) << dump;
    const std::string saved = WithValue(dump, story::kGameIntSaved, 1);
    ASSERT_FALSE(saved.empty()) << dump;
    std::ofstream(folder / "slot.json") << saved;
    RunCommand(ToolPath("sav").string() + " write " + slot.string() + " 1000 100 < " + (folder / "slot.json").string(),
        &status);
    ASSERT_EQ(status, 0);

    const std::string second = run("run2", " --realtime");
    // The story runs on from int 141, the message that stood when it was
    // saved, with nothing before it.
    const std::string next = "\"commands\":[{\"file\":\"sc\\\\r.txt\",\"id\":" + std::to_string(position) + ",";
    const size_t commands = second.find("\"commands\":[{");
    ASSERT_NE(commands, std::string::npos) << second;
    EXPECT_EQ(second.compare(commands, next.size(), next), 0) << second;
    EXPECT_NE(second.find("\"messages\":[{\"name\":\"Kon\",\"text\":\"Before.\""), std::string::npos) << second;

    // Rows 0..427, above the window, as run 1 presented them.
    const std::vector<uint32_t> before = ShotRows(folder / "run1" / "000110.png", 428);
    const std::vector<uint32_t> after = ShotRows(folder / "run2" / "000110.png", 428);
    ASSERT_EQ(before.size(), size_t(800 * 428));
    EXPECT_NE(before[size_t(100 * 800 + 400)] & 0xFFFFFF, kRed) << "no character in the middle";
    EXPECT_TRUE(before == after) << "the resumed stage differs from the saved one";

    // The music fades in: from its first sound it rises to its full level.
    AudioDriver reader("disk", (folder / "run2.raw").string());
    const std::vector<int16_t> out = reader.ReadSamples();
    const Sounding sounding = FindSounding(out);
    ASSERT_GT(sounding.Frames(), OutputFrames(800)) << "the music was not heard for 800 ms";
    const size_t window = OutputFrames(20);
    const size_t start = sounding.first;
    const double full = Rms(out, 0, start + OutputFrames(700), start + OutputFrames(800));
    ASSERT_GT(full, 1000);
    EXPECT_LT(Rms(out, 0, start, start + window - 1), 0.7 * full) << "the music began at its full level";
    size_t between = 0;
    for (size_t f = start; f + window <= start + OutputFrames(600); f += window) {
        const double level = Rms(out, 0, f, f + window - 1);
        between += level > 0.1 * full && level < 0.9 * full ? 1 : 0;
    }
    EXPECT_GE(between, 2u) << "no fade-in";
}
