// The flow runner and the flow commands in the real story scene, run in
// this process from scene 21: flow scripts compiled by advc into the game
// folder under "cfg\flow\...", evidence from the script monitor, the stores
// and the summary's "story" key.

#include "game/app/CGameSceneControl.h"
#include "game/story/CAdvCommandSetA.h"
#include "game/story/CFlowChart.h"
#include "game/story/StoryVariables.h"
#include "tests/game/story/StoryRun.h"

#include <limits>
#include <map>
#include <optional>
#include <regex>

using namespace story_run;

namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

class FlowTest : public StoryRunTest {
protected:
    // A flow script: ".flow", the start record (line 2), then `body` from
    // line 3.
    void AddFlow(const std::string& name, const std::string& body)
    {
        AddScript("cfg\\flow\\" + name, ".flow\nstart\n" + body);
    }

    // The flow records run up to the frame, as "0.txt:3" (file under
    // cfg\flow, source line).
    std::vector<std::string> FlowLines(int32_t lastFrame = std::numeric_limits<int32_t>::max()) const
    {
        std::vector<std::string> out;
        const std::string folderName = "cfg\\flow\\";
        for (const Ran& r : ran)
            if (r.frame <= lastFrame && r.file.rfind(folderName, 0) == 0)
                out.push_back(r.file.substr(folderName.size()) + ":" + std::to_string(r.line));
        return out;
    }

    // The named array of the summary's "story" key, as written.
    std::string StoryArray(const std::string& key) const
    {
        const std::string summary = harness->SummaryJson();
        const size_t at = summary.find("\"" + key + "\":[");
        if (at == std::string::npos)
            return "none";
        const size_t from = summary.find('[', at);
        return summary.substr(from, summary.find(']', from) - from + 1);
    }

    // The sub-scenes asked for, in order.
    std::vector<int32_t> SubScenes() const
    {
        std::vector<int32_t> ids;
        const std::string list = StoryArray("subScenes");
        const std::regex id("\"id\":(-?[0-9]+)");
        for (auto it = std::sregex_iterator(list.begin(), list.end(), id); it != std::sregex_iterator(); ++it)
            ids.push_back(std::stoi((*it)[1]));
        return ids;
    }

    // The store as the game saved it at exit.
    CValueFile SavedStore(const std::string& file, int32_t values, int32_t strings) const
    {
        CValueFile store;
        store.SetFileName(folder.EnginePath() + "\\" + file);
        store.SetValueCount(values);
        store.SetStringCount(strings);
        store.Clear();
        EXPECT_TRUE(store.Load()) << file;
        return store;
    }
};

struct Seeds {
    std::map<int32_t, int32_t> game = {}, global = {};
    std::map<int32_t, std::string> strings = {};
};

void Seed(ProbedStory& s, const Seeds& seeds)
{
    CValueFile& game = s.GetApp()->GetGameStore();
    for (const auto& [i, v] : seeds.game)
        game.Value(i) = v;
    for (const auto& [i, v] : seeds.global)
        s.GetApp()->GetGlobalStore().Value(i) = v;
    for (const auto& [i, v] : seeds.strings)
        game.String(i) = v;
}

} // namespace

