#include "engine/graphics/CSpriteControl.h"
#include "engine/graphics/CSurface.h"
#include "engine/pixel/CRuleMask.h"
#include "engine/sound/CSoundChannel.h"
#include "game/ui/CConfirmDialog.h"
#include "tests/game/ui/DialogFixture.h"
#include "tests/sound/SoundTestSupport.h"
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

constexpr uint32_t kGround = 0x204080;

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

// A click on a point: pressed in one frame, let go in the next.
void ClickAt(std::vector<CInputEvent>& input, int32_t frame, int32_t x, int32_t y)
{
    input.push_back(ButtonAt(frame, VK_LBUTTON, true, x, y));
    input.push_back(ButtonAt(frame + 1, VK_LBUTTON, false, x, y));
}

// What a frame showed: the dialog after the sprite list's Update, the back
// buffer's pixels after its drawing.
struct Seen {
    int32_t state = -1;
    int32_t progress = -1;
    bool answered = false;
    int32_t answer = -1;
    int32_t yesState = -1;
    int32_t noState = -1;
    uint32_t left = 0, right = 0, yes = 0, no = 0;
};

struct Screen {
    CConfirmDialog dialog;
    CSpriteControl sprites;
    CSurface back;
};

using OpenStep = std::function<void(CConfirmDialog&)>;
using FrameStep = std::function<void(CConfirmDialog&, int32_t frame)>;

// Runs the game for `frames` frames with one dialog, owned by the
// application, in a sprite list drawn over the ground onto a memory back
// buffer of 800 x 600 at 32 bits. `open` runs once the dialog has its
// owner; `before`, when given, at the start of each frame's Move, before
// the list's Update; `started`, when given, gets the application first.
std::map<int32_t, Seen> RunDialog(const GameFolder& folder, int32_t frames, std::vector<CInputEvent> input,
    const OpenStep& open, const FrameStep& before = nullptr, const std::function<void(CGameApp&)>& started = nullptr)
{
    std::map<int32_t, Seen> seen;
    std::unique_ptr<Screen> screen;
    TestSceneRegistration registration(1, [&](TestScene& s) {
        s.onInit = [&](TestScene& t) {
            screen = std::make_unique<Screen>();
            ASSERT_TRUE(screen->back.Create(800, 600, 32, false));
            screen->dialog.SetOwner(&t.App());
            if (started)
                started(t.App());
            open(screen->dialog);
            screen->sprites.PushTop(&screen->dialog);
        };
        s.onMove = [&](TestScene& t) {
            const int32_t frame = t.App().GetHarness()->GetFrame();
            CConfirmDialog& d = screen->dialog;
            if (before)
                before(d, frame);
            screen->sprites.Update();
            Seen& now = seen[frame];
            now.state = d.GetState();
            now.progress = d.GetProgress();
            now.answered = d.IsAnswered();
            now.answer = d.GetAnswer();
            now.yesState = d.GetYesButton().GetState();
            now.noState = d.GetNoButton().GetState();
        };
        s.onDraw = [&](TestScene& t) {
            CSurface& back = screen->back;
            back.FillAll(Ref(kGround));
            screen->sprites.Draw(&back, RECT{0, 0, 800, 600});
            Seen& now = seen[t.App().GetHarness()->GetFrame()];
            now.left = back.GetPixel(kLeftX, kEdgeY) & 0xFFFFFF;
            now.right = back.GetPixel(kRightX, kEdgeY) & 0xFFFFFF;
            now.yes = back.GetPixel(kYesMiddleX, kButtonMiddleY) & 0xFFFFFF;
            now.no = back.GetPixel(kNoMiddleX, kButtonMiddleY) & 0xFFFFFF;
        };
        s.onDestroy = [&](TestScene&) { screen.reset(); };
    });
    const PointerBack pointer;
    CGameHarness harness(Frames(frames, std::move(input)));
    EXPECT_EQ(RunGameHeadless(folder, harness), 0);
    return seen;
}

// The pixel the wipe gives a picture colour at a screen x, over the ground.
uint32_t Wiped(uint32_t colour, int32_t x, int32_t progress)
{
    return Mix255(kGround, colour, WipeWeight(RuleLevel(x), progress));
}

