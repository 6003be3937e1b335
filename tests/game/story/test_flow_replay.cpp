// How a replay and the story end, run in this process: a replay asked for
// by a test screen (game int 147 = 1, settings 18 and 19 naming the label)
// that returns with end_replay or runs to the end of its flow, and the
// cross-fades the flow commands start.

#include "game/app/CGameSceneControl.h"
#include "game/story/CAdvSoundControl.h"
#include "game/story/StoryVariables.h"
#include "tests/game/story/StoryRun.h"

#include <map>

using namespace story_run;

namespace {

constexpr int kCaller = 100;

class FlowReplayTest : public StoryRunTest {
protected:
    void AddFlow(const std::string& name, const std::string& body)
    {
        AddScript("cfg\\flow\\" + name, ".flow\nstart\n" + body);
    }
    // The flow records run, as "0.txt:3" (file under cfg\flow, source line).
    std::vector<std::string> FlowLines() const
    {
        std::vector<std::string> out;
        const std::string folderName = "cfg\\flow\\";
        for (const Ran& r : ran)
            if (r.file.rfind(folderName, 0) == 0)
                out.push_back(r.file.substr(folderName.size()) + ":" + std::to_string(r.line));
        return out;
    }
    // Runs the game from the caller scene for at most `frames` frames.
    void RunFromCaller(int32_t frames)
    {
        harness = std::make_unique<CGameHarness>(::Frames(frames));
        EXPECT_EQ(RunGameHeadless(folder, *harness, kCaller, nullptr, &builder), kExitNormal);
    }
};

} // namespace

// end_replay yields for good: the record after it does not run, the caller
// gets OnReturn(21) with 147 back to 0, the stage the replay showed is
// emptied, and a cross-fade of 20 frames covers the return (begun in the
// story's last frame, the caller sees its other 19). With a save
// slot's copy in the store as well (int 150 = 1, string 0 and int 140 naming
// another record), the replay still starts at its label.
TEST_F(FlowReplayTest, EndReplayReturnsAtOnce)
{
    AddFlow("0.txt", "var 2 9 0 3 1\nvar 2 9 0 3 2\n");
    AddFlow("2_2.txt",
        "chart_label 3 1\n"            // line 3
        "call_scene \"sc\\\\s.txt\"\n" // line 4
        "end_replay\n"                 // line 5
        "var 2 6 0 3 1\n");            // line 6: not run
    AddScript("sc\\s.txt", ".scene\nstart\nbg \"bg\\\\red.bmp\"\nnop\n");
    folder.WriteSettings({{18, 3}, {19, 1}});
    const struct {
        const char* name;
        std::map<int32_t, int32_t> slot;
    } cases[] = {
        {"a replay", {}},
        {"a replay over a slot's copy",
            {{story::kGameIntSaved, 1}, {story::kGameIntFlowPosition, 4},
                {story::kGameIntSubScene, CAdvScene::kFlowSubScene}}},
    };
    for (const auto& c : cases) {
        ran.clear();
        reports.clear();
        std::vector<int32_t> returns;
        bool asked = false, pictureShown = false;
        int32_t sixth = -1, shownAfter = -1, fadeFrames = -1;
        std::string pictureAfter = "unread";
        TestSceneRegistration caller(kCaller, [&](TestScene& scene) {
            scene.onMove = [&](TestScene& self) {
                CGameApp& app = self.App();
                if (returns.empty()) {
                    if (asked || app.GetSceneControl()->GetCurrentId() != kCaller)
                        return;
                    asked = true;
                    CValueFile& game = app.GetGameStore();
                    for (const auto& [i, v] : c.slot)
                        game.Value(i) = v;
                    if (!c.slot.empty())
                        game.String(story::kGameStringFlowFile) = "cfg\\flow\\0.txt";
                    game.Value(story::kGameIntReplay) = 1;
                    app.GetSceneControl()->CallKeep(21);
                    return;
                }
                if (fadeFrames < 0) {
                    CValueFile& game = app.GetGameStore();
                    sixth = game.Value(6);
                    shownAfter = game.Value(story::kGameIntPictureShown);
                    pictureAfter = game.String(story::kGameStringPicture);
                    fadeFrames = 0;
                }
                if (app.GetFader().IsActive())
                    ++fadeFrames;
                else
                    app.Quit();
            };
            scene.onReturn = [&](TestScene&, int id) { returns.push_back(id); };
        });
        builder.setup = [&](ProbedStory& story) {
            story.afterMove = [&](ProbedStory& s, int32_t) {
                pictureShown = pictureShown || s.GetApp()->GetGameStore().String(story::kGameStringPicture) != "";
            };
        };
        RunFromCaller(80);
        EXPECT_EQ(FlowLines(), (std::vector<std::string>{"2_2.txt:3", "2_2.txt:4", "2_2.txt:5"})) << c.name;
        EXPECT_EQ(returns, std::vector<int32_t>{21}) << c.name;
        EXPECT_EQ(sixth, 0) << c.name;
        EXPECT_TRUE(pictureShown) << c.name;
        EXPECT_EQ(pictureAfter, "") << c.name;
        EXPECT_EQ(shownAfter, 0) << c.name;
        EXPECT_EQ(fadeFrames, 19) << c.name;
    }
}

