#include "engine/graphics/CButtonSprite.h"
#include "engine/graphics/CCrossFade.h"
#include "engine/graphics/CSurface.h"
#include "tests/game/story/StoryPartsTest.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

using namespace story_parts;

namespace {

constexpr POINT kAway{100, 100};
// Inside the frame, clear of every button and caption.
constexpr POINT kOnFrame{60, 560};

using Calls = std::vector<std::string>;

// The screen before and after a fade, and their mean.
constexpr uint32_t kBefore = 0x20A060, kAfter = 0xE04080, kHalfWay = 0x807070;

// Each channel within the blend kernels' rounding of the other's.
bool Near(uint32_t a, uint32_t b)
{
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int32_t(a >> shift & 0xFF) - int32_t(b >> shift & 0xFF)) > 2)
            return false;
    return true;
}

bool Playing(Parts& p, int32_t channel)
{
    return p.app.GetChannel(channel)->IsPlaying();
}

void StopSystemSounds(Parts& p)
{
    p.app.GetChannel(CGameApp::kDecideSoundChannel)->Stop();
    p.app.GetChannel(CGameApp::kHoverSoundChannel)->Stop();
}

// The pointer away from the buttons long enough for every glow and caption
// to end.
void Rest(Parts& p)
{
    p.MoveTo(kAway);
    p.Frames(14);
}

class MessageWindow : public StoryPartsTest {};

// Hidden, the window draws nothing and its buttons ignore the pointer; shown,
// they react again.
TEST_F(MessageWindow, HideAndShow)
{
    Run([](Parts& p) {
        WindowLog log;
        p.window.SetListener(&log);
        // The pointer stays where an earlier run in this process left it.
        Rest(p);
        EXPECT_FALSE(p.window.IsShown());
        EXPECT_EQ(p.Pixel(kOnFrame.x, kOnFrame.y), kGround);

        p.window.Show();
        p.Frame();
        EXPECT_TRUE(p.window.IsShown());
        EXPECT_EQ(p.Pixel(kOnFrame.x, kOnFrame.y), kFrameColour);
        EXPECT_TRUE(Near(p.Pixel(ButtonMiddle(6).x, ButtonMiddle(6).y), ButtonColour(6, 0)));
        // The button's clear rim lets the frame through.
        EXPECT_EQ(p.Pixel(kButtonAt[6].x, ButtonMiddle(6).y), kFrameColour);

        p.window.Hide();
        p.Frame();
        EXPECT_FALSE(p.window.IsShown());
        EXPECT_EQ(p.Pixel(kOnFrame.x, kOnFrame.y), kGround);
        EXPECT_EQ(p.Pixel(ButtonMiddle(6).x, ButtonMiddle(6).y), kGround);

        // The system sounds are short: whether the press played one is
        // asked in the press's own frame, before the release and the
        // button's frames run.
        const auto clickOn = [&](int32_t b) {
            StopSystemSounds(p);
            p.MoveTo(ButtonMiddle(b));
            p.Frame();
            const bool hover = Playing(p, CGameApp::kHoverSoundChannel);
            p.Press();
            p.Frame();
            const bool decide = Playing(p, CGameApp::kDecideSoundChannel);
            p.Release();
            p.Frame();
            p.Frames(8);
            return std::pair{hover, decide};
        };
        const auto [hiddenHover, hiddenDecide] = clickOn(6);
        EXPECT_EQ(log.calls, Calls{});
        EXPECT_FALSE(hiddenHover);
        EXPECT_FALSE(hiddenDecide);
        EXPECT_FALSE(Playing(p, CGameApp::kDecideSoundChannel));
        EXPECT_FALSE(Playing(p, CGameApp::kHoverSoundChannel));
        EXPECT_EQ(p.window.GetButtonState(6), 0);

        Rest(p);
        p.window.Show();
        const auto [shownHover, shownDecide] = clickOn(6);
        EXPECT_EQ(log.calls, Calls{"Hide"});
        EXPECT_TRUE(shownHover);
        EXPECT_TRUE(shownDecide);

        // The hit test asks the picture's alpha: the clear rim is no hit.
        Rest(p);
        p.MoveTo(POINT{kButtonAt[6].x, ButtonMiddle(6).y});
        p.Frame();
        p.Click();
        p.Frames(8);
        EXPECT_EQ(log.calls, Calls{"Hide"});
        EXPECT_FALSE(p.window.IsCursorOverButton());

        // Reveal shows the frame where it stands, and the buttons.
        Rest(p);
        p.window.Conceal();
        EXPECT_FALSE(p.window.IsShown());
        p.window.Reveal();
        p.Frame();
        EXPECT_TRUE(p.window.IsShown());
        EXPECT_TRUE(Near(p.Pixel(ButtonMiddle(0).x, ButtonMiddle(0).y), ButtonColour(0, 0)));
    });
}

