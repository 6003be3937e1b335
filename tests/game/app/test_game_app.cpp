#include "engine/graphics/CSurface.h"
#include "engine/platform/Display.h"
#include "engine/platform/Icon.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/TextEncoding.h"
#include "engine/platform/TextInput.h"
#include "engine/platform/Time.h"
#include "engine/platform/Window.h"
#include "game/app/CGameSceneControl.h"
#include "game/app/IStoryScene.h"
#include "game/app/VoiceSpeaker.h"
#include "tests/sound/SoundTestSupport.h"
#include "tests/support/GameRun.h"

#include <array>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

int32_t FrameOf(TestScene& scene)
{
    return scene.App().GetHarness()->GetFrame();
}

// Decide and cancel, frame by frame, with the keys and buttons pressed and
// released in turn; Space and Enter count only outside the save/load
// screens (8 to 11), Esc and the buttons everywhere.
TEST(GameApp, DecideAndCancelByInputAndScene)
{
    struct Step {
        int32_t frame;
        const char* what;
        bool keyboard; // Space or Enter: left out on the save/load screens
        // pressed, held, released for decide (d) and cancel (c) in that frame
        std::array<bool, 6> expect;
    };
    // dP dH dR cP cH cR
    const Step steps[] = {
        {2, "space down", true, {1, 1, 0, 0, 0, 0}},
        {3, "space held", true, {0, 1, 0, 0, 0, 0}},
        {4, "space up", true, {0, 0, 1, 0, 0, 0}},
        {5, "enter down", true, {0, 0, 0, 1, 1, 0}},
        {6, "enter up", true, {0, 0, 0, 0, 0, 1}},
        {7, "esc down", false, {0, 0, 0, 1, 1, 0}},
        {8, "esc up", false, {0, 0, 0, 0, 0, 1}},
        {9, "left down", false, {1, 1, 0, 0, 0, 0}},
        {10, "left up", false, {0, 0, 1, 0, 0, 0}},
        {11, "right down", false, {0, 0, 0, 1, 1, 0}},
        {12, "right up", false, {0, 0, 0, 0, 0, 1}},
        {13, "nothing", false, {0, 0, 0, 0, 0, 0}},
    };
    const std::vector<CInputEvent> input = {
        KeyAt(2, VK_SPACE, true),
        KeyAt(4, VK_SPACE, false),
        KeyAt(5, VK_RETURN, true),
        KeyAt(6, VK_RETURN, false),
        KeyAt(7, VK_ESCAPE, true),
        KeyAt(8, VK_ESCAPE, false),
        ButtonAt(9, VK_LBUTTON, true),
        ButtonAt(10, VK_LBUTTON, false),
        ButtonAt(11, VK_RBUTTON, true),
        ButtonAt(12, VK_RBUTTON, false),
    };
    for (const int id : {1, 7, 8, 9, 10, 11, 12}) {
        const bool saveLoad = id >= 8 && id <= 11;
        GameFolder folder;
        std::map<int32_t, std::array<bool, 6>> seen;
        TestSceneRegistration scene(id, [&](TestScene& s) {
            s.onMove = [&](TestScene& t) {
                CGameApp& app = t.App();
                seen[FrameOf(t)] = {app.IsDecidePressed(), app.IsDecideHeld(), app.IsDecideReleased(),
                    app.IsCancelPressed(), app.IsCancelHeld(), app.IsCancelReleased()};
            };
        });
        CGameHarness harness(Frames(13, input));
        ASSERT_EQ(RunGameHeadless(folder, harness, id), 0);
        for (const Step& step : steps) {
            std::array<bool, 6> expect = step.expect;
            if (saveLoad && step.keyboard)
                expect = {};
            EXPECT_EQ(seen[step.frame], expect) << "scene " << id << ", frame " << step.frame << ": " << step.what;
        }
    }
}