// Every flow command in 0.txt's first frame: the stores after that frame,
// the sub-scenes asked for, the flow records run in frames 1 and 2 (the
// record after a yielding command does not run), and the report a fault
// gives.
TEST_F(FlowTest, Commands)
{
    const struct Case {
        const char* name;
        std::string body;
        Seeds seeds;
        Seeds expect;
        std::vector<int32_t> subScenes;
        std::vector<std::string> lines;
        std::string report = {};
    } cases[] = {
        {"nop and start go on", "nop\nstart\nvar 2 5 0 3 1\n", {}, {{{5, 1}}}, {3}, {"0.txt:3", "0.txt:4", "0.txt:5"}},
        {"call scene", "call_scene \"sc\\\\s.txt\"\nvar 2 5 0 3 1\n", {},
            {{{5, 0}, {141, 1}, {145, 1}}, {}, {{1, "sc\\s.txt"}}}, {3, 1}, {"0.txt:3"}},
        {"jump flow", "jump_flow \"cfg\\\\flow\\\\j.txt\"\n", {},
            {{{140, 1}, {142, 0}}, {}, {{0, "cfg\\flow\\j.txt"}, {80, ""}}}, {3}, {"0.txt:3", "j.txt:3"}},
        {"call flow", "call_flow \"cfg\\\\flow\\\\j.txt\"\n", {},
            {{{140, 1}, {142, 1}}, {}, {{0, "cfg\\flow\\j.txt"}, {80, "cfg\\flow\\0.txt"}}}, {3},
            {"0.txt:3", "j.txt:3"}},
        {"choice of three: an empty row ends the list", "choice \"a.bmp\" \"b.bmp\" \"c.bmp\" \"\" \"e.bmp\"\nnop\n",
            {}, {{{144, 3}, {145, 2}}, {}, {{40, "a.bmp"}, {41, "b.bmp"}, {42, "c.bmp"}, {43, ""}, {44, ""}}}, {3, 2},
            {"0.txt:3"}},
        {"choice of five", "choice \"a\" \"b\" \"c\" \"d\" \"e\"\n", {{{144, 9}}},
            {{{144, 5}}, {}, {{40, "a"}, {44, "e"}}}, {3, 2}, {"0.txt:3"}},
        {"condition true on VAR[10]", "jump_if \"VAR[10]==1\" t\nvar 2 1 0 3 9\nt: var 2 2 0 3 7\n", {{{60, 1}}},
            {{{1, 0}, {2, 7}}}, {3}, {"0.txt:3", "0.txt:5"}},
        {"condition false", "jump_if \"VAR[10]==2\" t\nvar 2 1 0 3 9\nt: var 2 2 0 3 7\n", {{{60, 1}}},
            {{{1, 9}, {2, 7}}}, {3}, {"0.txt:3", "0.txt:4", "0.txt:5"}},
        {"empty condition", "jump_if \"\" t\nvar 2 1 0 3 9\nt: nop\n", {}, {{{1, 0}}}, {3}, {"0.txt:3", "0.txt:5"}},
        {"branch to no record ends the chain", "jump_if \"\" 99\nvar 2 1 0 3 9\n", {}, {{{1, 0}}}, {3}, {"0.txt:3"}},
        {"global := number", "var 0 7 0 3 42\n", {}, {{}, {{7, 42}}}, {3}, {"0.txt:3"}},
        {"VAR[10] += 2", "var 1 10 1 3 2\n", {{{60, 5}}}, {{{60, 7}}}, {3}, {"0.txt:3"}},
        {"operation 3 changes nothing", "var 1 10 3 3 2\nnop\n", {{{60, 5}}}, {{{60, 5}}}, {3}, {"0.txt:3", "0.txt:4"}},
        {"from a global", "var 2 20 0 0 7\n", {{}, {{7, 11}}}, {{{20, 11}}}, {3}, {"0.txt:3"}},
        {"from a VAR", "var 2 21 0 1 4\n", {{{54, 13}}}, {{{21, 13}}}, {3}, {"0.txt:3"}},
        {"from a game int", "var 2 22 0 2 300\n", {{{300, 17}}}, {{{22, 17}}}, {3}, {"0.txt:3"}},
        {"subtract", "var 2 23 2 3 5\n", {{{23, 3}}}, {{{23, -2}}}, {3}, {"0.txt:3"}},
        {"source kind 9 is 0", "var 2 24 0 9 5\n", {{{24, 3}}}, {{{24, 0}}}, {3}, {"0.txt:3"}},
        {"adding wraps", "var 2 25 1 3 1\n", {{{25, kMax}}}, {{{25, kMin}}}, {3}, {"0.txt:3"}},
        {"subtracting wraps", "var 2 26 2 0 1\n", {{{26, kMin}}, {{1, 1}}}, {{{26, kMax}}}, {3}, {"0.txt:3"}},
        {"target kind 5 writes nothing", "var 5 8 0 3 9\nnop\n", {}, {{{8, 0}, {58, 0}}, {{8, 0}}}, {3},
            {"0.txt:3", "0.txt:4"}, "0.txt:3: id 3: target kind 5 outside 0-2 writes nothing"},
        // VAR[2147483647] is past every store: its spare value, which the
        // next out-of-range index reads back.
        {"an index past the store reaches the spare value", "var 1 2147483647 0 3 9\nvar 2 27 0 2 5000\n", {},
            {{{27, 9}}}, {3}, {"0.txt:3", "0.txt:4"}, "0.txt:3: id 3: target index 2147483697 outside the store"},
        {"label goes on", "chart_label 3 1\nvar 2 1 0 3 1\n", {}, {{{1, 1}}}, {3}, {"0.txt:3", "0.txt:4"}},
        {"end of replay outside a replay", "end_replay\nvar 2 1 0 3 1\n", {}, {{{1, 1}, {147, 0}}}, {3},
            {"0.txt:3", "0.txt:4"}, "0.txt:3: id 3: end of replay outside a replay does nothing"},
        {"jump when replaying, outside a replay", "jump_if_replay t\nvar 2 1 0 3 1\nt: var 2 2 0 3 1\n", {},
            {{{1, 1}, {2, 1}}}, {3}, {"0.txt:3", "0.txt:4", "0.txt:5"}},
        // The replay starts at the label (0, 0) that settings 18 and 19 name
        // by default.
        {"jump when replaying, in a replay", "chart_label 0 0\njump_if_replay t\nvar 2 1 0 3 1\nt: var 2 2 0 3 1\n",
            {{{147, 1}}}, {{{1, 0}, {2, 1}, {140, 0}}}, {3}, {"0.txt:3", "0.txt:4", "0.txt:6"}},
        {"chapter card", "chapter\nnop\n", {}, {{{145, 4}}}, {3, 4}, {"0.txt:3"}},
        {"event sequence then a scene script: the scene script wins", "event\ncall_scene \"sc\\\\s.txt\"\nnop\n", {},
            {{{145, 1}}}, {3, 5, 1}, {"0.txt:3", "0.txt:4"}},
        {"a type without a handler is passed over", "5\nvar 2 1 0 3 1\n", {}, {{{1, 1}}}, {3}, {"0.txt:3", "0.txt:4"}},
    };
    AddFlow("j.txt", "nop\n");
    AddScript("sc\\s.txt", ".scene\nstart\nframe_break\nframe_break\n");
    for (const Case& c : cases) {
        // Each case from fresh stores: the game saves both at exit.
        std::filesystem::remove(folder / "save/save00.sav");
        std::filesystem::remove(folder / "save/global.sav");
        AddFlow("0.txt", c.body);
        ran.clear();
        reports.clear();
        std::optional<CValueFile> game, global;
        Play(
            {},
            [&](ProbedStory& story) {
                story.onInit = [&](ProbedStory& s) { Seed(s, c.seeds); };
                story.afterMove = [&](ProbedStory& s, int32_t frame) {
                    if (frame != 1)
                        return;
                    game = s.GetApp()->GetGameStore();
                    global = s.GetApp()->GetGlobalStore();
                };
            },
            {}, 3);
        ASSERT_TRUE(game && global) << c.name;
        for (const auto& [i, v] : c.expect.game)
            EXPECT_EQ(game->Value(i), v) << c.name << ": game int " << i;
        for (const auto& [i, v] : c.expect.global)
            EXPECT_EQ(global->Value(i), v) << c.name << ": global int " << i;
        for (const auto& [i, v] : c.expect.strings)
            EXPECT_EQ(game->String(i), v) << c.name << ": game string " << i;
        EXPECT_EQ(SubScenes(), c.subScenes) << c.name;
        EXPECT_EQ(FlowLines(2), c.lines) << c.name;
        if (!c.report.empty()) {
            EXPECT_TRUE(HasReport(c.report)) << c.name << ": " << c.report;
        }
    }
}