// Opening: 20 frames of the panel alone, uncovered from the left along the
// rule picture; in frame 21 the message and the buttons in their own right,
// and the pointer, over the yes button all along, reaches it from then on.
TEST(ConfirmDialog, OpensThroughTheRuleThenShowsTheParts)
{
    GameFolder folder;
    AddDialogPictures(folder);
    const uint32_t message = kMessageColours[2];
    auto seen = RunDialog(folder, 24, {MoveAt(1, kYesMiddleX, kButtonMiddleY)}, [](CConfirmDialog& d) {
        EXPECT_TRUE(d.Open(2));
        EXPECT_EQ(d.GetState(), IConfirmDialog::kClosed);
        d.StartOpen();
    });
    // Frame 1 leaves the right edge uncovered: whatever shows there is not
    // the message picture itself.
    ASSERT_EQ(WipeWeight(RuleLevel(kRightX), 50), 0);
    for (int32_t frame = 1; frame <= 20; ++frame) {
        const Seen& f = seen[frame];
        const int32_t progress = 50 * frame;
        SCOPED_TRACE("frame " + std::to_string(frame));
        EXPECT_EQ(f.state, IConfirmDialog::kOpening);
        EXPECT_EQ(f.progress, progress);
        EXPECT_TRUE(Near(f.left, Wiped(message, kLeftX, progress))) << Hex(f.left);
        EXPECT_TRUE(Near(f.right, Wiped(message, kRightX, progress))) << Hex(f.right);
        EXPECT_TRUE(Near(f.yes, Wiped(kYesLooks[0], kYesMiddleX, progress))) << Hex(f.yes);
        EXPECT_TRUE(Near(f.no, Wiped(kNoLooks[0], kNoMiddleX, progress))) << Hex(f.no);
        EXPECT_EQ(f.yesState, 0);
    }
    EXPECT_EQ(seen[1].right, kGround);
    EXPECT_GT(WipeWeight(RuleLevel(kLeftX), 500), WipeWeight(RuleLevel(kRightX), 500));

    const Seen& open = seen[21];
    EXPECT_EQ(open.state, IConfirmDialog::kOpen);
    EXPECT_EQ(open.progress, 1024);
    EXPECT_EQ(open.left, message);
    EXPECT_EQ(open.right, message);
    // The buttons draw through their alpha plane, within its rounding.
    EXPECT_TRUE(Near(open.yes, kYesLooks[0])) << Hex(open.yes);
    EXPECT_TRUE(Near(open.no, kNoLooks[0])) << Hex(open.no);
    EXPECT_EQ(seen[22].yesState, 1);
    EXPECT_EQ(seen[22].noState, 0);
    EXPECT_FALSE(seen[24].answered);
}

// A second StartOpen changes nothing; StartClose while opening covers the
// panel again from 1024, 64 a frame, and a second StartClose changes
// nothing either.
TEST(ConfirmDialog, RestartsNothingAndClosesFromFull)
{
    GameFolder folder;
    AddDialogPictures(folder);
    auto seen = RunDialog(
        folder, 26, {},
        [](CConfirmDialog& d) {
            ASSERT_TRUE(d.Open(0));
            d.StartOpen();
        },
        [](CConfirmDialog& d, int32_t frame) {
            if (frame == 5)
                d.StartOpen();
            if (frame == 8 || frame == 10)
                d.StartClose();
        });
    for (int32_t frame = 1; frame <= 7; ++frame)
        EXPECT_EQ(seen[frame].progress, 50 * frame) << "frame " << frame;
    for (int32_t frame = 8; frame <= 23; ++frame) {
        EXPECT_EQ(seen[frame].progress, 1024 - 64 * (frame - 7)) << "frame " << frame;
        EXPECT_EQ(seen[frame].state, frame < 23 ? IConfirmDialog::kClosing : IConfirmDialog::kClosed)
            << "frame " << frame;
    }
    EXPECT_TRUE(Near(seen[8].right, Wiped(kMessageColours[0], kRightX, 960))) << Hex(seen[8].right);
    for (const uint32_t pixel : {seen[23].left, seen[23].right, seen[23].yes, seen[25].left})
        EXPECT_EQ(pixel, kGround) << Hex(pixel);
    EXPECT_EQ(seen[25].state, IConfirmDialog::kClosed);
}

