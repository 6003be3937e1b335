// The velkaro program runs a story from its flow script, headless: flow
// and scene scripts compiled with advc, stores seeded and read with sav,
// evidence from the summary's "story" key and the stores after exit.

#include "engine/graphics/CSurface.h"
#include "engine/system/CValueFile.h"
#include "game/story/StoryVariables.h"
#include "tests/game/story/StoryRun.h"
#include "tests/support/RunCommand.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sys/wait.h>

using namespace story_run;

namespace {

namespace fs = std::filesystem;

fs::path BinPath(const std::string& program)
{
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin" / program;
}

// sav's JSON of a store of that shape, zero and empty but for the entries
// given (strings already JSON-escaped).
std::string StoreJson(int32_t values, int32_t strings, const std::map<int32_t, int32_t>& ints,
    const std::map<int32_t, std::string>& texts = {})
{
    std::string out = "{\"values\": [";
    for (int32_t i = 0; i < values; ++i)
        out += (i ? ", " : "") + std::to_string(ints.count(i) ? ints.at(i) : 0);
    out += "], \"strings\": [";
    for (int32_t i = 0; i < strings; ++i)
        out += (i ? ", \"" : "\"") + (texts.count(i) ? texts.at(i) : std::string()) + "\"";
    return out + "]}\n";
}

// The commands the summary says ran, as "file:line@frame".
std::vector<std::string> CommandsRun(const std::string& summary)
{
    std::vector<std::string> out;
    const std::regex command(
        "\\{\"file\":\"([^\"]*)\",\"id\":[0-9]+,\"type\":[0-9]+,\"line\":([0-9]+),\"frame\":([0-9]+)\\}");
    for (auto it = std::sregex_iterator(summary.begin(), summary.end(), command); it != std::sregex_iterator(); ++it) {
        // JSON escapes the backslashes of engine paths.
        std::string file = std::regex_replace((*it)[1].str(), std::regex("\\\\\\\\"), "\\");
        out.push_back(file + ":" + (*it)[2].str() + "@" + (*it)[3].str());
    }
    return out;
}

// A screenshot's pixel, 0x00RRGGBB; 0xFFFFFFFF when it cannot be read.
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

class FlowProgram : public StoryRunTest {
protected:
    void SetUp() override
    {
        StoryRunTest::SetUp();
        AddScript("sc\\p.txt", ".scene\nstart\nbg \"bg\\\\red.bmp\"\ntransition 0 0\nframe_break\n");
        fs::create_directories(folder / "save");
    }

    std::string Sav(const std::string& args, int* status)
    {
        return RunCommand("cd " + folder.Path().string() + " && " + BinPath("sav").string() + " " + args, status);
    }
    void SavWrite(const std::string& file, int32_t values, int32_t strings, const std::string& json)
    {
        std::ofstream(folder / "seed.json") << json;
        int status = 0;
        const std::string out = Sav(
            "write " + file + " " + std::to_string(values) + " " + std::to_string(strings) + " < seed.json", &status);
        ASSERT_EQ(status, 0) << out;
    }
    std::string SavDump(const std::string& file, int32_t values, int32_t strings)
    {
        int status = 0;
        const std::string out =
            Sav("dump " + file + " " + std::to_string(values) + " " + std::to_string(strings), &status);
        EXPECT_EQ(status, 0) << out;
        return out;
    }

    // The game from scene 21 for `frames` frames, with more options; its
    // summary.
    std::string RunGame(int32_t frames, const std::string& options = "")
    {
        int status = 0;
        const std::string out = RunCommand("SDL_NO_SIGNAL_HANDLERS=1 timeout 60 " + BinPath("velkaro").string() +
                " --headless --start-scene 21 --frames " + std::to_string(frames) + options + " --data " +
                folder.Path().string(),
            &status);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << out;
        return out;
    }
};

} // namespace

