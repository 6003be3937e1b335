// The velkaro program runs a story from its flow script, headless: flow
// and scene scripts compiled with advc, stores seeded and read with sav,
// evidence from the summary's "story" key and the stores after exit.

#include "game/story/StoryVariables.h"
#include "tests/game/story/StoryRun.h"
#include "tests/support/RunCommand.h"

#include <filesystem>
#include <fstream>
#include <map>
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

    // The game from scene 21 for `frames` frames; its summary.
    std::string RunGame(int32_t frames)
    {
        int status = 0;
        const std::string out = RunCommand("SDL_NO_SIGNAL_HANDLERS=1 timeout 60 " + BinPath("velkaro").string() +
                " --headless --start-scene 21 --frames " + std::to_string(frames) + " --data " + folder.Path().string(),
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