// Command 35's arithmetic alone: 32-bit wrapping, unknown operations keep
// the target.
TEST(FlowCommandSet, ArithmeticWrapsAndHandlersAreShared)
{
    const struct {
        int32_t target, op, value, result;
    } cases[] = {
        {5, 0, -3, -3},
        {kMax, 1, 1, kMin},
        {kMin, 1, -1, kMax},
        {kMin, 2, 1, kMax},
        {kMax, 2, -1, kMin},
        {7, 3, 100, 7},
        {7, -1, 100, 7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CAdvCommandSetA::Apply(c.target, c.op, c.value), c.result) << c.target << " op " << c.op;

    CAdvCommandSetA a, b;
    for (int32_t type = -1; type <= CAdvCommandSetA::kTypeCount; ++type) {
        const bool handled = type == 0 || type == 1 || (type >= 30 && type <= 40);
        EXPECT_EQ(a.Create(type) != nullptr, handled) << type;
        EXPECT_EQ(a.Create(type), b.Create(type)) << type;
    }
}

// A call at the caller's fifth record: when the called script ends, the
// caller starts again from its start record with depth 0 and string 80
// still naming it. Each load is in the summary with its frame, record and
// depth. At the end of the top script the story ends: scene 17 with a
// cross-fade, the game store all zero on disk, the global store kept.
TEST_F(FlowTest, CallReturnsToTheCallersStartAndTheEndClearsTheStore)
{
    AddFlow("0.txt",
        "jump_if \"VAR[1]==1\" done\n"         // line 3, id 3
        "var 1 1 0 3 1\n"                      // line 4
        "var 0 3 0 3 77\n"                     // line 5
        "call_flow \"cfg\\\\flow\\\\c.txt\"\n" // line 6, the fifth record
        "done: nop\n");                        // line 7
    AddFlow("c.txt", "var 2 30 0 3 1\n");
    folder.WriteStore(story::kGlobalStoreFile, story::kGlobalValueCount, story::kGlobalStringCount, {{5, 9}});
    int32_t depthAgain = -1;
    std::string callerAgain;
    int32_t runs = 0;
    onRun = [&](const Ran& r) {
        if (r.file == "cfg\\flow\\0.txt" && r.line == 3 && ++runs == 2) {
            CValueFile& game = CGameApp::Get()->GetGameStore();
            depthAgain = game.Value(story::kGameIntFlowDepth);
            callerAgain = game.String(story::kGameStringFlowStack);
        }
    };
    Play({}, nullptr, {}, 20);
    EXPECT_EQ(FlowLines(),
        (std::vector<std::string>{"0.txt:3", "0.txt:4", "0.txt:5", "0.txt:6", "c.txt:3", "0.txt:3", "0.txt:7"}));
    EXPECT_EQ(depthAgain, 0);
    EXPECT_EQ(callerAgain, "cfg\\flow\\0.txt");
    EXPECT_EQ(StoryArray("flowLoads"),
        "[{\"frame\":1,\"file\":\"cfg\\\\flow\\\\0.txt\",\"record\":1,\"depth\":0},"
        "{\"frame\":1,\"file\":\"cfg\\\\flow\\\\c.txt\",\"record\":1,\"depth\":1},"
        "{\"frame\":3,\"file\":\"cfg\\\\flow\\\\0.txt\",\"record\":1,\"depth\":0}]");
    // c.txt ends at frame 2 and is seen ended at 3; 0.txt ends at 4 and is
    // seen ended at 5.
    EXPECT_EQ(Requests(*harness), (std::vector<std::string>{"Change 21@1", "Change 17@5"}));

    CValueFile game = SavedStore(story::kGameStoreFile, story::kGameValueCount, story::kGameStringCount);
    for (int32_t i = 0; i < story::kGameValueCount; ++i)
        ASSERT_EQ(game.Value(i), 0) << "game int " << i;
    for (int32_t i = 0; i < story::kGameStringCount; ++i)
        ASSERT_EQ(game.String(i), "") << "game string " << i;
    CValueFile global = SavedStore(story::kGlobalStoreFile, story::kGlobalValueCount, story::kGlobalStringCount);
    EXPECT_EQ(global.Value(3), 77);
    EXPECT_EQ(global.Value(5), 9);
}

// A jump replaces the script without touching the stack; a flow file that
// does not load is reported with the asking record, and the empty control
// ends the chain: at depth 0 the story ends, after a call the caller
// starts again.
TEST_F(FlowTest, JumpsAndFlowFilesThatDoNotLoad)
{
    const struct {
        const char* name;
        std::string body;
        std::vector<std::string> lines;
        std::vector<std::string> requests;
        std::string report;
    } cases[] = {
        {"jump", "jump_flow \"cfg\\\\flow\\\\j.txt\"\n", {"0.txt:3", "j.txt:3"}, {"Change 21@1", "Change 17@3"}, ""},
        {"jump to no file", "jump_flow \"cfg\\\\flow\\\\none.txt\"\n", {"0.txt:3"}, {"Change 21@1", "Change 17@2"},
            "cfg\\flow\\0.txt:3: id 3: flow script \"cfg\\flow\\none.txt\" does not load"},
        {"call of no file", "jump_if \"FLG[1]==1\" end\nvar 2 1 0 3 1\ncall_flow \"cfg\\\\flow\\\\none.txt\"\n",
            {"0.txt:3", "0.txt:4", "0.txt:5", "0.txt:3"}, {"Change 21@1", "Change 17@4"},
            "cfg\\flow\\0.txt:5: id 5: flow script \"cfg\\flow\\none.txt\" does not load"},
    };
    AddFlow("j.txt", "var 2 1 0 3 1\n");
    for (const auto& c : cases) {
        AddFlow("0.txt", c.body);
        ran.clear();
        reports.clear();
        int32_t depth = -1;
        Play(
            {},
            [&](ProbedStory& story) {
                story.afterMove = [&](ProbedStory& s, int32_t frame) {
                    if (frame == 1)
                        depth = s.GetApp()->GetGameStore().Value(story::kGameIntFlowDepth);
                };
            },
            {}, 8);
        EXPECT_EQ(FlowLines(), c.lines) << c.name;
        EXPECT_EQ(Requests(*harness), c.requests) << c.name;
        EXPECT_EQ(depth, std::string(c.name) == "call of no file" ? 1 : 0) << c.name;
        if (!c.report.empty()) {
            EXPECT_TRUE(HasReport(c.report)) << c.name;
        }
    }
}

// A new story starts "cfg\flow\1_1.txt" when game int 190 is set (the
// second route), else "cfg\flow\0.txt", both at the start record.
TEST_F(FlowTest, ANewStoryStartsItsRoute)
{
    AddFlow("0.txt", "nop\n");
    AddFlow("1_1.txt", "nop\n");
    for (const int32_t route : {0, 1}) {
        ran.clear();
        Play(
            {},
            [route](ProbedStory& story) {
                story.onInit = [route](ProbedStory& s) { Seed(s, {{{story::kGameIntSecondRoute, route}}}); };
            },
            {}, 2);
        EXPECT_EQ(FlowLines(), (std::vector<std::string>{route ? "1_1.txt:3" : "0.txt:3"})) << route;
    }
}

// A story resumed from a slot (int 150) reloads string 0 and runs on from
// int 140, not from the start record.
TEST_F(FlowTest, ResumeRunsOnFromTheSavedFlowRecord)
{
    AddFlow("0.txt", "var 2 1 0 3 1\nvar 2 2 0 3 1\nvar 2 3 0 3 1\n");
    std::optional<CValueFile> game;
    Play(
        {},
        [&](ProbedStory& story) {
            story.onInit = [](ProbedStory& s) {
                Seed(s,
                    {{{story::kGameIntSaved, 1}, {story::kGameIntFlowPosition, 4},
                         {story::kGameIntSubScene, CAdvScene::kFlowSubScene}},
                        {}, {{story::kGameStringFlowFile, "cfg\\flow\\0.txt"}}});
            };
            story.afterMove = [&](ProbedStory& s, int32_t frame) {
                if (frame == 1)
                    game = s.GetApp()->GetGameStore();
            };
        },
        {}, 4);
    EXPECT_EQ(FlowLines(), (std::vector<std::string>{"0.txt:4", "0.txt:5"}));
    ASSERT_TRUE(game);
    EXPECT_EQ(game->Value(1), 0);
    EXPECT_EQ(game->Value(3), 1);
    EXPECT_EQ(StoryArray("flowLoads"), "[{\"frame\":1,\"file\":\"cfg\\\\flow\\\\0.txt\",\"record\":4,\"depth\":0}]");
}

// 22 nested calls: the stack holds 20 (strings 80-99); the calls at depth
// 20 run as jumps and are reported, nothing is written past the stack, and
// the returns unwind through all 20 callers to the top script.
TEST_F(FlowTest, CallsPastTheStackRunAsJumps)
{
    constexpr int32_t kLevels = 22;
    auto file = [](int32_t level) { return level == 0 ? std::string("0.txt") : "n" + std::to_string(level) + ".txt"; };
    for (int32_t level = 0; level < kLevels; ++level)
        AddFlow(file(level),
            "jump_if \"FLG[" + std::to_string(level) + "]==1\" end\nvar 2 " + std::to_string(level) +
                " 0 3 1\ncall_flow \"cfg\\\\flow\\\\" + file(level + 1) + "\"\n");
    AddFlow(file(kLevels), "var 2 49 0 3 1\n");
    std::vector<std::string> stack;
    int32_t depthAtBottom = -1;
    std::string spareAtBottom = "unread";
    onRun = [&](const Ran& r) {
        if (r.file != "cfg\\flow\\" + file(kLevels))
            return;
        CValueFile& game = CGameApp::Get()->GetGameStore();
        depthAtBottom = game.Value(story::kGameIntFlowDepth);
        for (int32_t d = 0; d < story::kFlowStackDepth; ++d)
            stack.push_back(game.String(story::kGameStringFlowStack + d));
        spareAtBottom = game.String(story::kGameStringCount);
    };
    Play(
        {},
        [](ProbedStory& story) {
            // The stores' spare string, which an unguarded call would write.
            story.onInit = [](ProbedStory& s) { s.GetApp()->GetGameStore().String(story::kGameStringCount) = "spare"; };
        },
        {}, 200);
    EXPECT_EQ(depthAtBottom, 20);
    std::vector<std::string> expected;
    for (int32_t level = 0; level < story::kFlowStackDepth; ++level)
        expected.push_back("cfg\\flow\\" + file(level));
    EXPECT_EQ(stack, expected);
    EXPECT_EQ(spareAtBottom, "spare");
    EXPECT_TRUE(HasReport("cfg\\flow\\n20.txt:5: id 5: call of \"cfg\\flow\\n21.txt\" at depth 20 runs as a jump"));
    EXPECT_TRUE(HasReport("cfg\\flow\\n21.txt:5: id 5: call of \"cfg\\flow\\n22.txt\" at depth 20 runs as a jump"));
    // Unwound: n22 returns to n19 (n20 and n21 were jumps), ..., 0.txt last.
    std::vector<std::string> returns;
    bool bottomSeen = false;
    for (const std::string& line : FlowLines()) {
        bottomSeen = bottomSeen || line == file(kLevels) + ":3";
        if (bottomSeen && line.size() > 6 && line.substr(line.size() - 2) == ":3" && line != file(kLevels) + ":3")
            returns.push_back(line.substr(0, line.size() - 2));
    }
    std::vector<std::string> unwound;
    for (int32_t level = story::kFlowStackDepth - 1; level >= 0; --level)
        unwound.push_back(file(level));
    EXPECT_EQ(returns, unwound);
    const std::vector<std::string> requests = Requests(*harness);
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().substr(0, 10), "Change 17@");
}