// The first run writes every store, the settings with their defaults; the
// three are on disk with what the scenes wrote before the current scene is
// released.
TEST(GameApp, StoresAreSavedBeforeTheCurrentSceneIsReleased)
{
    GameFolder folder;
    struct Seen {
        bool ran = false;
        int32_t game = -1, global = -1;
        std::optional<std::vector<int32_t>> settings;
    } seen;
    auto load = [&](const char* name, int32_t values, int32_t strings) {
        CValueFile store;
        store.SetFileName(folder.EnginePath() + "\\save\\" + name);
        store.SetValueCount(values);
        store.SetStringCount(strings);
        return store.Load() ? store.Value(5) : -1;
    };
    TestSceneRegistration scene(1, [&](TestScene& s) {
        s.onInit = [](TestScene& t) {
            t.App().GetGameStore().Value(5) = 51;
            t.App().GetGlobalStore().Value(5) = 52;
            t.App().GetSettings().Value(30) = 53;
        };
        s.onDestroy = [&](TestScene&) {
            seen.ran = true;
            seen.game = load("save00.sav", 1000, 100);
            seen.global = load("global.sav", 100, 30);
            seen.settings = folder.ReadSettings();
        };
    });
    CGameHarness harness(Frames(3));
    ASSERT_EQ(RunGameHeadless(folder, harness), 0);
    ASSERT_TRUE(seen.ran);
    EXPECT_EQ(seen.game, 51);
    EXPECT_EQ(seen.global, 52);
    ASSERT_TRUE(seen.settings);
    std::vector<int32_t> expect(2000, 0);
    std::copy(std::begin(GameFolder::kDefaultSettings), std::end(GameFolder::kDefaultSettings), expect.begin());
    expect[30] = 53;
    EXPECT_EQ(*seen.settings, expect);
}

// A settings file of another size counts as none: the defaults, the rest 0.
TEST(GameApp, SettingsOfAnotherSizeGiveTheDefaults)
{
    GameFolder folder;
    CValueFile other;
    other.SetFileName(folder.EnginePath() + "\\save\\cfg.sav");
    other.SetValueCount(100);
    other.SetStringCount(100);
    other.Value(2) = 0;
    other.Value(40) = 9;
    std::filesystem::create_directories(folder / "save");
    ASSERT_TRUE(other.Save());
    CGameHarness harness(Frames(2));
    ASSERT_EQ(RunGameHeadless(folder, harness), 0);
    const auto settings = folder.ReadSettings();
    ASSERT_TRUE(settings);
    EXPECT_EQ((std::vector<int32_t>(settings->begin(), settings->begin() + 15)),
        (std::vector<int32_t>(std::begin(GameFolder::kDefaultSettings), std::end(GameFolder::kDefaultSettings))));
    EXPECT_EQ((*settings)[40], 0);
}

// Answers a yes/no box with a fixed answer, as a player would; 0 is a box
// that cannot be shown.
class FixedBox : public platform::IMessageBoxBackend {
public:
    explicit FixedBox(int answer) : m_Previous(platform::SetMessageBoxBackend(this)), m_Answer(answer) {}
    ~FixedBox() override { platform::SetMessageBoxBackend(m_Previous); }
    int Show(HWND, const std::string&, const std::string&, uint32_t) override
    {
        ++shown;
        return m_Answer;
    }
    int shown = 0;

private:
    platform::IMessageBoxBackend* m_Previous;
    int m_Answer;
};

