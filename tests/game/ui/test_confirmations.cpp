#include "engine/graphics/CImageSprite.h"
#include "engine/graphics/CSpriteControl.h"
#include "engine/graphics/CSurface.h"
#include "engine/platform/Gdi.h"
#include "engine/platform/MessageBox.h"
#include "game/app/CGameSceneControl.h"
#include "game/app/IBandImage.h"
#include "game/ui/CBandImage.h"
#include "game/ui/CConfirmDialog.h"
#include "tests/game/ui/DialogFixture.h"
#include "tests/support/GameRun.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace dialog_test;

namespace {

// The scene's picture: four upright stripes.
constexpr char kScenePicture[] = "bg\\test.bmp";
constexpr uint32_t kStripes[4] = {0xD07030, 0x30A0D0, 0xE0E0E0, 0x806020};
// A point of the first stripe away from the dialog.
constexpr int32_t kOutsideX = 100, kOutsideY = 100;
// The frame whose Move asks (the key goes down then).
constexpr int32_t kAskFrame = 5;
constexpr int kAskKey = 'Q';

std::filesystem::path ScreenshotFolder()
{
    return VELKARO_SCREENSHOT_DIR;
}

// c at half over black, as the backdrop takes it.
uint32_t Dimmed(uint32_t c)
{
    return Mix255(0, c, 128);
}

CInputEvent MoveAt(int32_t frame, int32_t x, int32_t y)
{
    CInputEvent e;
    e.at.frame = frame;
    e.kind = CInputEvent::Kind::Move;
    e.hasPoint = true;
    e.x = x;
    e.y = y;
    return e;
}

void ClickAt(std::vector<CInputEvent>& input, int32_t frame, int32_t x, int32_t y)
{
    input.push_back(MoveAt(frame, x, y));
    input.push_back(ButtonAt(frame, VK_LBUTTON, true, x, y));
    input.push_back(ButtonAt(frame + 1, VK_LBUTTON, false, x, y));
}

using Ask = std::function<bool(CGameApp&)>;

// What a run of the asking scene saw.
struct Asked {
    std::vector<int32_t> moves;    // frames whose Move began
    std::vector<int32_t> restores; // frames of the scene's Restore
    std::vector<int32_t> losts;    // frames of the scene's Lost
    int32_t askedAt = 0;           // the frame in which the question returned
    bool answer = false;
    std::string end;
    int32_t framesRun = 0;
    size_t questions = 0;
};

// The game folder: the dialog's pictures and the scene's picture; the
// harness writes its screenshots into shots/.
struct ConfirmFolder {
    ConfirmFolder()
    {
        AddDialogPictures(folder);
        folder.AddPicture(kScenePicture, 800, 600, [](int32_t x, int32_t) { return kStripes[x / 200]; });
    }

    // The screenshot of a frame through the engine's PNG reader; pixel
    // value 0x00RRGGBB, or 0xFFFFFFFF when there is none.
    uint32_t ShotPixel(int32_t frame, int32_t x, int32_t y)
    {
        auto& shot = m_Shots[frame];
        if (!shot) {
            shot = std::make_unique<CSurface>();
            char name[16];
            std::snprintf(name, sizeof name, "%06d.png", static_cast<int>(frame));
            if (!shot->Load(folder.EnginePath() + "\\shots\\" + name, 32, false))
                return 0xFFFFFFFFu;
        }
        return shot->IsCreated() ? shot->GetPixel(x, y) & 0xFFFFFF : 0xFFFFFFFFu;
    }
    // The screenshot of a frame kept for a person to look at.
    void Keep(int32_t frame, const std::string& name) const
    {
        char shot[16];
        std::snprintf(shot, sizeof shot, "%06d.png", static_cast<int>(frame));
        std::filesystem::create_directories(ScreenshotFolder());
        std::filesystem::copy_file(
            folder / "shots" / shot, ScreenshotFolder() / name, std::filesystem::copy_options::overwrite_existing);
    }