// Per button: the hover sound on entering, the decide sound and the switches'
// on-report at the press, the report at the click (a switch's at turning it
// off). Button 0 calls the settings screen over the story with a cross-fade,
// with a listener or without.
TEST_F(MessageWindow, ButtonReports)
{
    struct Case {
        int32_t button;
        bool decideSound;
        Calls atPress;
        Calls atClick; // after the press's calls
    };
    const Case cases[] = {
        {1, false, {}, {"ReplayVoice"}},
        {2, true, {"Auto1"}, {"Auto0"}},
        {3, true, {"Skip1"}, {"Skip0"}},
        {4, true, {}, {"BacklogNewer"}},
        {5, true, {}, {"BacklogOlder"}},
        {6, true, {}, {"Hide"}},
        {0, true, {}, {"Config"}},
    };
    bool fading = false, fadingAgain = false;
    int32_t fadeFrames = 0;
    uint32_t halfWay = 0;
    Run([&](Parts& p) {
        WindowLog log;
        p.window.SetListener(&log);
        p.window.Show();
        // The screen before the settings are called; the parts draw on a
        // picture of their own, so it stays as it is until the fade starts.
        CCrossFade& fader = p.app.GetFader();
        ASSERT_FALSE(fader.IsActive());
        fader.GetDrawSurface()->FillAll(Parts::Ref(kBefore));
        for (const Case& c : cases) {
            const std::string name = "button " + std::to_string(c.button);
            Rest(p);
            StopSystemSounds(p);
            log.calls.clear();
            p.MoveTo(ButtonMiddle(c.button));
            p.Frame();
            EXPECT_TRUE(Playing(p, CGameApp::kHoverSoundChannel)) << name;
            EXPECT_FALSE(Playing(p, CGameApp::kDecideSoundChannel)) << name;

            p.Press();
            p.Frame();
            EXPECT_EQ(Playing(p, CGameApp::kDecideSoundChannel), c.decideSound) << name;
            EXPECT_EQ(log.calls, c.atPress) << name;
            p.Release();
            p.Frame();
            if (c.button == 2 || c.button == 3) {
                // A switch stays on until pressed again.
                p.Frames(8);
                EXPECT_EQ(p.window.GetButtonState(c.button), 3) << name;
                EXPECT_EQ(log.calls, c.atPress) << name;
                p.Click();
            } else {
                // Released by itself 6 frames after the pressed look was
                // drawn.
                p.Frames(3);
                EXPECT_EQ(log.calls, c.atPress) << name;
                p.Frames(3);
            }
            Calls expected = c.atPress;
            expected.insert(expected.end(), c.atClick.begin(), c.atClick.end());
            EXPECT_EQ(log.calls, expected) << name;
            EXPECT_EQ(p.window.GetButtonState(c.button), 1) << name;
        }
        // A cross-fade of 20 frames to the settings screen: half-way, each
        // pixel is the mean of the two screens.
        fading = fader.IsActive();
        if (fading)
            fader.GetDrawSurface()->FillAll(Parts::Ref(kAfter));
        CSurface mixed;
        mixed.Create(800, 600, 32, false);
        for (int32_t f = 0; f < 100 && fader.IsActive(); ++f) {
            fader.Step();
            if (f + 1 == 10) {
                fader.RenderTo(&mixed);
                halfWay = mixed.GetPixel(400, 300) & 0xFFFFFF;
            }
            fader.Render();
            fadeFrames = f + 1;
        }

        // Without a listener button 0 still calls the settings screen.
        p.window.SetListener(nullptr);
        Rest(p);
        p.MoveTo(ButtonMiddle(0));
        p.Frame();
        p.Click();
        p.Frames(6);
        EXPECT_EQ(p.window.GetButtonState(0), 1);
        fadingAgain = fader.IsActive();
    });
    EXPECT_TRUE(fading) << "no cross-fade after the settings button";
    EXPECT_EQ(fadeFrames, 20);
    EXPECT_TRUE(Near(halfWay, kHalfWay)) << std::hex << halfWay;
    EXPECT_TRUE(fadingAgain) << "no cross-fade after the settings button without a listener";
    int32_t calls = 0;
    for (const CGameHarness::RequestRecord& r : harness.GetRequests())
        calls += r.request == "CallKeep" && r.id == 16;
    EXPECT_EQ(calls, 2);
}