// Kind 3 has no message, so no panel: the wipe shows nothing and the
// buttons appear when the opening ends.
TEST(ConfirmDialog, ButtonsAloneAppearWhenTheOpeningEnds)
{
    GameFolder folder;
    AddDialogPictures(folder);
    bool panel = true;
    auto seen = RunDialog(
        folder, 23, {MoveAt(1, kYesMiddleX, kButtonMiddleY)},
        [](CConfirmDialog& d) {
            EXPECT_TRUE(d.Open(3));
            d.StartOpen();
        },
        [&](CConfirmDialog& d, int32_t frame) {
            if (frame == 10)
                panel = d.GetPanelSprite().IsDrawable();
        });
    EXPECT_FALSE(panel);
    for (int32_t frame = 1; frame <= 20; ++frame) {
        EXPECT_EQ(seen[frame].state, IConfirmDialog::kOpening) << "frame " << frame;
        EXPECT_EQ(seen[frame].yes, kGround) << "frame " << frame;
        EXPECT_EQ(seen[frame].left, kGround) << "frame " << frame;
    }
    EXPECT_EQ(seen[21].state, IConfirmDialog::kOpen);
    EXPECT_TRUE(Near(seen[21].yes, kYesLooks[0])) << Hex(seen[21].yes);
    EXPECT_TRUE(Near(seen[21].no, kNoLooks[0])) << Hex(seen[21].no);
    EXPECT_EQ(seen[21].left, kGround);
    EXPECT_EQ(seen[22].yesState, 1);
}

// A kind outside 0..3 or a picture that is missing: Open fails and leaves
// the dialog empty; opened anyway, it draws nothing and clicks on its
// places answer nothing.
TEST(ConfirmDialog, FailedOpenDrawsAndAnswersNothing)
{
    struct Case {
        const char* name;
        int32_t kind;
        const char* missing; // a fixture picture taken away, or none
    };
    const Case cases[] = {
        {"kind -1", -1, nullptr},
        {"kind 4", 4, nullptr},
        {"no message picture", 0, kMessagePictures[0]},
        {"no yes button", 1, kYesPicture},
        {"no no button", 2, kNoPicture},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameFolder folder;
        AddDialogPictures(folder);
        if (c.missing) {
            std::string host = c.missing;
            for (char& ch : host)
                if (ch == '\\')
                    ch = '/';
            ASSERT_TRUE(std::filesystem::remove(folder / host));
        }
        std::vector<CInputEvent> input;
        ClickAt(input, 24, kYesMiddleX, kButtonMiddleY);
        ClickAt(input, 30, kNoMiddleX, kButtonMiddleY);
        bool drawable = true;
        auto seen = RunDialog(folder, 40, input, [&](CConfirmDialog& d) {
            EXPECT_FALSE(d.Open(c.kind));
            drawable = d.GetMessageSprite().IsDrawable();
            d.StartOpen();
        });
        EXPECT_FALSE(drawable);
        for (int32_t frame = 1; frame <= 40; ++frame) {
            const Seen& f = seen[frame];
            EXPECT_FALSE(f.answered) << "frame " << frame;
            for (const uint32_t pixel : {f.left, f.right, f.yes, f.no})
                EXPECT_EQ(pixel, kGround) << "frame " << frame;
        }
    }
}

// Open turns each button sheet's colour key into its alpha plane: the rim
// in the key colour becomes transparent, the cell stays opaque.
TEST(ConfirmDialog, OpenTurnsTheButtonsKeyIntoAlpha)
{
    GameFolder folder;
    AddDialogPictures(folder);
    struct Sheet {
        bool alpha = false, colorKey = true;
        int32_t rim = -1, inside = -1;
    };
    Sheet sheets[2];
    RunDialog(folder, 1, {}, [&](CConfirmDialog& d) {
        ASSERT_TRUE(d.Open(2));
        CGlowButton* buttons[2] = {&d.GetYesButton(), &d.GetNoButton()};
        for (int i = 0; i < 2; ++i) {
            CSurface* surface = buttons[i]->GetCellSprite().GetSurface();
            ASSERT_NE(surface, nullptr);
            sheets[i].alpha = surface->IsAlpha();
            sheets[i].colorKey = surface->IsColorKey();
            ASSERT_TRUE(surface->Lock());
            const uint8_t* alpha = surface->GetAlphaBits();
            ASSERT_NE(alpha, nullptr);
            sheets[i].rim = alpha[0];
            sheets[i].inside = alpha[5 * surface->GetAlphaPitch() + 5];
            surface->Unlock();
        }
    });
    for (const Sheet& sheet : sheets) {
        EXPECT_TRUE(sheet.alpha);
        EXPECT_FALSE(sheet.colorKey);
        EXPECT_EQ(sheet.rim, 0);
        EXPECT_EQ(sheet.inside, 255);
    }
}