    // Runs the game with a scene that draws the picture and asks once, in
    // the Move of the frame in which the key went down.
    Asked RunAsking(const Ask& ask, CHarnessOptions options)
    {
        Asked run;
        std::unique_ptr<CSurface> picture;
        TestSceneRegistration registration(1, [&](TestScene& s) {
            s.onInit = [&](TestScene&) {
                picture = std::make_unique<CSurface>();
                picture->Load(kScenePicture, 0, false);
            };
            s.onMove = [&](TestScene& t) {
                CGameApp& app = t.App();
                run.moves.push_back(app.GetHarness()->GetFrame());
                if (app.GetKeyboard().IsPushed(kAskKey)) {
                    run.answer = ask(app);
                    run.askedAt = app.GetHarness()->GetFrame();
                }
            };
            s.onDraw = [&](TestScene& t) { t.App().GetFader().GetDrawSurface()->Draw(picture.get(), 0, 0, 256); };
            s.onRestore = [&](TestScene& t) { run.restores.push_back(t.App().GetHarness()->GetFrame()); };
            s.onLost = [&](TestScene& t) { run.losts.push_back(t.App().GetHarness()->GetFrame()); };
            s.onDestroy = [&](TestScene&) { picture.reset(); };
        });
        options.input.push_back(KeyAt(kAskFrame, kAskKey, true));
        options.input.push_back(KeyAt(kAskFrame + 1, kAskKey, false));
        options.screenshotDir = folder.EnginePath() + "\\shots";
        const PointerBack pointer;
        CGameHarness harness(options);
        EXPECT_EQ(RunGameHeadless(folder, harness), 0);
        run.end = harness.GetEnd();
        run.framesRun = harness.GetFramesRun();
        run.questions = harness.GetQuestions().size();
        return run;
    }