TEST(GameApp, CloseGuard)
{
    struct Case {
        const char* name;
        int32_t confirmations;
        int boxAnswer; // what the player answers; 0: the box cannot show
        bool asked;
        bool closes;
    };
    const Case cases[] = {
        {"confirmations off", 0, IDNO, false, true},
        {"yes", 1, IDYES, true, true},
        {"no", 1, IDNO, true, false},
        {"box that cannot show", 1, 0, true, true},
    };
    for (const Case& c : cases) {
        GameFolder folder;
        folder.WriteSettings({{2, c.confirmations}});
        FixedBox box(c.boxAnswer);
        int32_t lastMove = 0;
        TestSceneRegistration scene(1, [&](TestScene& s) { s.onMove = [&](TestScene& t) { lastMove = FrameOf(t); }; });
        CGameHarness harness(Frames(10, {WindowEventAt(4, CInputEvent::Kind::Close)}));
        ASSERT_EQ(RunGameHeadless(folder, harness), 0) << c.name;
        EXPECT_EQ(box.shown, c.asked ? 1 : 0) << c.name;
        ASSERT_EQ(harness.GetQuestions().size(), c.asked ? 1u : 0u) << c.name;
        if (c.asked) {
            const CGameHarness::QuestionRecord& q = harness.GetQuestions()[0];
            EXPECT_EQ(platform::Cp932ToUtf8(q.text), "ゲームを終了します。\nよろしいですか？") << c.name;
            EXPECT_EQ(platform::Cp932ToUtf8(q.caption), "終了確認") << c.name;
            EXPECT_EQ(q.style, MB_YESNO | MB_ICONINFORMATION) << c.name;
            EXPECT_EQ(q.answer, c.boxAnswer) << c.name;
            EXPECT_EQ(q.frame, 4) << c.name;
        }
        EXPECT_EQ(harness.GetEnd(), c.closes ? "closed" : "frames") << c.name;
        // The frame the window closes in ends in the pump, before its wait.
        EXPECT_EQ(harness.GetFramesRun(), c.closes ? 3 : 10) << c.name;
        EXPECT_EQ(lastMove, c.closes ? 3 : 10) << c.name;
    }
}

// Records the story sound control's group volumes at every call.
class RecordingStory : public IStoryScene, public IStorySoundControl {
public:
    void BuildParts() override { ++built; }
    IStorySoundControl* GetSoundControl() override { return this; }
    void SetBgmVolume(int32_t percent) override { calls.push_back({'b', percent}); }
    void SetSeVolume(int32_t percent) override { calls.push_back({'s', percent}); }
    void SetVoiceVolume(int32_t percent) override { calls.push_back({'v', percent}); }

    int built = 0;
    std::vector<std::pair<char, int32_t>> calls;
};

class RecordingBuilder : public CGameBuilder {
public:
    IStoryScene* CreateStoryScene(CGameApp&) override
    {
        story = new RecordingStory;
        return story;
    }
    RecordingStory* story = nullptr; // owned by the application
};

// Each channel's level is sent only when its settings entry changed since
// it was last applied; the story's group volumes on every call.
TEST(GameApp, ApplySettingsSendsChangedVolumesOnly)
{
    const AudioDriver audio("disk", "/dev/null");
    GameFolder folder;
    folder.AddSystemSounds();
    folder.AddSound("se\\tone.ogg", 200);
    std::vector<std::vector<int32_t>> levels;
    std::vector<std::vector<std::pair<char, int32_t>>> storyCalls;
    RecordingBuilder builder;
    TestSceneRegistration scene(1, [&](TestScene& s) {
        s.onInit = [&](TestScene& t) {
            CGameApp& app = t.App();
            auto snapshot = [&] {
                std::vector<int32_t> now;
                for (int32_t i = 0; i < CGameApp::kChannelCount; ++i)
                    now.push_back(app.GetChannel(i)->GetVolumeLevel());
                levels.push_back(now);
                storyCalls.push_back(builder.story->calls);
                builder.story->calls.clear();
            };
            for (int32_t i = 0; i < CGameApp::kChannelCount; ++i) {
                if (i < 6 || i > 8) {
                    ASSERT_TRUE(app.GetChannel(i)->Load("se\\tone.ogg")) << i;
                }
                app.GetChannel(i)->SetVolumeLevel(500);
            }
            builder.story->calls.clear();
            app.ApplySettings(); // nothing changed since the loop's start
            snapshot();
            app.GetSettings().Value(6) = 30;
            app.GetSettings().Value(8) = 70;
            app.ApplySettings();
            snapshot();
            app.GetSettings().Value(7) = 100; // as it was
            app.GetChannel(3)->SetVolumeLevel(250);
            app.ApplySettings();
            snapshot();
        };
    });
    CGameHarness harness(Frames(2));
    ASSERT_EQ(RunGameHeadless(folder, harness, 1, nullptr, &builder), 0);
    ASSERT_EQ(levels.size(), 3u);
    const std::vector<int32_t> unchanged(12, 500);
    EXPECT_EQ(levels[0], unchanged);
    const std::vector<int32_t> second = {300, 300, 300, 500, 500, 500, 500, 500, 500, 700, 700, 700};
    EXPECT_EQ(levels[1], second);
    std::vector<int32_t> third = second;
    third[3] = 250;
    EXPECT_EQ(levels[2], third);
    using Calls = std::vector<std::pair<char, int32_t>>;
    EXPECT_EQ(storyCalls[0], (Calls{{'b', 80}, {'s', 100}, {'v', 100}}));
    EXPECT_EQ(storyCalls[1], (Calls{{'b', 30}, {'s', 100}, {'v', 70}}));
    EXPECT_EQ(storyCalls[2], (Calls{{'b', 30}, {'s', 100}, {'v', 70}}));
}