// Without an owner the window still shows, steps and reports its buttons;
// the sounds, the settings screen and its fade are skipped.
TEST_F(MessageWindow, NoOwner)
{
    bool fading = true;
    Run([&](Parts& p) {
        CMessageWindow alone(nullptr);
        WindowLog log;
        alone.SetListener(&log);
        alone.Show();
        CSurface target;
        target.Create(800, 600, 32, false);
        const auto frames = [&](int32_t n) {
            for (int32_t i = 0; i < n; ++i) {
                alone.Update();
                target.FillAll(Parts::Ref(kGround));
                alone.Draw(&target, RECT{0, 0, 800, 600});
            }
        };
        frames(3);
        EXPECT_EQ(target.GetPixel(kOnFrame.x, kOnFrame.y) & 0xFFFFFF, kFrameColour);

        // Hover, press and the click of the settings button, by hand.
        CButtonSprite* settings = alone.GetButton(0);
        const POINT at = ButtonMiddle(0);
        settings->MouseEvent(at.x, at.y, false);
        frames(1);
        settings->MouseEvent(at.x, at.y, true);
        frames(1);
        EXPECT_EQ(settings->GetState(), 2);
        for (int32_t i = 0; i < 10; ++i) {
            settings->MouseEvent(at.x, at.y, false);
            frames(1);
        }
        EXPECT_EQ(log.calls, Calls{"Config"});
        EXPECT_EQ(settings->GetState(), 1);
        alone.Hide();
        frames(2);
        EXPECT_EQ(target.GetPixel(kOnFrame.x, kOnFrame.y) & 0xFFFFFF, kGround);
        fading = p.app.GetFader().IsActive();
    });
    EXPECT_FALSE(fading);
    for (const CGameHarness::RequestRecord& r : harness.GetRequests())
        EXPECT_NE(r.request, "CallKeep");
}

// A state is set silently unless the button is already in its group: off (0,
// 1), on (2, 3), disabled (4).
TEST_F(MessageWindow, SetButtonState)
{
    struct Case {
        int32_t current, requested, result;
    };
    const Case cases[] = {{2, 3, 2}, {2, 0, 0}, {1, 0, 1}, {4, 4, 4}, {0, 4, 4}, {4, 1, 1}, {3, 2, 3}, {0, 3, 3}};
    Run([&](Parts& p) {
        WindowLog log;
        p.window.SetListener(&log);
        p.window.Show();
        for (const int32_t b : {2, 4}) {
            for (const Case& c : cases) {
                p.window.GetButton(b)->SetStateSilent(c.current);
                p.window.SetButtonState(b, c.requested);
                EXPECT_EQ(p.window.GetButtonState(b), c.result)
                    << "button " << b << ": " << c.current << " asked " << c.requested;
            }
        }
        for (const int32_t i : {-1, 7}) {
            p.window.SetButtonState(i, 2);
            EXPECT_EQ(p.window.GetButtonState(i), 0) << i;
        }
        p.Frame();
        EXPECT_EQ(log.calls, Calls{});
        EXPECT_FALSE(Playing(p, CGameApp::kDecideSoundChannel));
    });
}