// A new story runs "cfg\flow\0.txt": a scene script, then a jump. At the
// end of the chain the story ends: scene 17, the game store all zero on
// disk, the global store kept (a value the flow set and one from before).
TEST_F(FlowProgram, TheStoryRunsItsFlowToTheEnd)
{
    AddScript("cfg\\flow\\0.txt",
        ".flow\nstart\n"
        "var 0 3 0 3 77\n"                         // line 3
        "call_scene \"sc\\\\p.txt\"\n"             // line 4
        "jump_flow \"cfg\\\\flow\\\\2_1.txt\"\n"); // line 5
    AddScript("cfg\\flow\\2_1.txt", ".flow\nstart\nvar 2 5 0 3 1\n");
    SavWrite("save/global.sav", story::kGlobalValueCount, story::kGlobalStringCount,
        StoreJson(story::kGlobalValueCount, story::kGlobalStringCount, {{5, 9}}));
    const std::string out = RunGame(30);
    // The scene script runs in frames 2 and 3 and hands back at 4; the
    // flow jumps at 5 and ends at 6.
    EXPECT_NE(out.find("\"flowLoads\":[{\"frame\":1,\"file\":\"cfg\\\\flow\\\\0.txt\",\"record\":1,\"depth\":0},"
                       "{\"frame\":5,\"file\":\"cfg\\\\flow\\\\2_1.txt\",\"record\":1,\"depth\":0}]"),
        std::string::npos)
        << out;
    EXPECT_NE(out.find("{\"request\":\"Change\",\"id\":17,\"frame\":7}"), std::string::npos) << out;
    EXPECT_NE(out.find("{\"id\":17,\"frame\":8}"), std::string::npos) << out;

    EXPECT_EQ(SavDump("save/save00.sav", story::kGameValueCount, story::kGameStringCount),
        StoreJson(story::kGameValueCount, story::kGameStringCount, {}));
    EXPECT_EQ(SavDump("save/global.sav", story::kGlobalValueCount, story::kGlobalStringCount),
        StoreJson(story::kGlobalValueCount, story::kGlobalStringCount, {{3, 77}, {5, 9}}));
}

// A saved slot (int 150 = 1) resumes the flow script of string 0 at the
// record of int 140: record 3 never runs.
TEST_F(FlowProgram, ASavedSlotResumesAtItsFlowRecord)
{
    AddScript("cfg\\flow\\0.txt",
        ".flow\nstart\n"
        "var 2 1 0 3 1\n"                // line 3, id 3
        "var 2 2 0 3 1\n"                // line 4, id 4
        "call_scene \"sc\\\\p.txt\"\n"); // line 5
    SavWrite("save/save00.sav", story::kGameValueCount, story::kGameStringCount,
        StoreJson(story::kGameValueCount, story::kGameStringCount,
            {{story::kGameIntSaved, 1}, {story::kGameIntFlowPosition, 4}, {story::kGameIntSubScene, 3}},
            {{story::kGameStringFlowFile, "cfg\\\\flow\\\\0.txt"}}));
    const std::string out = RunGame(20);
    EXPECT_NE(out.find("\"story\":{\"commands\":[{\"file\":\"cfg\\\\flow\\\\0.txt\",\"id\":4,\"type\":35,\"line\":4,"
                       "\"frame\":1},{\"file\":\"cfg\\\\flow\\\\0.txt\",\"id\":5,\"type\":30,\"line\":5,\"frame\":1}"),
        std::string::npos)
        << out;
    EXPECT_NE(out.find("\"flowLoads\":[{\"frame\":1,\"file\":\"cfg\\\\flow\\\\0.txt\",\"record\":4,\"depth\":0}]"),
        std::string::npos)
        << out;
    EXPECT_NE(out.find("{\"request\":\"Change\",\"id\":17,"), std::string::npos) << out;
}