// Loads a sound into every channel the application left empty and sets
// every channel to one level, as the application hands itself to the
// builder: before the frame loop's first ApplySettings.
class PreloadingBuilder : public CGameBuilder {
public:
    ISceneFactory* CreateSceneFactory(CGameApp& app) override
    {
        for (int32_t i = 0; i < CGameApp::kChannelCount; ++i) {
            CSoundChannel* channel = app.GetChannel(i);
            loaded.push_back(channel->IsLoaded());
            if (!channel->IsLoaded())
                channel->Load("se\\tone.ogg");
            channel->SetVolumeLevel(500);
        }
        return CGameBuilder::CreateSceneFactory(app);
    }
    std::vector<bool> loaded;
};

// The system sounds are loaded on 7, 6 and 8 (a missing one leaves its
// channel empty), and the first ApplySettings sets every channel's level,
// also where the entry holds its default.
TEST(GameApp, SystemSoundsAndFirstLevels)
{
    const AudioDriver audio("disk", "/dev/null");
    GameFolder folder;
    folder.AddSound("se\\se_233.ogg", 200);
    folder.AddSound("se\\se_234.ogg", 200);
    folder.AddSound("se\\tone.ogg", 200);
    folder.WriteSettings({{7, 40}});
    PreloadingBuilder builder;
    std::vector<int32_t> levels;
    TestSceneRegistration scene(1, [&](TestScene& s) {
        s.onInit = [&](TestScene& t) {
            for (int32_t i = 0; i < CGameApp::kChannelCount; ++i) {
                ASSERT_TRUE(t.App().GetChannel(i)->IsLoaded()) << i;
                levels.push_back(t.App().GetChannel(i)->GetVolumeLevel());
            }
            EXPECT_EQ(t.App().GetChannel(12), nullptr);
            EXPECT_EQ(t.App().GetChannel(-1), nullptr);
        };
    });
    CGameHarness harness(Frames(2));
    ASSERT_EQ(RunGameHeadless(folder, harness, 1, nullptr, &builder), 0);
    std::vector<bool> expect(12, false);
    expect[6] = expect[7] = true;
    EXPECT_EQ(builder.loaded, expect);
    // BGM 80 and voice 100 are the defaults, sound effects 40.
    EXPECT_EQ(levels, (std::vector<int32_t>{800, 800, 800, 400, 400, 400, 400, 400, 400, 1000, 1000, 1000}));
}

