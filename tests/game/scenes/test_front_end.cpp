#include "engine/framework/IDirectDrawDisplay.h"
#include "engine/pixel/CRuleMask.h"
#include "engine/platform/Audio.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/Gdi.h"
#include "engine/sound/CDirectSound.h"
#include "engine/sound/CDirectSoundManager.h"
#include "game/app/CGameSceneControl.h"
#include "game/scenes/CMovieScene.h"
#include "game/scenes/CTitleScene.h"
#include "tests/game/scenes/FrontEndFixture.h"
#include "tests/sound/SoundTestSupport.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace front_test;
using dialog_test::Hex;
using dialog_test::Near;

namespace {

std::vector<CFrameRef> Shots(std::initializer_list<std::pair<int, int32_t>> at)
{
    std::vector<CFrameRef> out;
    for (const auto& [id, n] : at)
        out.push_back(After(id, n));
    return out;
}

// Frames each scene was current, in order, with its id: the last one to the
// end of the run.
std::vector<std::pair<int, int32_t>> Lengths(const FrontEndRun& run)
{
    std::vector<std::pair<int, int32_t>> out;
    const auto& scenes = run.harness->GetScenes();
    for (size_t i = 0; i + 1 < scenes.size(); ++i)
        out.emplace_back(scenes[i].id, scenes[i + 1].frame - scenes[i].frame);
    return out;
}

// Still 2 waits for input however long; the stills then run 1, 2, 1, 4, 1,
// 3, 1, 6, each for the time its fades and holds give, each showing its
// colour, and a 70-frame fade leads from black into the intro, which then
// brings in its logo and footer and starts the prompt by itself.
TEST(FrontEnd, StartupRunsTheStillsInOrder)
{
    FrontEndRun run;
    std::vector<CInputEvent> input;
    Click(input, 2, 600);
    CHarnessOptions options = Frames(1500, input);
    options.screenshotAt =
        Shots({{2, 599}, {4, 200}, {3, 100}, {6, 35}, {6, 75}, {6, 78}, {6, 110}, {6, 138}, {6, 143}});
    ASSERT_EQ(run.Run(options), 0);

    const std::vector<int> order = {1, 2, 1, 4, 1, 3, 1, 6};
    std::vector<int> ids = SceneIds(*run.harness);
    ASSERT_GE(ids.size(), order.size());
    ids.resize(order.size());
    EXPECT_EQ(ids, order);
    // Still 2: until the click, then 60 frames of fade, then its return;
    // still 4: 40 steps in, 290 held, 30 out, 20 black; still 3: a 40-frame
    // fade in, 190 held, 40 out.
    const auto lengths = Lengths(run);
    ASSERT_GE(lengths.size(), 7u);
    EXPECT_NEAR(lengths[1].second, 600 + 63, 1);
    EXPECT_NEAR(lengths[3].second, 383, 1);
    EXPECT_NEAR(lengths[5].second, 273, 1);
    for (const size_t i : {0, 2, 4, 6})
        EXPECT_LE(lengths[i].second, 1) << "the sequencer is current in passing only, entry " << i;
    EXPECT_EQ(run.RequestFrame("Change", 6) + 1, run.SceneFrame(6));

    const int32_t s2 = run.SceneFrame(2), s4 = run.SceneFrame(4), s3 = run.SceneFrame(3), s6 = run.SceneFrame(6);
    EXPECT_EQ(run.Pixel(s2 + 599, 400, 300), kStill2);
    EXPECT_EQ(run.Pixel(s4 + 200, 400, 300), kStill4);
    EXPECT_EQ(run.Pixel(s3 + 100, 400, 300), kStill3);
    // Half-way through the 70-frame fade the band shows at half from black.
    const uint32_t half = run.Pixel(s6 + 35, kBandX, kBandY);
    EXPECT_TRUE(Near(half, Over(0, kBand, 128), 6)) << Hex(half);
    EXPECT_EQ(run.Pixel(s6 + 75, kBandX, kBandY), kBand);
    // The intro on its own: 10 frames after that fade, a 60-frame fade brings
    // logo and footer in; the prompt blinks only once it is over.
    constexpr int32_t logoX = kLogoX + 10, logoY = kLogoY + 10;
    constexpr int32_t promptX = kPromptX + kPromptW / 2, promptY = kPromptY + kPromptH / 2;
    EXPECT_EQ(run.Pixel(s6 + 78, logoX, logoY), kBand);
    EXPECT_EQ(run.Pixel(s6 + 78, 400, kFooterY + 10), kBand);
    const uint32_t logoHalf = run.Pixel(s6 + 110, logoX, logoY);
    EXPECT_TRUE(Near(logoHalf, Over(kBand, kLogo, 128), 6)) << Hex(logoHalf);
    const uint32_t footerHalf = run.Pixel(s6 + 110, 400, kFooterY + 10);
    EXPECT_TRUE(Near(footerHalf, Over(kBand, kFooter, 128), 6)) << Hex(footerHalf);
    EXPECT_TRUE(Near(run.Pixel(s6 + 138, logoX, logoY), kLogo, 4)) << Hex(run.Pixel(s6 + 138, logoX, logoY));
    for (const int32_t n : {78, 110, 138})
        EXPECT_EQ(run.Pixel(s6 + n, promptX, promptY), kBand) << "no blink at S6+" << n;
    // Two or three steps of 12 into the first blink.
    const uint32_t blink = run.Pixel(s6 + 143, promptX, promptY);
    EXPECT_TRUE(Near(blink, Over(kBand, kPrompt, 36), 6)) << Hex(blink);
    run.Keep(s2 + 599, "31-still-2.png");
    run.Keep(s4 + 200, "31-still-4.png");
    run.Keep(s3 + 100, "31-still-3.png");
}

// A click ends still 4 only in its hold, still 3 only once its fade-in is
// over; earlier clicks change nothing.
TEST(FrontEnd, StillsTakeAClickOnlyWhenTheyHold)
{
    struct Case {
        const char* name;
        int still;
        int32_t at;
        int32_t length;
    };
    const Case cases[] = {
        {"still 4 in its fade-in", 4, 20, 383},
        {"still 4 in its hold", 4, 100, 152},
        {"still 3 in its fade-in", 3, 20, 273},
        {"still 3 in its hold", 3, 100, 142},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrontEndRun run;
        std::vector<CInputEvent> input;
        Click(input, 2, 40);
        Click(input, c.still, c.at);
        ASSERT_EQ(run.Run(Frames(900, input)), 0);
        const int32_t start = run.SceneFrame(c.still);
        ASSERT_GT(start, 0);
        EXPECT_NEAR(run.SceneFrame(1, c.still == 4 ? 2 : 3) - start, c.length, 1);
    }
}

// The prompt's alpha frame by frame from the first frame it blinks: up by
// 12 to 256, held 60 frames, down by 12 to 0, held 30, again.
std::vector<int32_t> BlinkModel(int32_t frames)
{
    std::vector<int32_t> out;
    int32_t alpha = 0, state = 0, wait = 0;
    while (int32_t(out.size()) < frames) {
        if (state == 0 && (alpha += 12) >= 256) {
            alpha = 256, state = 1, wait = 60;
        } else if (state == 1 && --wait <= 0) {
            state = 2;
        } else if (state == 2 && (alpha -= 12) <= 0) {
            alpha = 0, state = 3, wait = 30;
        } else if (state == 3 && --wait <= 0) {
            state = 0;
        }
        out.push_back(alpha);
    }
    return out;
}

// A click in the intro's fades shows logo and footer at once and goes to
// the prompt; a second click leaves for the menu. Cancel skips the same
// way but never leaves the prompt.
TEST(FrontEnd, IntroSkipsToThePromptAndOnlyDecideLeaves)
{
    struct Case {
        const char* name;
        int button;
        bool leaves;
    };
    const Case cases[] = {{"decide", VK_LBUTTON, true}, {"cancel", VK_RBUTTON, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrontEndRun run;
        std::vector<CInputEvent> input;
        ThroughStartup(input);
        Click(input, 6, 20, 400, 300, c.button);
        Click(input, 6, 100, 400, 300, c.button);
        CHarnessOptions options = Frames(700, input);
        options.screenshotAt = Shots({{6, 19}, {6, 22}});
        ASSERT_EQ(run.Run(options), 0);
        const int32_t s6 = run.SceneFrame(6);
        ASSERT_GT(s6, 0);
        EXPECT_FALSE(Near(run.Pixel(s6 + 19, kLogoX + 10, kLogoY + 10), kLogo, 8));
        EXPECT_TRUE(Near(run.Pixel(s6 + 22, kLogoX + 10, kLogoY + 10), kLogo));
        EXPECT_EQ(run.Pixel(s6 + 22, 400, kFooterY + 10), kFooter);
        EXPECT_EQ(run.RequestFrame("Change", 7), c.leaves ? s6 + 100 : 0);
        EXPECT_EQ(run.SceneFrame(7) != 0, c.leaves);
    }
}

// The prompt blinks by the rule, read at its middle over the band.
TEST(FrontEnd, IntroPromptBlinks)
{
    FrontEndRun run;
    std::vector<CInputEvent> input;
    ThroughStartup(input);
    Click(input, 6, 20);
    constexpr int32_t kFirst = 21, kCount = 200;
    // The start-up takes under 400 frames with the clicks.
    CHarnessOptions options = Frames(400 + kFirst + kCount, input);
    for (int32_t n = kFirst - 1; n < kFirst + kCount; ++n)
        options.screenshotAt.push_back(After(6, n));
    ASSERT_EQ(run.Run(options), 0);
    const int32_t s6 = run.SceneFrame(6);
    ASSERT_GT(s6, 0);
    constexpr int32_t x = kPromptX + kPromptW / 2, y = kPromptY + kPromptH / 2;
    EXPECT_EQ(run.Pixel(s6 + kFirst - 1, x, y), kBand);
    const std::vector<int32_t> model = BlinkModel(kCount);
    for (int32_t k = 0; k < kCount; ++k) {
        const uint32_t seen = run.Pixel(s6 + kFirst + k, x, y);
        ASSERT_TRUE(Near(seen, Over(kBand, kPrompt, model[k]), 2))
            << "blink frame " << k << ": " << Hex(seen) << ", alpha " << model[k];
    }
    run.Keep(s6 + kFirst + 30, "31-intro.png");
}

// Decide at the prompt wipes to the menu through the rule image over 30
// frames at softness 140: half-way the menu shows left of the ramp's middle
// and the intro right of it.
TEST(FrontEnd, IntroLeavesThroughTheRuleWipe)
{
    FrontEndRun run;
    std::vector<CInputEvent> input;
    ThroughStartup(input);
    Click(input, 6, 20);
    Click(input, 6, 100);
    CHarnessOptions options = Frames(700, input);
    options.screenshotAt = Shots({{7, 14}, {7, 31}});
    ASSERT_EQ(run.Run(options), 0);
    const int32_t s7 = run.SceneFrame(7);
    ASSERT_GT(s7, 0);
    EXPECT_EQ(TransitionRuleMask.GetSoftness(), 140);
    // The soft edge spans a good part of the ramp: the points stand a
    // quarter of the width off its middle.
    const uint32_t left = run.Pixel(s7 + 14, 200, kBandY), right = run.Pixel(s7 + 14, 700, kBandY);
    const uint32_t middle = run.Pixel(s7 + 14, 400, kBandY);
    EXPECT_FALSE(Near(middle, kBand, 8) || Near(middle, Darkened(kBand), 8)) << Hex(middle);
    EXPECT_TRUE(Near(left, Darkened(kBand), 4)) << Hex(left);
    EXPECT_TRUE(Near(right, kBand, 4)) << Hex(right);
    const uint32_t after = run.Pixel(s7 + 31, 700, kBandY);
    EXPECT_TRUE(Near(after, Darkened(kBand), 4)) << Hex(after);
}

// Through the start-up and the intro to the menu (scene 7).
void ToMenu(std::vector<CInputEvent>& input)
{
    ThroughStartup(input);
    Click(input, 6, 20);
    Click(input, 6, 100);
}

// The buttons take no click until all have faded in (22 frames); then new
// game clears the game store, fades over 60 frames into scene 18, which
// changes to the story.
TEST(FrontEnd, MenuNewGameOnceTheButtonsHaveFadedIn)
{
    struct Case {
        int32_t at;
        bool starts;
    };
    const Case cases[] = {{10, false}, {20, false}, {24, true}, {40, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        FrontEndRun run;
        run.folder.WriteStore("save\\save00.sav", 1000, 100, {{5, 42}});
        std::vector<CInputEvent> input;
        ToMenu(input);
        Click(input, 7, c.at, kNewGame.MiddleX(), kNewGame.MiddleY());
        ASSERT_EQ(run.Run(Frames(800, input)), 0);
        const int32_t s7 = run.SceneFrame(7);
        ASSERT_GT(s7, 0);
        const int32_t change18 = run.RequestFrame("Change", 18);
        CValueFile store;
        store.SetFileName(run.folder.EnginePath() + "\\save\\save00.sav");
        store.SetValueCount(1000);
        store.SetStringCount(100);
        ASSERT_TRUE(store.Load());
        if (!c.starts) {
            EXPECT_EQ(change18, 0);
            EXPECT_EQ(store.Value(5), 42);
            continue;
        }
        // Pressed at once, clicked 5 frames later.
        EXPECT_NEAR(change18, s7 + c.at + 5, 1);
        EXPECT_NEAR(run.RequestFrame("Change", 21) - change18, 60, 1);
        EXPECT_EQ(store.Value(5), 0);
    }
}

// A test scene in place of a menu screen: black, back after 40 frames.
struct MenuScreen {
    explicit MenuScreen(int id)
        : registration(id, [](TestScene& s) {
              s.onInit = [](TestScene& t) { t.App().GetFader().GetDrawSurface()->FillAll(0); };
              s.onMove = [frames = 0](TestScene& t) mutable {
                  if (++frames == 40)
                      t.App().GetSceneControl()->Return();
              };
          })
    {
    }
    TestSceneRegistration registration;
};

// Load and settings call their screens under a 20-frame fade; coming back
// makes the menu anew, its buttons fading in again.
TEST(FrontEnd, MenuCallsItsScreensAndFadesInAgainOnReturn)
{
    struct Case {
        const char* name;
        const Button& button;
        int id;
    };
    const Case cases[] = {{"load", kLoad, 8}, {"settings", kSettings, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrontEndRun run;
        MenuScreen screen(c.id);
        std::vector<CInputEvent> input;
        ToMenu(input);
        Click(input, 7, 40, c.button.MiddleX(), c.button.MiddleY());
        input.push_back(MoveAt(After(c.id, 1), 0, 0));
        CHarnessOptions options = Frames(900, input);
        for (int32_t n = 1; n <= 30; ++n)
            options.screenshotAt.push_back(After(c.id, n));
        options.screenshotAt.push_back(After(7, 3));
        options.screenshotAt.push_back(After(7, 30));
        ASSERT_EQ(run.Run(options), 0);
        const int32_t call = run.RequestFrame("Call", c.id);
        ASSERT_GT(call, 0);
        EXPECT_EQ(run.RequestFrame("Return", c.id), run.SceneFrame(c.id) + 39);
        // After the start-up and the intro; a named click is given again each
        // time its scene comes back, so the menu calls the screen once more.
        std::vector<int> ids = SceneIds(*run.harness);
        ASSERT_GE(ids.size(), 11u);
        EXPECT_EQ(std::vector<int>(ids.begin() + 8, ids.begin() + 11), (std::vector<int>{7, c.id, 7}));

        // The 20-frame fade from the menu to the screen's black.
        const int32_t s = run.SceneFrame(c.id);
        const uint32_t menuBand = Darkened(kBand);
        const uint32_t half = run.Pixel(s + 9, kBandX, kBandY);
        EXPECT_TRUE(Near(half, Over(menuBand, 0, 128), 4)) << Hex(half);
        EXPECT_EQ(run.Pixel(s + 22, kBandX, kBandY), 0u);

        // Back in the menu the buttons start from alpha 0 again.
        const int32_t back = run.SceneFrame(7, 1);
        ASSERT_GT(back, 0);
        const int32_t x = c.button.MiddleX(), y = c.button.MiddleY();
        const uint32_t early = run.Pixel(back + 3, x, y), late = run.Pixel(back + 30, x, y);
        EXPECT_FALSE(Near(early, c.button.looks[0], 20)) << Hex(early);
        EXPECT_TRUE(Near(late, c.button.looks[0])) << Hex(late);
        if (c.id == 8)
            run.Keep(back + 30, "31-menu.png");
    }
}

// The quit entry asks the quit question: yes ends the game (exit 0, the
// settings saved with their defaults); no keeps the menu, whose buttons take
// a click again; with confirmations off it quits at once.
TEST(FrontEnd, MenuQuitAsksFirst)
{
    using namespace dialog_test;
    struct Case {
        const char* name;
        bool confirmations;
        int32_t answerX; // 0: none
        bool quits;
    };
    const Case cases[] = {
        {"yes", true, kYesMiddleX, true},
        {"no", true, kNoMiddleX, false},
        {"confirmations off", false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrontEndRun run;
        if (!c.confirmations)
            run.folder.WriteSettings({{2, 0}});
        std::vector<CInputEvent> input;
        ToMenu(input);
        Click(input, 7, 40, kQuit.MiddleX(), kQuit.MiddleY());
        if (c.answerX)
            Click(input, 7, 90, c.answerX, kButtonMiddleY);
        // After a no the load button reacts.
        Click(input, 7, 150, kLoad.MiddleX(), kLoad.MiddleY());
        CHarnessOptions options = Frames(900, input);
        options.screenshotAt = Shots({{7, 39}, {7, 85}});
        ASSERT_EQ(run.Run(options), 0);
        const int32_t s7 = run.SceneFrame(7);
        ASSERT_GT(s7, 0);
        EXPECT_EQ(run.harness->GetEnd(), c.quits ? "quit" : "frames");
        EXPECT_EQ(run.RequestFrame("Call", 8) != 0, !c.quits);
        if (c.confirmations) {
            // The kind-1 question stands over the dimmed menu.
            EXPECT_EQ(run.Pixel(s7 + 85, kRightX, kEdgeY), kMessageColours[1]);
            if (c.quits)
                run.Keep(s7 + 85, "31-quit-question.png");
        } else {
            // Pressed at 40, clicked 5 frames later: no frame of a question.
            EXPECT_NEAR(run.harness->GetFramesRun(), s7 + 45, 1);
        }
        const auto settings = run.folder.ReadSettings();
        ASSERT_TRUE(settings);
        for (int32_t i = 0; i < 15; ++i) {
            const int32_t expected = !c.confirmations && i == 2 ? 0 : GameFolder::kDefaultSettings[i];
            EXPECT_EQ((*settings)[size_t(i)], expected) << "entry " << i;
        }
    }
}

// The notice: the first page after a 60-frame fade, held until a press, the
// second page until another, then scene 22 and the start-up again from
// still 2.
TEST(FrontEnd, NoticeNeedsAPressForEachPage)
{
    FrontEndRun run;
    std::vector<CInputEvent> input;
    Click(input, 17, 100);
    Click(input, 17, 200);
    CHarnessOptions options = Frames(420, input);
    options.screenshotAt = Shots({{17, 30}, {17, 62}, {17, 99}, {17, 135}, {17, 199}});
    ASSERT_EQ(run.Run(options, 17), 0);
    const int32_t s17 = run.SceneFrame(17);
    ASSERT_EQ(s17, 1);
    const uint32_t half = run.Pixel(s17 + 30, 400, 300);
    EXPECT_TRUE(Near(half, Over(0, kNotice1, 128), 6)) << Hex(half);
    EXPECT_EQ(run.Pixel(s17 + 62, 400, 300), kNotice1);
    EXPECT_EQ(run.Pixel(s17 + 99, 400, 300), kNotice1);
    EXPECT_EQ(run.Pixel(s17 + 135, 400, 300), kNotice2);
    EXPECT_EQ(run.Pixel(s17 + 199, 400, 300), kNotice2);
    // The second press: a 60-frame fade to black, then the change.
    EXPECT_NEAR(run.RequestFrame("Change", 22), s17 + 200 + 62, 1);
    std::vector<int> ids = SceneIds(*run.harness);
    ASSERT_GE(ids.size(), 4u);
    EXPECT_EQ(std::vector<int>(ids.begin(), ids.begin() + 4), (std::vector<int>{17, 22, 1, 2}));
    run.Keep(s17 + 99, "31-notice-1.png");
    run.Keep(s17 + 199, "31-notice-2.png");
}

// The engine's temporary folder is a folder of the test's while this lives;
// the environment is left alone.
class TempFolderForRun {
public:
    TempFolderForRun() : m_Dir("tmp") { platform::SetTempDirectoryOverride(m_Dir.Path().string()); }
    ~TempFolderForRun() { platform::SetTempDirectoryOverride(""); }
    TempFolderForRun(const TempFolderForRun&) = delete;
    TempFolderForRun& operator=(const TempFolderForRun&) = delete;
    const std::filesystem::path& Path() const { return m_Dir.Path(); }

private:
    TempDir m_Dir;
};

std::vector<uint8_t> ReadHostFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The names in a folder.
std::vector<std::string> Names(const std::filesystem::path& path)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path))
        names.push_back(entry.path().filename().string());
    return names;
}

// Without a movie device the movie scene returns at once; "temp" in the game
// folder keeps its bytes and no temporary file stays behind.
TEST(FrontEnd, MovieReturnsAtOnceAndLeavesNoTemporaryFile)
{
    const std::vector<uint8_t> movie = {'M', 'V', 0, 1, 2, 3, 0xFF};
    const std::vector<uint8_t> temp = {'k', 'e', 'e', 'p'};
    FrontEndRun run;
    TempFolderForRun tmp;
    ASSERT_TRUE(WriteHostFile(run.folder / "mv.dat", movie));
    ASSERT_TRUE(WriteHostFile(run.folder / "temp", temp));
    ASSERT_EQ(run.Run(Frames(10), 5), 0);
    EXPECT_EQ(Requests(*run.harness), (std::vector<std::string>{"Change 5@1", "Return 5@1"}));
    EXPECT_EQ(ReadHostFile(run.folder / "temp"), temp);
    EXPECT_EQ(Names(tmp.Path()), std::vector<std::string>{});
}

// A window that has a DirectDraw device: a stand-in that takes every call.
class AnyDirectDraw : public IDirectDrawDisplay {
public:
    bool SetCooperativeLevel(uint32_t) override { return true; }
    bool SetDisplayMode(int32_t, int32_t, int32_t, int32_t) override { return true; }
    bool RestoreDisplayMode() override { return true; }
};

// Every window has the stand-in while this lives.
class DirectDrawOnEveryWindow {
public:
    DirectDrawOnEveryWindow()
    {
        SetDirectDrawFinder([](HWND) -> IDirectDrawDisplay* { return &s_Device; });
    }
    ~DirectDrawOnEveryWindow() { SetDirectDrawFinder(nullptr); }
    DirectDrawOnEveryWindow(const DirectDrawOnEveryWindow&) = delete;
    DirectDrawOnEveryWindow& operator=(const DirectDrawOnEveryWindow&) = delete;

private:
    static inline AnyDirectDraw s_Device;
};

// With a DirectDraw device the scene does not return by itself; decide or
// cancel ends it, under a 20-frame fade that its caller sees run.
TEST(FrontEnd, MovieWithADeviceWaitsForDecideOrCancel)
{
    for (const int button : {VK_LBUTTON, VK_RBUTTON}) {
        SCOPED_TRACE(button);
        FrontEndRun run;
        ASSERT_TRUE(WriteHostFile(run.folder / "mv.dat", std::vector<uint8_t>{'M', 'V'}));
        // The caller is made anew on the return.
        bool called = false, fadingOnReturn = false;
        int32_t fadingFrames = 0;
        TestSceneRegistration caller(100, [&](TestScene& s) {
            s.onMove = [&](TestScene& t) {
                if (!called)
                    t.App().GetSceneControl()->Call(5);
                else if (t.App().GetFader().IsActive())
                    ++fadingFrames;
                called = true;
            };
            s.onReturn = [&](TestScene& t, int) { fadingOnReturn = t.App().GetFader().IsActive(); };
        });
        std::vector<CInputEvent> input;
        Click(input, 5, 30, 400, 300, button);
        const DirectDrawOnEveryWindow device;
        ASSERT_EQ(run.Run(Frames(80, input), 100), 0);
        EXPECT_EQ(Requests(*run.harness), (std::vector<std::string>{"Change 100@1", "Call 5@1", "Return 5@32"}));
        // The fade runs in the frame of the return and in 19 after it.
        EXPECT_TRUE(fadingOnReturn);
        EXPECT_EQ(fadingFrames, 19);
    }
}

// The scene's copy of the movie: a file of its own in the temporary folder
// with the movie's bytes, gone with the scene; none without a movie.
TEST(FrontEnd, MovieCopiesIntoAPrivateTemporaryFile)
{
    const std::vector<uint8_t> movie(200000, 0x5A);
    for (const bool present : {true, false}) {
        SCOPED_TRACE(present);
        GameFolder folder;
        TempFolderForRun tmp;
        if (present) {
            ASSERT_TRUE(WriteHostFile(folder / "mv.dat", movie));
        }
        std::string path;
        std::optional<std::vector<uint8_t>> copied;
        std::filesystem::perms perms = std::filesystem::perms::unknown;
        TestSceneRegistration start(100, [&](TestScene& s) {
            s.onInit = [&](TestScene& t) {
                CMovieScene scene;
                scene.SetOwner(&t.App());
                scene.Init();
                path = scene.GetTempPath();
                if (!path.empty()) {
                    copied = ReadHostFile(platform::ToHostPath(path));
                    perms = std::filesystem::status(platform::ToHostPath(path)).permissions();
                }
            };
        });
        CGameHarness harness(Frames(2));
        ASSERT_EQ(RunGameHeadless(folder, harness, 100), 0);
        EXPECT_EQ(path.empty(), !present);
        if (present) {
            ASSERT_TRUE(copied);
            EXPECT_EQ(*copied, movie);
            // The owner's alone, whatever the umask.
            EXPECT_EQ(perms & std::filesystem::perms::all,
                std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
            EXPECT_EQ(std::filesystem::path(platform::ToHostPath(path)).parent_path(), tmp.Path());
        }
        EXPECT_EQ(Names(tmp.Path()), std::vector<std::string>{});
    }
}

// The menu maximised back into the emulated full screen makes its
// presentation fail: the darkened logo and footer are built again and the
// menu looks as before. The maximise box alone takes the desktop's own depth
// and fails nothing, so the full screen is the 16-bit one of the settings:
// minimising leaves it for the 32-bit desktop, where the back buffer is made
// anew, and maximising returns to 16 bits under that buffer.
TEST(FrontEnd, MenuRebuildsItsPicturesWhenTheScreenIsLost)
{
    FrontEndRun run;
    run.folder.WriteSettings({{0, 16}});
    std::vector<CInputEvent> input;
    ToMenu(input);
    for (const auto& [n, kind] : {std::pair{30, CInputEvent::Kind::Minimize}, {40, CInputEvent::Kind::Maximize}}) {
        CInputEvent e;
        e.at = After(7, n);
        e.kind = kind;
        input.push_back(e);
    }
    CHarnessOptions options = Frames(700, input);
    options.screenshotAt = Shots({{7, 29}, {7, 60}});
    ASSERT_EQ(run.Run(options), 0);
    const int32_t s7 = run.SceneFrame(7);
    ASSERT_GT(s7, 0);
    const auto settings = run.folder.ReadSettings();
    ASSERT_TRUE(settings);
    EXPECT_EQ((*settings)[0], 16) << "back in the 16-bit full screen";
    struct Point {
        const char* what;
        int32_t x, y;
        uint32_t colour;
    };
    const Point points[] = {
        {"logo", kLogoX + 10, kLogoY + 10, Dimmed(kLogo)},
        {"footer", 400, kFooterY + 10, Dimmed(kFooter)},
        {"band", kBandX, kBandY, Darkened(kBand)},
        {"load", kLoad.MiddleX(), kLoad.MiddleY(), kLoad.looks[0]},
    };
    // Both frames were drawn at 16 bits: colours within its steps.
    for (const Point& p : points) {
        const uint32_t before = run.Pixel(s7 + 29, p.x, p.y), after = run.Pixel(s7 + 60, p.x, p.y);
        EXPECT_TRUE(Near(before, p.colour, 8)) << p.what << " " << Hex(before);
        EXPECT_TRUE(Near(after, p.colour, 8)) << p.what << " " << Hex(after);
    }
}

// The menu's sounds on a real device under SDL's disk driver: the hover
// sound when the pointer comes onto a button, the decide sound on a click.
// Each folder holds one of the two sounds, so the output tells which played.
// The menu runs inside a test scene, which waits in frame 38 (after the
// press, before the click calls the load screen) until the device has called
// back 20 more times: the frames run faster than the device plays, and only
// a scene of the test can wait inside a frame.
TEST(FrontEnd, MenuButtonsSound)
{
    struct Case {
        const char* name;
        const char* missing; // the sound left out of the folder
        bool click;
        bool loud;
    };
    const Case cases[] = {
        {"hover on entering", "se\\se_234.ogg", false, true},
        {"decide on a click", "se\\se_233.ogg", true, true},
        {"no decide without a click", "se\\se_233.ogg", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrontEndRun run;
        std::string missing = c.missing;
        std::replace(missing.begin(), missing.end(), '\\', '/');
        std::filesystem::remove(run.folder / missing);
        AudioDriver disk("disk", (run.folder / "audio.raw").string());
        std::unique_ptr<CTitleScene> menu;
        bool called = false;
        TestSceneRegistration host(100, [&](TestScene& s) {
            s.onInit = [&](TestScene& t) {
                menu = std::make_unique<CTitleScene>();
                menu->SetOwner(&t.App());
                menu->Init();
            };
            s.onMove = [&](TestScene& t) {
                menu->Move();
                if (t.App().GetHarness()->GetFrame() != 38)
                    return;
                CDirectSound* device = CDirectSoundManager::GetInstance().Find(t.App().GetHWnd());
                ASSERT_TRUE(device && device->GetDirectSound());
                const auto calls = [&] { return device->GetDirectSound()->GetCallbackClock().calls; };
                const uint64_t until = calls() + 20;
                called = WaitFor([&] { return calls() >= until; });
            };
            s.onDraw = [&](TestScene&) { menu->Draw(); };
            s.onDestroy = [&](TestScene&) { menu.reset(); };
        });
        std::vector<CInputEvent> input = {
            MoveAt(CFrameRef{1, "", 0}, 0, 0), MoveAt(CFrameRef{30, "", 0}, kLoad.MiddleX(), kLoad.MiddleY())};
        if (c.click) {
            for (const bool down : {true, false})
                input.push_back(ButtonAt(down ? 35 : 36, VK_LBUTTON, down, kLoad.MiddleX(), kLoad.MiddleY()));
        }
        ASSERT_EQ(run.Run(Frames(39, input), 100), 0);
        EXPECT_TRUE(called) << "the device stopped calling back";
        const std::vector<int16_t> out = disk.ReadSamples();
        const bool loud = std::any_of(out.begin(), out.end(), [](int16_t v) { return v > 1000 || v < -1000; });
        EXPECT_EQ(loud, c.loud) << out.size() << " samples";
    }
}

} // namespace