// The caption of the button under the pointer fades in by 40 a frame and out
// by 25; none shows for button 6, a disabled button or a button at alpha 0.
TEST_F(MessageWindow, Captions)
{
    Run([](Parts& p) {
        p.window.Show();
        p.MoveTo(ButtonMiddle(3));
        std::vector<int32_t> in;
        for (int i = 0; i < 7; ++i) {
            p.Frame();
            in.push_back(p.window.GetCaption(3)->GetAlpha());
        }
        EXPECT_EQ(in, (std::vector<int32_t>{40, 80, 120, 160, 200, 240, 256}));
        EXPECT_EQ(p.window.GetCaptionState(3), CMessageWindow::kCaptionShown);
        // Caption 3 stands at (672, 500).
        EXPECT_EQ(p.Pixel(672 + kCaptionW / 2, 500 + kCaptionH / 2), CaptionColour(3));

        p.MoveTo(ButtonMiddle(6));
        std::vector<int32_t> out;
        for (int i = 0; i < 11; ++i) {
            p.Frame();
            out.push_back(p.window.GetCaption(3)->GetAlpha());
        }
        EXPECT_EQ(out, (std::vector<int32_t>{231, 206, 181, 156, 131, 106, 81, 56, 31, 6, 0}));
        EXPECT_EQ(p.window.GetCaptionState(3), CMessageWindow::kCaptionHidden);

        // The backlog buttons show each other's files, at (680, 500).
        for (const auto& [button, file] : {std::pair{4, 5}, std::pair{5, 4}}) {
            Rest(p);
            p.MoveTo(ButtonMiddle(button));
            p.Frames(7);
            EXPECT_EQ(p.window.GetCaption(button)->GetAlpha(), 256) << button;
            EXPECT_EQ(p.Pixel(680 + kCaptionW / 2, 500 + kCaptionH / 2), CaptionColour(file)) << button;
        }

        // Moving from one button to another fades one out as the other comes.
        p.MoveTo(ButtonMiddle(2));
        p.Frame();
        EXPECT_EQ(p.window.GetCaption(5)->GetAlpha(), 231);
        EXPECT_EQ(p.window.GetCaption(2)->GetAlpha(), 40);

        struct Quiet {
            const char* name;
            int32_t button;
            std::function<void()> setUp;
        };
        const Quiet quiet[] = {
            {"button 6", 6, [] {}},
            {"disabled", 4, [&] { p.window.SetButtonState(4, 4); }},
            {"alpha 0", 5, [&] { p.window.GetButton(5)->SetAlpha(0); }},
        };
        for (const Quiet& q : quiet) {
            Rest(p);
            q.setUp();
            p.MoveTo(ButtonMiddle(q.button));
            for (int i = 0; i < 8; ++i) {
                p.Frame();
                for (int32_t c = 0; c < CMessageWindow::kButtonCount; ++c)
                    EXPECT_EQ(p.window.GetCaption(c)->GetAlpha(), 0) << q.name << ", caption " << c;
            }
        }

        // Hide takes every caption away at once.
        Rest(p);
        p.window.Show();
        p.window.SetButtonState(4, 0);
        p.MoveTo(ButtonMiddle(4));
        p.Frames(3);
        ASSERT_EQ(p.window.GetCaption(4)->GetAlpha(), 120);
        p.window.Hide();
        EXPECT_EQ(p.window.GetCaption(4)->GetAlpha(), 0);
        EXPECT_EQ(p.window.GetCaptionState(4), CMessageWindow::kCaptionHidden);
    });
}

} // namespace