// A slot with a call depth outside 0..20 reads as 0: the next call writes
// string 80 and depth 1, not string 105 (the stores' spare) nor string 77
// (a picture name), and its return reloads the caller, not a stale spare.
// The resume itself writes the 0 back, before the first record runs, and
// its report names the slot's flow file.
TEST_F(FlowTest, ADamagedDepthReadsAsZero)
{
    AddFlow("0.txt", "jump_if \"FLG[1]==1\" end\nvar 2 1 0 3 1\ncall_flow \"cfg\\\\flow\\\\c.txt\"\n");
    AddFlow("c.txt", "nop\n");
    for (const int32_t damaged : {25, -3}) {
        ran.clear();
        reports.clear();
        int32_t depthInCall = -1, depthAtFirst = -1;
        std::string caller, string77;
        onRun = [&](const Ran& r) {
            CValueFile& game = CGameApp::Get()->GetGameStore();
            if (r.file == "cfg\\flow\\0.txt" && r.line == 3 && depthAtFirst == -1)
                depthAtFirst = game.Value(story::kGameIntFlowDepth);
            if (r.file != "cfg\\flow\\c.txt")
                return;
            depthInCall = game.Value(story::kGameIntFlowDepth);
            caller = game.String(story::kGameStringFlowStack);
            string77 = game.String(77);
        };
        Play(
            {},
            [&](ProbedStory& story) {
                story.onInit = [damaged](ProbedStory& s) {
                    Seed(s,
                        {{{story::kGameIntSaved, 1}, {story::kGameIntFlowPosition, 3},
                             {story::kGameIntSubScene, CAdvScene::kFlowSubScene}, {story::kGameIntFlowDepth, damaged}},
                            {},
                            {{story::kGameStringFlowFile, "cfg\\flow\\0.txt"}, {77, "keep"},
                                {story::kGameStringCount + 5, "cfg\\flow\\c.txt"}}});
                };
            },
            {}, 10);
        EXPECT_TRUE(
            HasReport("cfg\\flow\\0.txt: flow call depth " + std::to_string(damaged) + " outside 0-20 reads as 0"))
            << damaged;
        EXPECT_EQ(depthAtFirst, 0) << damaged;
        const std::string loads = StoryArray("flowLoads");
        EXPECT_EQ(loads.substr(0, loads.find('}') + 1),
            "[{\"frame\":1,\"file\":\"cfg\\\\flow\\\\0.txt\",\"record\":3,\"depth\":0}")
            << damaged;
        EXPECT_EQ(depthInCall, 1) << damaged;
        EXPECT_EQ(caller, "cfg\\flow\\0.txt") << damaged;
        EXPECT_EQ(string77, "keep") << damaged;
        EXPECT_EQ(FlowLines(), (std::vector<std::string>{"0.txt:3", "0.txt:4", "0.txt:5", "c.txt:3", "0.txt:3"}))
            << damaged;
        const std::vector<std::string> requests = Requests(*harness);
        ASSERT_FALSE(requests.empty());
        EXPECT_EQ(requests.back().substr(0, 10), "Change 17@") << damaged;
    }
}