    GameFolder folder;

private:
    std::map<int32_t, std::unique_ptr<CSurface>> m_Shots;
};

std::vector<int32_t> Range(int32_t first, int32_t last)
{
    std::vector<int32_t> out;
    for (int32_t f = first; f <= last; ++f)
        out.push_back(f);
    return out;
}

std::vector<CFrameRef> At(std::initializer_list<int32_t> frames)
{
    std::vector<CFrameRef> out;
    for (const int32_t f : frames)
        out.push_back(CFrameRef{f, "", 0});
    return out;
}

// With confirmations off the question is yes at once: no frame of its own,
// nothing dimmed, no Restore.
TEST(Confirmations, OffAnswersYesAtOnce)
{
    for (const bool quit : {true, false}) {
        ConfirmFolder f;
        f.folder.WriteSettings({{2, 0}});
        CHarnessOptions options = Frames(10);
        options.screenshotAt = At({kAskFrame});
        const Asked run = f.RunAsking(
            [quit](CGameApp& app) { return quit ? app.ConfirmQuit() : app.ConfirmReturnToTitle(); }, options);
        EXPECT_TRUE(run.answer) << quit;
        EXPECT_EQ(run.askedAt, kAskFrame) << quit;
        EXPECT_EQ(run.moves, Range(1, 10)) << quit;
        EXPECT_TRUE(run.restores.empty()) << quit;
        EXPECT_EQ(f.ShotPixel(kAskFrame, kOutsideX, kOutsideY), kStripes[0]) << quit;
    }
}

// The question over the dimmed scene: a 12-frame fade in while the dialog
// wipes itself in over 21 frames; a click answers 5 frames after the press,
// the dialog wipes out over 16 frames, and the answer returns in the frame
// after; the scene, frozen meanwhile, gets Restore and carries on under a
// 12-frame fade back. Frame numbers, input and screenshots all count the
// question's own frames.
TEST(Confirmations, AnswerAfterTheWipesAndFades)
{
    struct Case {
        const char* name;
        bool quit;
        int32_t buttonX;
        bool answer;
    };
    const Case cases[] = {
        {"quit, yes", true, kYesMiddleX, true},
        {"return to title, no", false, kNoMiddleX, false},
    };
    // The question's frame i ends frame kAskFrame + i - 1.
    constexpr int32_t kFadeHalf = kAskFrame + 5, kFadeDone = kAskFrame + 11;
    constexpr int32_t kWipeHalf = kAskFrame + 9, kOpen = kAskFrame + 20;
    constexpr int32_t kPress = 30, kAnswered = kPress + 5, kReturned = kAnswered + 16;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConfirmFolder f;
        std::vector<CInputEvent> input;
        ClickAt(input, kPress, c.buttonX, kButtonMiddleY);
        CHarnessOptions options = Frames(70, input);
        options.screenshotAt = At({kAskFrame - 1, kFadeHalf, kWipeHalf, kFadeDone, kOpen, kOpen + 3, kAnswered + 8,
            kReturned + 5, kReturned + 10, kReturned + 11});
        const Asked run = f.RunAsking(
            [&c](CGameApp& app) { return c.quit ? app.ConfirmQuit() : app.ConfirmReturnToTitle(); }, options);
        EXPECT_EQ(run.answer, c.answer);
        EXPECT_EQ(run.askedAt, kReturned);
        EXPECT_EQ(run.restores, std::vector<int32_t>{kReturned});
        std::vector<int32_t> moves = Range(1, kAskFrame);
        for (const int32_t frame : Range(kReturned + 1, 70))
            moves.push_back(frame);
        EXPECT_EQ(run.moves, moves);
        EXPECT_EQ(run.framesRun, 70);
        EXPECT_EQ(run.end, "frames");

        const uint32_t scene = kStripes[0], dimmed = Dimmed(kStripes[0]);
        const uint32_t message = kMessageColours[c.quit ? 1 : 0];
        EXPECT_EQ(f.ShotPixel(kAskFrame - 1, kOutsideX, kOutsideY), scene);
        const uint32_t half = f.ShotPixel(kFadeHalf, kOutsideX, kOutsideY);
        EXPECT_TRUE(Near(half, Mix255(scene, dimmed, 128), 3)) << Hex(half);
        const uint32_t done = f.ShotPixel(kFadeDone, kOutsideX, kOutsideY);
        EXPECT_TRUE(Near(done, dimmed)) << Hex(done);
        // Half-way through the wipe (progress 500) the left of the panel
        // shows and its right does not, all still under the fade in (10 of
        // its 12 frames); the stripes there are 1 and 2.
        const int32_t fade = 1024 * 10 / 12;
        const uint32_t left = f.ShotPixel(kWipeHalf, kLeftX, kEdgeY), right = f.ShotPixel(kWipeHalf, kRightX, kEdgeY);
        const uint32_t wipedLeft = Mix255(Dimmed(kStripes[1]), message, WipeWeight(RuleLevel(kLeftX), 500));
        ASSERT_EQ(WipeWeight(RuleLevel(kRightX), 500), 0);
        EXPECT_TRUE(Near(left, Mix1024(kStripes[1], wipedLeft, fade), 3)) << Hex(left);
        EXPECT_TRUE(Near(right, Mix1024(kStripes[2], Dimmed(kStripes[2]), fade), 3)) << Hex(right);
        EXPECT_EQ(f.ShotPixel(kOpen, kRightX, kEdgeY), message);
        EXPECT_TRUE(Near(f.ShotPixel(kOpen, kYesMiddleX, kButtonMiddleY), kYesLooks[0]));
        EXPECT_TRUE(Near(f.ShotPixel(kOpen + 3, kOutsideX, kOutsideY), dimmed));
        // Closing: 8 frames after the answer the panel is half covered.
        EXPECT_FALSE(Near(f.ShotPixel(kAnswered + 8, kRightX, kEdgeY), message, 40));
        // The fade back: half-way after 6 of its 12 frames, not yet over
        // after 11.
        const uint32_t back = f.ShotPixel(kReturned + 5, kOutsideX, kOutsideY);
        EXPECT_TRUE(Near(back, Mix255(dimmed, scene, 128), 3)) << Hex(back);
        EXPECT_NE(f.ShotPixel(kReturned + 10, kOutsideX, kOutsideY), scene);
        EXPECT_EQ(f.ShotPixel(kReturned + 11, kOutsideX, kOutsideY), scene);
        EXPECT_EQ(f.ShotPixel(kReturned + 11, kRightX, kEdgeY), kStripes[2]);

        if (c.quit) {
            f.Keep(kOpen + 3, "29-dialog-kind1.png");
            f.Keep(kWipeHalf, "29-dialog-wipe.png");
        } else {
            f.Keep(kOpen + 3, "29-dialog-kind0.png");
        }
    }
}

// A presentation that fails during the question (the desktop's depth
// changed under the back buffer) tells the frozen scene Lost, and only
// Lost: its Restore comes when the question ends. The question draws on
// over the backdrop taken again, and answers as before.
TEST(Confirmations, LostSurfacesDuringTheQuestion)
{
    ConfirmFolder f;
    const int32_t depth = platform::GetDesktopDepth();
    std::vector<CInputEvent> input;
    ClickAt(input, 30, kNoMiddleX, kButtonMiddleY);
    CHarnessOptions options = Frames(60, input);
    options.screenshotAt = At({28});
    const Asked run = f.RunAsking(
        [](CGameApp& app) {
            platform::SetDesktopDepth(16);
            return app.ConfirmQuit();
        },
        options);
    platform::SetDesktopDepth(depth);
    EXPECT_FALSE(run.answer);
    EXPECT_EQ(run.losts, std::vector<int32_t>{kAskFrame});
    EXPECT_EQ(run.restores, std::vector<int32_t>{51});
    EXPECT_EQ(run.askedAt, 51);
    const uint32_t message = f.ShotPixel(28, kRightX, kEdgeY);
    EXPECT_TRUE(Near(message, kMessageColours[1], 8)) << Hex(message);
}