// A choice of three rows from the flow script, then conditions on VAR[10]
// (game int 60) branching to a scene script per row. The click goes 20
// frames after the choice record ran, on row r at y 149 + 38 r; the
// screenshot of that frame shows the cursor on the row. The summary names
// the records run and the sub-scenes asked for; the store the run leaves
// holds the row and the branch's scene script, which waits.
TEST_F(FlowProgram, AChoiceInTheFlowBranchesOnTheRowChosen)
{
    constexpr uint32_t kPanel = 0x507060, kCursor = 0xA06040;
    folder.AddFlatPicture("obj\\h_000_002.bmp", 664, 250, kPanel);
    folder.AddFlatPicture("obj\\h_004_000.bmp", 488, 30, 0x4060A0);
    folder.AddFlatPicture("obj\\h_004_001.bmp", 488, 30, kCursor);
    for (int32_t i = 0; i < 3; ++i) {
        folder.AddFlatPicture("obj\\row" + std::to_string(i) + ".bmp", 400, 28, 0xE0E010);
        AddScript("sc\\r" + std::to_string(i) + ".txt", ".scene\nstart\nwait 60000\n");
    }
    AddScript("cfg\\flow\\0.txt",
        ".flow\nstart\n"
        "choice \"obj\\\\row0.bmp\" \"obj\\\\row1.bmp\" \"obj\\\\row2.bmp\"\n" // line 3
        "jump_if \"VAR[10]==1\" one\n"                                         // line 4
        "jump_if \"VAR[10]==2\" two\n"                                         // line 5
        "call_scene \"sc\\\\r0.txt\"\n"                                        // line 6
        "one: call_scene \"sc\\\\r1.txt\"\n"                                   // line 7
        "two: call_scene \"sc\\\\r2.txt\"\n");                                 // line 8
    // The flow's lines after the choice, all in frame 22.
    const struct {
        int32_t row;
        std::vector<std::string> flow;
    } cases[] = {
        {0, {"4", "5", "6"}},
        {1, {"4", "7"}},
        {2, {"4", "5", "8"}},
    };
    for (const auto& c : cases) {
        const std::string name = "row " + std::to_string(c.row);
        fs::remove_all(folder / "save");
        fs::remove_all(folder / "shots");
        fs::create_directories(folder / "save");
        const int32_t y = 159 + 38 * c.row;
        std::ofstream(folder / "input.txt") << "@cfg\\flow\\0.txt:L3+20 click left 600 " << y << "\n";
        const std::string out = RunGame(40,
            " --input " + (folder / "input.txt").string() + " --screenshot-at @cfg\\\\flow\\\\0.txt:L3+20" +
                " --screenshot-dir " + (folder / "shots").string());

        // The choice record at frame 1, its sub-scene from frame 2, the
        // click at 21; the flow goes on at 22.
        EXPECT_EQ(SubSceneRequests(out), (std::vector<std::string>{"3@1", "2@1", "3@21", "1@22"})) << name << out;
        std::vector<std::string> expected{"cfg\\flow\\0.txt:3@1"};
        for (const std::string& line : c.flow)
            expected.push_back("cfg\\flow\\0.txt:" + line + "@22");
        const std::string scene = "sc\\r" + std::to_string(c.row) + ".txt";
        expected.push_back(scene + ":3@23");
        EXPECT_EQ(CommandsRun(out), expected) << name << out;

        const fs::path shot = folder / "shots" / "000021.png";
        for (int32_t row = 0; row < 3; ++row) {
            const uint32_t pixel = ShotPixel(shot, 600, 159 + 38 * row);
            EXPECT_EQ(pixel == kCursor, row == c.row) << name << ", row " << row << ": " << std::hex << pixel;
        }

        CValueFile game;
        game.SetFileName(folder.EnginePath() + "\\" + story::kGameStoreFile);
        game.SetValueCount(story::kGameValueCount);
        game.SetStringCount(story::kGameStringCount);
        ASSERT_TRUE(game.Load()) << name;
        EXPECT_EQ(game.Value(story::kGameIntChoiceRow), c.row) << name;
        EXPECT_EQ(game.Value(story::kGameIntChoiceRowCount), 3) << name;
        EXPECT_EQ(game.Value(story::kGameIntSubScene), 1) << name;
        EXPECT_EQ(game.String(story::kGameStringSceneFile), scene) << name;
        EXPECT_EQ(game.String(story::kGameStringChoiceImage + 2), "obj\\row2.bmp") << name;
        EXPECT_EQ(game.String(story::kGameStringChoiceImage + 3), "") << name;
    }
}