// Entry 0 picks the screen mode at start; a depth the display refuses
// opens the window and entry 0 then reads 0. The maximise box stores the
// full-screen depth, leaving full screen stores 0.
TEST(GameApp, ScreenModeFromAndIntoEntry0)
{
    struct Case {
        const char* name;
        int32_t stored;
        int32_t refused; // a depth the display refuses, 0: none
        int32_t atStart; // entry 0 and the full-screen depth once running
    };
    const Case cases[] = {
        {"window", 0, 0, 0},
        {"16 bits", 16, 0, 16},
        {"24 refused", 24, 24, 0},
        {"32 refused, 24 not", 32, 32, 0},
    };
    for (const Case& c : cases) {
        GameFolder folder;
        folder.WriteSettings({{0, c.stored}});
        if (c.refused)
            platform::RefuseDisplayDepth(c.refused, true);
        int32_t entry = -1, depth = -1;
        TestSceneRegistration scene(1, [&](TestScene& s) {
            s.onInit = [&](TestScene& t) {
                entry = t.App().GetSettings().Value(0);
                depth = t.App().GetFullScreenDepth();
            };
        });
        CGameHarness harness(Frames(2));
        const int status = RunGameHeadless(folder, harness);
        if (c.refused)
            platform::RefuseDisplayDepth(c.refused, false);
        ASSERT_EQ(status, 0) << c.name;
        EXPECT_EQ(entry, c.atStart) << c.name;
        EXPECT_EQ(depth, c.atStart) << c.name;
        const auto settings = folder.ReadSettings();
        ASSERT_TRUE(settings) << c.name;
        EXPECT_EQ((*settings)[0], c.atStart) << c.name;
    }

    GameFolder folder;
    std::map<int32_t, int32_t> entry;
    TestSceneRegistration scene(
        1, [&](TestScene& s) { s.onMove = [&](TestScene& t) { entry[FrameOf(t)] = t.App().GetSettings().Value(0); }; });
    CGameHarness harness(
        Frames(8, {WindowEventAt(3, CInputEvent::Kind::Maximize), WindowEventAt(6, CInputEvent::Kind::Minimize)}));
    ASSERT_EQ(RunGameHeadless(folder, harness), 0);
    EXPECT_EQ(entry[2], 0);
    EXPECT_EQ(entry[4], 32);
    EXPECT_EQ(entry[7], 0);
    const auto settings = folder.ReadSettings();
    ASSERT_TRUE(settings);
    EXPECT_EQ((*settings)[0], 0);

    // A run that ends in full screen keeps it for the next start: the
    // window leaves full screen only once the application is gone, and
    // that last notice finds no application to write into.
    GameFolder fullScreen;
    CGameHarness second(Frames(5, {WindowEventAt(3, CInputEvent::Kind::Maximize)}));
    ASSERT_EQ(RunGameHeadless(fullScreen, second), 0);
    const auto kept = fullScreen.ReadSettings();
    ASSERT_TRUE(kept);
    EXPECT_EQ((*kept)[0], 32);
}

// While the window is inactive no scene moves or draws, but messages are
// pumped (a close still closes) and every frame waits.
TEST(GameApp, InactiveWindowNeitherMovesNorDraws)
{
    GameFolder folder;
    folder.WriteSettings({{2, 0}});
    std::vector<int32_t> moved, drawn;
    TestSceneRegistration scene(1, [&](TestScene& s) {
        s.onMove = [&](TestScene& t) { moved.push_back(FrameOf(t)); };
        s.onDraw = [&](TestScene& t) { drawn.push_back(FrameOf(t)); };
    });
    CGameHarness harness(Frames(20,
        {WindowEventAt(3, CInputEvent::Kind::FocusLost), WindowEventAt(6, CInputEvent::Kind::FocusGained),
            WindowEventAt(8, CInputEvent::Kind::FocusLost), WindowEventAt(11, CInputEvent::Kind::Close)}));
    ASSERT_EQ(RunGameHeadless(folder, harness), 0);
    const std::vector<int32_t> active = {1, 2, 6, 7};
    EXPECT_EQ(moved, active);
    EXPECT_EQ(drawn, active);
    EXPECT_EQ(harness.GetEnd(), "closed");
    EXPECT_EQ(harness.GetFramesRun(), 10);
}

// A presentation that fails (the desktop's depth changed under the back
// buffer) makes the scene Lost, then Restore, and the next frames present.
TEST(GameApp, FailedPresentationLosesAndRestores)
{
    GameFolder folder;
    const int32_t depth = platform::GetDesktopDepth();
    std::vector<std::string> calls;
    TestSceneRegistration scene(1, [&](TestScene& s) {
        s.onMove = [&](TestScene& t) {
            if (FrameOf(t) == 3)
                platform::SetDesktopDepth(16);
        };
        s.onDraw = [&](TestScene& t) {
            t.App().GetFader().GetDrawSurface()->Fill(0x00FF00, RECT{0, 0, 10, 10});
            calls.push_back("Draw " + std::to_string(FrameOf(t)));
        };
        s.onLost = [&](TestScene& t) { calls.push_back("Lost " + std::to_string(FrameOf(t))); };
        s.onRestore = [&](TestScene& t) { calls.push_back("Restore " + std::to_string(FrameOf(t))); };
    });
    CGameHarness harness(Frames(5));
    const int status = RunGameHeadless(folder, harness);
    platform::SetDesktopDepth(depth);
    ASSERT_EQ(status, 0);
    const std::vector<std::string> expect = {"Draw 1", "Draw 2", "Draw 3", "Lost 3", "Restore 3", "Draw 4", "Draw 5"};
    EXPECT_EQ(calls, expect);
}