// Closing the window during the question, the box answered yes: the
// question ends with the run and answers yes.
TEST(Confirmations, WindowClosedDuringTheQuestion)
{
    ConfirmFolder f;
    CHarnessOptions options = Frames(60, {WindowEventAt(20, CInputEvent::Kind::Close)});
    options.answer = IDYES;
    const Asked run = f.RunAsking([](CGameApp& app) { return app.ConfirmQuit(); }, options);
    EXPECT_TRUE(run.answer);
    EXPECT_EQ(run.askedAt, 20);
    EXPECT_EQ(run.end, "closed");
    EXPECT_EQ(run.questions, 1u);
    EXPECT_EQ(run.framesRun, 20);
}

// While the window is inactive the question neither steps nor draws, yet
// the messages are pumped: focus comes back and the opening goes on from
// where it stood. The frame limit then ends the run inside the question,
// which returns the answer so far, yes, in the frame after the last: the
// one the run never ends.
TEST(Confirmations, FocusLossPausesTheQuestionAndTheFrameLimitEndsIt)
{
    ConfirmFolder f;
    constexpr int32_t kLost = 10, kGained = 20;
    CHarnessOptions options = Frames(40,
        {WindowEventAt(kLost, CInputEvent::Kind::FocusLost), WindowEventAt(kGained, CInputEvent::Kind::FocusGained)});
    // Active question frames: 5..9 (steps 1..5), then from 20 on (step 6 at
    // 20, so the opening's step 21 at 35).
    options.screenshotAt = At({kLost - 1, kLost + 2, kGained - 1, kGained, 34, 35});
    const Asked run = f.RunAsking([](CGameApp& app) { return app.ConfirmQuit(); }, options);
    EXPECT_TRUE(run.answer);
    EXPECT_EQ(run.askedAt, 41);
    EXPECT_EQ(run.end, "frames");
    EXPECT_EQ(run.framesRun, 40);
    EXPECT_EQ(run.restores, std::vector<int32_t>{41});
    EXPECT_EQ(run.moves, Range(1, kAskFrame));

    for (const int32_t frame : {kLost + 2, kGained - 1}) {
        EXPECT_EQ(f.ShotPixel(frame, kLeftX, kEdgeY), f.ShotPixel(kLost - 1, kLeftX, kEdgeY)) << frame;
        EXPECT_EQ(f.ShotPixel(frame, kOutsideX, kOutsideY), f.ShotPixel(kLost - 1, kOutsideX, kOutsideY)) << frame;
    }
    EXPECT_NE(f.ShotPixel(kGained, kLeftX, kEdgeY), f.ShotPixel(kGained - 1, kLeftX, kEdgeY));
    EXPECT_NE(f.ShotPixel(34, kRightX, kEdgeY), kMessageColours[1]);
    EXPECT_EQ(f.ShotPixel(35, kRightX, kEdgeY), kMessageColours[1]);
}

// A dialog that cannot open (a button picture is missing) answers no at
// once: no frame of its own, no backdrop, no fade, no Restore.
TEST(Confirmations, DialogThatCannotOpenAnswersNo)
{
    for (const char* missing : {kNoPicture, kMessagePictures[1]}) {
        SCOPED_TRACE(missing);
        ConfirmFolder f;
        std::string host = missing;
        for (char& ch : host)
            if (ch == '\\')
                ch = '/';
        ASSERT_TRUE(std::filesystem::remove(f.folder / host));
        CHarnessOptions options = Frames(10);
        options.screenshotAt = At({kAskFrame, kAskFrame + 1});
        const Asked run = f.RunAsking([](CGameApp& app) { return app.ConfirmQuit(); }, options);
        EXPECT_FALSE(run.answer);
        EXPECT_EQ(run.askedAt, kAskFrame);
        EXPECT_EQ(run.moves, Range(1, 10));
        EXPECT_TRUE(run.restores.empty());
        for (const int32_t frame : {kAskFrame, kAskFrame + 1}) {
            EXPECT_EQ(f.ShotPixel(frame, kOutsideX, kOutsideY), kStripes[0]) << frame;
            EXPECT_EQ(f.ShotPixel(frame, kLeftX, kEdgeY), kStripes[1]) << frame;
        }
    }
}