// A replay asked for by another screen (game int 147 = 1, settings 18 and
// 19 naming the label): JumpToNode finds (3, 1) in 2_2.txt after a label
// (3, 2) in 2_1.txt and a record of another type with the same numbers,
// and starts at its first (3, 1), not at a later one nor at the one in
// 2_3.txt; its end_replay returns to the screen that called, which sees
// OnReturn(21). A label in no file ends the replay at once, reported.
TEST_F(FlowTest, ReplayFromAnotherScreen)
{
    constexpr int kCaller = 100;
    AddFlow("0.txt", "chart_label 3 0\nvar 2 9 0 3 1\n");
    AddFlow("2_1.txt", "chart_label 3 2\nvar 2 9 0 3 2\n");
    AddFlow("2_2.txt",
        "var 3 1 0 3 1\n"              // line 3: type 35 with param 0 = 3, param 1 = 1
        "var 2 8 0 3 1\n"              // line 4
        "chart_label 3 1\n"            // line 5, id 5
        "var 2 5 0 3 1\n"              // line 6
        "call_scene \"sc\\\\s.txt\"\n" // line 7
        "end_replay\n"                 // line 8
        "chart_label 3 1\n"            // line 9: a second (3, 1), not taken
        "var 2 5 0 3 2\n");
    AddFlow("2_3.txt", "chart_label 3 1\nvar 2 5 0 3 3\n");
    AddScript("sc\\s.txt", ".scene\nstart\nnop\n");
    const struct {
        int32_t label;
        std::vector<std::string> lines;
        std::vector<int32_t> returns;
        std::string report;
    } cases[] = {
        {3, {"2_2.txt:5", "2_2.txt:6", "2_2.txt:7", "2_2.txt:8"}, {21}, ""},
        {9, {}, {21}, "cfg\\flow: no flow file has the label 9 1: the replay ends"},
    };
    for (const auto& c : cases) {
        folder.WriteSettings({{18, c.label}, {19, 1}});
        ran.clear();
        reports.clear();
        std::vector<int32_t> returns;
        int32_t replayAfter = -1, fifth = -1;
        std::string flowFile;
        TestSceneRegistration caller(kCaller, [&](TestScene& scene) {
            scene.onMove = [&](TestScene& self) {
                if (!returns.empty()) {
                    CValueFile& game = self.App().GetGameStore();
                    replayAfter = game.Value(story::kGameIntReplay);
                    fifth = game.Value(5);
                    self.App().Quit();
                    return;
                }
                if (self.App().GetSceneControl()->GetCurrentId() == kCaller && ran.empty()) {
                    self.App().GetGameStore().Value(story::kGameIntReplay) = 1;
                    self.App().GetSceneControl()->CallKeep(21);
                }
            };
            scene.onReturn = [&](TestScene&, int id) { returns.push_back(id); };
        });
        builder.setup = [&](ProbedStory& story) {
            story.afterMove = [&](ProbedStory& s, int32_t) {
                if (flowFile.empty())
                    flowFile = s.GetApp()->GetGameStore().String(story::kGameStringFlowFile);
            };
        };
        harness = std::make_unique<CGameHarness>(::Frames(40));
        EXPECT_EQ(RunGameHeadless(folder, *harness, kCaller, nullptr, &builder), kExitNormal);
        EXPECT_EQ(FlowLines(), c.lines) << c.label;
        EXPECT_EQ(returns, c.returns) << c.label;
        EXPECT_EQ(replayAfter, 0) << c.label;
        if (c.report.empty()) {
            EXPECT_EQ(flowFile, "cfg\\flow\\2_2.txt");
            EXPECT_EQ(fifth, 1);
            EXPECT_EQ(StoryArray("flowLoads"),
                "[{\"frame\":2,\"file\":\"cfg\\\\flow\\\\2_2.txt\",\"record\":5,\"depth\":0}]");
        } else {
            EXPECT_TRUE(HasReport(c.report)) << c.label;
            EXPECT_EQ(StoryArray("flowLoads"), "[]");
        }
        const std::vector<std::string> requests = Requests(*harness);
        ASSERT_GE(requests.size(), 3u) << c.label;
        EXPECT_EQ(requests[1].substr(0, 12), "CallKeep 21@") << c.label;
        EXPECT_EQ(requests[2].substr(0, 10), "Return 21@") << c.label;
    }
}