// The wipe's rule goes into the global mask when its picture loads; when it
// does not, the mask that was there stays, levels and size.
TEST(ConfirmDialog, RulePictureThatDoesNotLoadKeepsTheMask)
{
    struct Case {
        const char* name;
        bool rulePresent;
        int32_t width, height; // of the mask after StartOpen
    };
    const Case cases[] = {
        {"rule present", true, kMessageW, kMessageH},
        {"rule missing", false, 10, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameFolder folder;
        AddDialogPictures(folder);
        if (!c.rulePresent) {
            ASSERT_TRUE(std::filesystem::remove(folder / "obj/d_007_001.bmp"));
        }
        CSurface old;
        ASSERT_TRUE(old.Create(10, 7, 32, false));
        old.FillAll(Ref(0x000037));
        ASSERT_TRUE(BlitRuleMask.CreateFromSurface(&old, 0, 0));
        int32_t width = -1, height = -1;
        uint8_t level = 0;
        auto seen = RunDialog(folder, 3, {}, [&](CConfirmDialog& d) {
            ASSERT_TRUE(d.Open(2));
            d.StartOpen();
            BlitRuleMask.GetSize(&width, &height);
            if (BlitRuleMask.GetMap())
                level = BlitRuleMask.GetMap()[BlitRuleMask.GetStride() + 5];
        });
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        EXPECT_EQ(level, c.rulePresent ? RuleLevel(kPanelX + 5) : 0x37);
        EXPECT_EQ(seen[1].state, IConfirmDialog::kOpening);
        BlitRuleMask.Clear();
    }
}

// The pointer onto yes plays the hover sound (channel 7), the press the
// decide sound (channel 6); neither plays before.
TEST(ConfirmDialog, HoverAndPressSounds)
{
    const AudioDriver audio("disk", "/dev/null");
    GameFolder folder;
    AddDialogPictures(folder);
    // Long enough to be still playing when looked at.
    folder.AddSound("se\\se_233.ogg", 20000);
    folder.AddSound("se\\se_234.ogg", 20000);
    std::vector<CInputEvent> input = {MoveAt(1, kYesMiddleX, kButtonMiddleY)};
    ClickAt(input, 25, kYesMiddleX, kButtonMiddleY);
    std::map<int32_t, std::pair<bool, bool>> playing; // frame -> channels 6, 7
    CGameApp* app = nullptr;
    auto seen = RunDialog(
        folder, 26, input,
        [](CConfirmDialog& d) {
            ASSERT_TRUE(d.Open(0));
            d.StartOpen();
        },
        [&](CConfirmDialog&, int32_t frame) {
            if (frame > 1)
                playing[frame - 1] = {app->GetChannel(CGameApp::kDecideSoundChannel)->IsPlaying(),
                    app->GetChannel(CGameApp::kHoverSoundChannel)->IsPlaying()};
        },
        [&](CGameApp& a) { app = &a; });
    ASSERT_EQ(seen[22].yesState, 1);
    ASSERT_EQ(seen[25].yesState, 2);
    for (int32_t frame = 1; frame <= 21; ++frame)
        EXPECT_EQ(playing[frame], std::make_pair(false, false)) << "frame " << frame;
    for (int32_t frame = 22; frame <= 24; ++frame)
        EXPECT_EQ(playing[frame], std::make_pair(false, true)) << "frame " << frame;
    EXPECT_EQ(playing[25], std::make_pair(true, true));
}

// The owner's usual sequence: once answered, StartClose.
void CloseWhenAnswered(CConfirmDialog& d, int32_t)
{
    if (d.IsAnswered() && d.GetState() == IConfirmDialog::kOpen)
        d.StartClose();
}

// A click on no: the button's 6 frames count from the press, which the
// dialog hands it before its Update in the same frame, so the pressed look
// is drawn in 5 frames and the answer 1 comes in the sixth; the closing
// wipe then takes 16 frames.
TEST(ConfirmDialog, ClickOnNoAnswersOnceThePressHasShown)
{
    GameFolder folder;
    AddDialogPictures(folder);
    std::vector<CInputEvent> input = {MoveAt(1, kNoMiddleX, kButtonMiddleY)};
    ClickAt(input, 25, kNoMiddleX, kButtonMiddleY);
    auto seen = RunDialog(
        folder, 50, input,
        [](CConfirmDialog& d) {
            ASSERT_TRUE(d.Open(1));
            d.StartOpen();
        },
        CloseWhenAnswered);
    EXPECT_EQ(seen[24].noState, 1);
    for (int32_t frame = 25; frame <= 29; ++frame) {
        EXPECT_EQ(seen[frame].noState, 2) << "frame " << frame;
        EXPECT_TRUE(Near(seen[frame].no, kNoLooks[2])) << "frame " << frame;
        EXPECT_FALSE(seen[frame].answered) << "frame " << frame;
    }
    EXPECT_TRUE(seen[30].answered);
    EXPECT_EQ(seen[30].answer, IConfirmDialog::kNo);
    EXPECT_EQ(seen[31].state, IConfirmDialog::kClosing);
    EXPECT_EQ(seen[31].progress, 960);
    EXPECT_EQ(seen[45].state, IConfirmDialog::kClosing);
    EXPECT_EQ(seen[46].state, IConfirmDialog::kClosed);
    EXPECT_EQ(seen[46].no, kGround);
    EXPECT_EQ(seen[50].answer, IConfirmDialog::kNo);
}

// Yes first: its press locks the no button, and its click disables both,
// so the later clicks on no change nothing.
TEST(ConfirmDialog, FirstClickIsTheAnswer)
{
    GameFolder folder;
    AddDialogPictures(folder);
    std::vector<CInputEvent> input = {MoveAt(1, kYesMiddleX, kButtonMiddleY)};
    ClickAt(input, 25, kYesMiddleX, kButtonMiddleY);
    ClickAt(input, 28, kNoMiddleX, kButtonMiddleY);
    ClickAt(input, 34, kNoMiddleX, kButtonMiddleY);
    auto seen = RunDialog(folder, 40, input, [](CConfirmDialog& d) {
        ASSERT_TRUE(d.Open(0));
        d.StartOpen();
    });
    EXPECT_FALSE(seen[29].answered);
    EXPECT_TRUE(seen[30].answered);
    for (int32_t frame = 25; frame <= 40; ++frame) {
        EXPECT_NE(seen[frame].noState, 2) << "frame " << frame;
        EXPECT_NE(seen[frame].noState, 3) << "frame " << frame;
    }
    EXPECT_EQ(seen[40].answer, IConfirmDialog::kYes);
    EXPECT_TRUE(seen[40].answered);
}

// The colour key becomes the alpha plane, compared on the bits each depth
// keeps: a pixel off the key only in bits the depth drops is the key there.
TEST(ConfirmDialog, ColorKeyToAlphaByDepth)
{
    constexpr uint32_t kKey = 0x40C080; // 0x00RRGGBB
    struct Case {
        const char* what;
        uint32_t pixel;
        uint8_t alpha[4]; // at 15, 16, 24, 32 bits
    };
    const Case cases[] = {
        {"the key", kKey, {0, 0, 0, 0}},
        {"low 3 bits of each", 0x47C387, {0, 0, 255, 255}},
        {"green bit 2", 0x40C480, {0, 255, 255, 255}},
        {"red bit 3", 0x48C080, {255, 255, 255, 255}},
        {"blue bit 7", 0x40C000, {255, 255, 255, 255}},
        {"the fourth byte", 0xFF000000 | kKey, {0, 0, 0, 0}},
    };
    const int32_t depths[] = {15, 16, 24, 32};
    for (size_t d = 0; d < std::size(depths); ++d) {
        CSurface surface;
        const auto count = static_cast<int32_t>(std::size(cases));
        ASSERT_TRUE(surface.Create(count, 2, depths[d], false));
        surface.SetColorKey(Ref(kKey));
        surface.SetColorKeyEnable(true);
        for (int32_t i = 0; i < count; ++i) {
            surface.SetPixel(i, 0, cases[i].pixel);
            surface.SetPixel(i, 1, cases[i].pixel);
        }
        CConfirmDialog::ColorKeyToAlpha(&surface);
        EXPECT_TRUE(surface.IsAlpha()) << depths[d];
        EXPECT_FALSE(surface.IsColorKey()) << depths[d];
        ASSERT_TRUE(surface.Lock());
        for (int32_t i = 0; i < count; ++i) {
            for (int32_t y = 0; y < 2; ++y) {
                EXPECT_EQ(surface.GetAlphaBits()[y * surface.GetAlphaPitch() + i], cases[i].alpha[d])
                    << depths[d] << " bits, " << cases[i].what << ", row " << y;
            }
        }
        surface.Unlock();
    }
    CConfirmDialog::ColorKeyToAlpha(nullptr);
}

} // namespace