// Pictures for a person: the overwrite question (kind 2) open over the
// dimmed picture as the questions show it, drawn by a scene; the
// application's band half-way through its first cross-fade.
TEST(Confirmations, PicturesOfTheOverwriteQuestionAndTheBand)
{
    ConfirmFolder f;
    // Panels of stripes across, a chequer and stripes down, each in colours
    // of its own.
    const auto bandPixel = [](int32_t x, int32_t y) {
        const int32_t lx = x % 800;
        switch (x / 800) {
        case 0:
            return (y / 50) % 2 ? 0xD04020u : 0x401008u;
        case 1:
            return (lx / 50 + y / 50) % 2 ? 0x20A0E0u : 0x082838u;
        default:
            return (lx / 50) % 2 ? 0x60E040u : 0x183810u;
        }
    };
    f.folder.AddPicture("obj\\c_000_000.bmp", 2400, 600, bandPixel);
    struct Parts {
        CImageSprite backdrop;
        CConfirmDialog dialog;
        CSpriteControl sprites;
    };
    std::unique_ptr<Parts> parts;
    IBandImage* band = nullptr;
    bool opened = false, loaded = false;
    TestSceneRegistration question(1, [&](TestScene& s) {
        s.onInit = [&](TestScene& t) {
            parts = std::make_unique<Parts>();
            CSurface picture;
            picture.Load(kScenePicture, 0, false);
            parts->backdrop.Create(800, 600, picture.GetBpp(), false);
            parts->backdrop.GetSurface()->FillAll(0);
            parts->backdrop.GetSurface()->Draw(&picture, 0, 0, 128);
            parts->backdrop.SetAlpha(256);
            parts->dialog.SetOwner(&t.App());
            opened = parts->dialog.Open(2);
            parts->dialog.StartOpen();
            parts->sprites.PushTop(&parts->backdrop);
            parts->sprites.PushTop(&parts->dialog);
        };
        s.onMove = [&](TestScene& t) {
            parts->sprites.Update();
            if (t.App().GetHarness()->GetFrame() == 30)
                t.App().GetSceneControl()->Change(2);
        };
        s.onDraw = [&](TestScene& t) {
            parts->sprites.Draw(t.App().GetFader().GetDrawSurface(), RECT{0, 0, 800, 600});
        };
        s.onDestroy = [&](TestScene&) { parts.reset(); };
    });
    TestSceneRegistration bandScene(2, [&](TestScene& s) {
        s.onInit = [&](TestScene& t) {
            CBandImage::ResetTickDivider();
            band = t.App().GetBandImage();
            loaded = band && band->Load(256);
        };
        s.onMove = [&](TestScene&) { band->Update(); };
        s.onDraw = [&](TestScene& t) { band->Draw(t.App().GetFader().GetDrawSurface(), RECT{0, 0, 800, 600}); };
    });
    // The band scene is current from frame 31: its 60th update, half-way
    // through the first fade, is frame 90.
    CHarnessOptions options = Frames(90);
    options.screenshotAt = At({25, 90});
    options.screenshotDir = f.folder.EnginePath() + "\\shots";
    CGameHarness harness(options);
    ASSERT_EQ(RunGameHeadless(f.folder, harness), 0);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(f.ShotPixel(25, kRightX, kEdgeY), kMessageColours[2]);
    EXPECT_TRUE(Near(f.ShotPixel(25, kOutsideX, kOutsideY), Dimmed(kStripes[0])));
    for (const POINT p : {POINT{1, 1}, POINT{60, 1}, POINT{430, 77}}) {
        const uint32_t faded = f.ShotPixel(90, p.x, p.y);
        EXPECT_TRUE(Near(faded, Mix1024(bandPixel(p.x, p.y), bandPixel(800 + p.x, p.y), 512)))
            << p.x << "," << p.y << ": " << Hex(faded);
    }
    f.Keep(25, "29-dialog-kind2.png");
    f.Keep(90, "29-band-fade.png");
    CBandImage::ResetTickDivider();
}

} // namespace