// Key presses close an open input method, but not on the save/load
// screens, where a text is typed.
TEST(GameApp, KeyPressClosesTheInputMethodOutsideSaveLoad)
{
    for (const int id : {1, 10}) {
        GameFolder folder;
        std::map<int32_t, bool> open;
        TestSceneRegistration scene(id, [&](TestScene& s) {
            s.onMove = [&](TestScene& t) {
                const HWND hwnd = t.App().GetHWnd();
                HIMC himc = platform::ImmGetContext(hwnd);
                open[FrameOf(t)] = platform::ImmGetOpenStatus(himc);
                if (FrameOf(t) == 2)
                    platform::ImmSetOpenStatus(himc, true);
                platform::ImmReleaseContext(hwnd, himc);
            };
        });
        CGameHarness harness(Frames(6, {KeyAt(4, 'A', true), KeyAt(5, 'A', false)}));
        ASSERT_EQ(RunGameHeadless(folder, harness, id), 0);
        EXPECT_FALSE(open[1]) << "closed when the window is made";
        EXPECT_TRUE(open[3]) << id;
        EXPECT_EQ(open[4], id == 10) << id;
        EXPECT_EQ(open[6], id == 10) << id;
    }
}

// The per-speaker voice volume: the speaker from the file name, entry 8
// scaled by the speaker's entry, truncated.
TEST(GameApp, VoiceSpeakerAndVolume)
{
    struct Case {
        const char* file;
        int32_t speaker;
    };
    const Case cases[] = {
        {"atu0001.ogg", 0},
        {"kon0001.ogg", 1},
        {"voice\\kon0001.ogg", 1},
        {"ser", 2},
        {"voice\\rui", 3},
        {"rui0001.ogg", 3},
        {"voice\\ko", -1},
        {"voice\\", -1},
        {"Kon0001.ogg", -1},
        {"voice\\Kon0001.ogg", -1},
        {"VOICE\\kon0001.ogg", -1},
        {"bgm\\kon.ogg", -1},
        {"ko", -1},
        {"", -1},
        {"xkon0001.ogg", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetVoiceSpeakerIndex(c.file), c.speaker) << c.file;

    GameFolder folder;
    folder.WriteSettings({{8, 90}, {9, 10}, {10, 20}, {11, 55}, {12, 0}});
    std::vector<int32_t> volumes;
    TestSceneRegistration scene(1, [&](TestScene& s) {
        s.onInit = [&](TestScene& t) {
            for (const char* file : {"ser0001.ogg", "voice\\ser0001.ogg", "atu1.ogg", "kon1.ogg", "rui1.ogg", "x.ogg"})
                volumes.push_back(t.App().GetVoiceVolume(file));
        };
    });
    CGameHarness harness(Frames(1));
    ASSERT_EQ(RunGameHeadless(folder, harness), 0);
    EXPECT_EQ(volumes, (std::vector<int32_t>{49, 49, 9, 18, 0, 90}));
}

// The story scene is built once with its parts, and the factory hands out
// that one object for 21.
TEST(GameApp, StorySceneIsBuiltOnceAndKept)
{
    GameFolder folder;
    RecordingBuilder builder;
    int built = 0;
    bool kept = false;
    TestSceneRegistration scene(1, [&](TestScene& s) {
        s.onInit = [&](TestScene& t) {
            built = builder.story->built;
            kept = t.App().GetAdvScene() == builder.story;
        };
        s.onMove = [&](TestScene& t) {
            if (FrameOf(t) == 2)
                t.App().GetSceneControl()->CallKeep(21);
        };
    });
    CGameHarness harness(Frames(4));
    ASSERT_EQ(RunGameHeadless(folder, harness, 1, nullptr, &builder), 0);
    EXPECT_EQ(built, 1);
    EXPECT_TRUE(kept);
    EXPECT_EQ(SceneIds(harness), (std::vector<int>{1, 21}));
    EXPECT_EQ(Requests(harness), (std::vector<std::string>{"Change 1@1", "CallKeep 21@2"}));
}

} // namespace