// A replay whose flow runs out without end_replay ends the story: the
// stage and the music are let go, scene 17 comes in under a cross-fade of
// 30 frames (the first in the story's last frame), and the scene stack is
// dropped, so the screen that asked for
// the replay is released without an OnReturn.
TEST_F(FlowReplayTest, AReplayRunningOutEndsTheStory)
{
    constexpr int kEnd = 17;
    AddFlow("2_2.txt", "chart_label 3 1\ncall_scene \"sc\\\\m.txt\"\n");
    AddScript("sc\\m.txt", ".scene\nstart\nbgm 0 \"bgm\\\\b01.ogg\" 100 0 0\nbg \"bg\\\\red.bmp\"\nnop\n");
    folder.WriteSettings({{18, 3}, {19, 1}});
    std::vector<int32_t> returns;
    bool asked = false, callerAlive = true, callerAliveAtEnd = true, musicPlayed = false;
    int32_t fadeFrames = -1;
    struct StoryFrame {
        bool music, fading;
    };
    std::vector<StoryFrame> storyFrames;
    TestSceneRegistration caller(kCaller, [&](TestScene& scene) {
        scene.onMove = [&](TestScene& self) {
            if (asked || self.App().GetSceneControl()->GetCurrentId() != kCaller)
                return;
            asked = true;
            self.App().GetGameStore().Value(story::kGameIntReplay) = 1;
            self.App().GetSceneControl()->CallKeep(21);
        };
        scene.onReturn = [&](TestScene&, int id) { returns.push_back(id); };
        scene.onDestroy = [&](TestScene&) { callerAlive = false; };
    });
    TestSceneRegistration end(kEnd, [&](TestScene& scene) {
        scene.onInit = [&](TestScene&) { callerAliveAtEnd = callerAlive; };
        scene.onMove = [&](TestScene& self) {
            if (fadeFrames < 0)
                fadeFrames = 0;
            if (self.App().GetFader().IsActive())
                ++fadeFrames;
            else
                self.App().Quit();
        };
    });
    builder.setup = [&](ProbedStory& probed) {
        probed.afterMove = [&](ProbedStory& s, int32_t) {
            storyFrames.push_back({s.GetSoundControl()->IsActive(0), s.GetApp()->GetFader().IsActive()});
            musicPlayed = musicPlayed || storyFrames.back().music;
        };
    };
    RunFromCaller(120);
    EXPECT_EQ(FlowLines(), (std::vector<std::string>{"2_2.txt:3", "2_2.txt:4"}));
    const std::vector<std::string> requests = Requests(*harness);
    ASSERT_GE(requests.size(), 3u);
    EXPECT_EQ(requests[1].substr(0, 12), "CallKeep 21@");
    EXPECT_EQ(requests.back().substr(0, 10), "Change 17@");
    EXPECT_TRUE(returns.empty());
    EXPECT_FALSE(callerAliveAtEnd);
    ASSERT_FALSE(storyFrames.empty());
    EXPECT_TRUE(musicPlayed);
    // The story's last frame: the music fading out, the cross-fade begun.
    EXPECT_FALSE(storyFrames.back().music);
    EXPECT_TRUE(storyFrames.back().fading);
    EXPECT_EQ(fadeFrames, 29);
}

// The cross-fade a flow command starts, in frames from the command's frame
// on: a choice 20, the chapter card 30, the event sequence 30 (kept when a
// scene script replaces its sub-scene in the same frame).
TEST_F(FlowReplayTest, FlowCommandsCrossFade)
{
    const struct {
        const char* name;
        std::string body;
        int32_t frames;
    } cases[] = {
        {"choice", "choice \"a.bmp\" \"b.bmp\" \"c.bmp\" \"\" \"\"\nnop\n", 20},
        {"chapter card", "chapter\nnop\n", 30},
        {"event sequence then a scene script", "event\ncall_scene \"sc\\\\s.txt\"\nnop\n", 30},
    };
    // Long enough for the story scene to outlive the fade.
    AddScript("sc\\s.txt", ".scene\nstart\nwait 1000\nnop\n");
    for (const auto& c : cases) {
        std::filesystem::remove(folder / "save/save00.sav");
        AddFlow("0.txt", c.body);
        ran.clear();
        int32_t frames = 0;
        bool ended = false;
        Play(
            {},
            [&](ProbedStory& story) {
                story.afterMove = [&](ProbedStory& s, int32_t frame) {
                    if (frame < 1 || ended)
                        return;
                    if (s.GetApp()->GetFader().IsActive())
                        ++frames;
                    else
                        ended = true;
                };
            },
            {}, 45);
        EXPECT_EQ(frames, c.frames) << c.name;
    }
}