namespace {

// A fixed date holds for the whole run and only for it; the frame clock
// moves by the frame waits alone, 16 or 17 ms a frame.
TEST(GameRun, FixedDateAndFrameClock)
{
    GameFolder folder;
    platform::LocalDateTime seen{};
    std::vector<uint32_t> clock;
    TestSceneRegistration scene(1, [&](TestScene& s) {
        s.onMove = [&](TestScene&) {
            platform::GetLocalDateTime(seen);
            clock.push_back(platform::TimeGetTime());
        };
    });
    CGameHarness harness(Frames(7));
    ASSERT_EQ(RunGameHeadless(folder, harness, 1,
                  [](CGameRunOptions& o) {
                      o.fixedDate = true;
                      o.date = platform::LocalDateTime{2024, 2, 29, 23, 59, 58};
                  }),
        0);
    EXPECT_EQ(seen.year, 2024);
    EXPECT_EQ(seen.month, 2);
    EXPECT_EQ(seen.day, 29);
    EXPECT_EQ(seen.hour, 23);
    EXPECT_EQ(seen.minute, 59);
    EXPECT_EQ(seen.second, 58);
    ASSERT_EQ(clock.size(), 7u);
    uint32_t total = 0;
    for (size_t i = 1; i < clock.size(); ++i) {
        const uint32_t step = clock[i] - clock[i - 1];
        EXPECT_TRUE(step == 16 || step == 17) << i << ": " << step;
        total += step;
    }
    // Six frames of 1/60 s, the ms rounded from where the timer stands.
    EXPECT_GE(total, 99u);
    EXPECT_LE(total, 101u);

    platform::LocalDateTime now{};
    ASSERT_TRUE(platform::GetLocalDateTime(now));
    EXPECT_FALSE(now.year == 2024 && now.month == 2 && now.day == 29 && now.hour == 23 && now.minute == 59);
}

// The run's answer decides its questions and, once the run is over, the
// box the test had installed answers again.
TEST(GameRun, AnswerPutsBackTheBoxInstalledBefore)
{
    GameFolder folder;
    FixedBox box(IDNO);
    CHarnessOptions options = Frames(6, {WindowEventAt(3, CInputEvent::Kind::Close)});
    options.answer = IDYES;
    CGameHarness harness(options);
    ASSERT_EQ(RunGameHeadless(folder, harness), 0);
    ASSERT_EQ(harness.GetQuestions().size(), 1u);
    EXPECT_EQ(harness.GetQuestions()[0].answer, IDYES);
    EXPECT_EQ(harness.GetEnd(), "closed");
    EXPECT_EQ(box.shown, 0);
    EXPECT_EQ(platform::MessageBox(nullptr, "?", "?", MB_YESNO), IDNO);
    EXPECT_EQ(box.shown, 1);
}

} // namespace

namespace {

// The game window: the framework's style with the maximise box (the
// full-screen switch), and the game's own icon.
TEST(GameWindow, StyleAndIcon)
{
    GameFolder folder;
    uint32_t style = 0;
    std::string icon;
    int32_t width = 0, height = 0;
    TestSceneRegistration scene(1, [&](TestScene& s) {
        s.onInit = [&](TestScene& t) {
            style = platform::GetWindowStyle(t.App().GetHWnd());
            icon = platform::GetWindowIconName(t.App().GetHWnd());
            t.App().GetClientSize(width, height);
        };
    });
    CGameHarness harness(Frames(1));
    ASSERT_EQ(RunGameHeadless(folder, harness), 0);
    const uint32_t expect = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    EXPECT_EQ(style & expect, expect);
    EXPECT_EQ(icon, "ID_ICON");
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
}

} // namespace
