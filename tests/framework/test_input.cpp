/*
 * Feeds input to an application window and checks what CMouse and CKeyboard report from frame to
 * frame. Messages are sent straight to the window, while keys and some buttons go through the SDL
 * queue and a pump. A device takes in new input at its Update, which turns everything since the
 * last one into the down, pushed and released state of one frame. The tests therefore depend on
 * the order of input and Update calls. Repeat waits, lost activation and a destroyed
 * implementation each hide that state.
 */
#include "AppThread.h"
#include "engine/framework/CKeyboard.h"
#include "engine/framework/CMouse.h"
#include "engine/platform/Window.h"
#include "tests/support/FakeClock.h"

#include <SDL.h>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Needs no pump, unlike the SDL helpers below. The message position is fixed at 100, 100, the
// point where the tests also put the cursor.
void Send(BodyApp& app, UINT message, WPARAM wParam = 0)
{
    platform::SendMessage(app.GetHWnd(), message, wParam, MakeLParam(100, 100));
}

void Wheel(BodyApp& app, int delta)
{
    // The signed delta belongs in the high word of wParam. Going through int16_t and uint16_t
    // keeps the sign from spreading into higher bits: -120 becomes 0xFF88, then 0xFF880000.
    Send(app, WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<uint16_t>(static_cast<int16_t>(delta))) << 16);
}

// Delivers SDL key or button events through the window layer.
void PushKey(BodyApp& app, SDL_Keycode key, bool down)
{
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
    // SDL_PushEvent only queues the event; without the pump the window would not have seen it by
    // the next Update.
    app.PumpMessages();
}

void PushButton(BodyApp& app, uint8_t button, bool down)
{
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
    app.PumpMessages();
}

// The three answers for one button in one frame, compared as a whole so that an unexpected extra
// flag fails too.
struct Frame {
    bool down, pushed, released;
    bool operator==(const Frame&) const = default;
};

// Each call is a new frame, because it runs Update first; two calls in a row without input show
// how the state ages.
Frame Left(CMouse& m)
{
    m.Update();
    return Frame{m.IsLeftDown(), m.IsLeftPushed(), m.IsLeftReleased()};
}

TEST(Mouse, PressesBetweenUpdatesBecomeFrames)
{
    RunInApp([](BodyApp& app) {
        CMouse mouse;
        ASSERT_TRUE(mouse.SetCursorPos(100, 100));
        int32_t x = 0, y = 0;
        mouse.GetCursorPos(x, y);
        EXPECT_EQ(x, 100);
        EXPECT_EQ(y, 100);

        // A click entirely between two updates.
        mouse.Update();
        Send(app, WM_LBUTTONDOWN, MK_LBUTTON);
        Send(app, WM_LBUTTONUP);
        // The press is not lost although the button is already up again: the first frame shows it
        // down and pushed, the release is held back to the second, and the third is idle.
        EXPECT_EQ(Left(mouse), (Frame{true, true, false}));
        EXPECT_EQ(Left(mouse), (Frame{false, false, true}));
        EXPECT_EQ(Left(mouse), (Frame{false, false, false}));

        // Held: pushed once, down every frame.
        Send(app, WM_LBUTTONDOWN, MK_LBUTTON);
        EXPECT_EQ(Left(mouse), (Frame{true, true, false}));
        EXPECT_EQ(Left(mouse), (Frame{true, false, false}));
        // The move still carries MK_LBUTTON, so it confirms the held button and does not end it.
        Send(app, WM_MOUSEMOVE, MK_LBUTTON);
        EXPECT_EQ(Left(mouse), (Frame{true, false, false}));

        // Leaving the client area while held clears: no release follows.
        mouse.SetCursorPos(-5, 100);
        EXPECT_EQ(Left(mouse), (Frame{false, false, false}));
        mouse.SetCursorPos(100, 100);
        // The button was already cleared outside the client area, so this late button-up finds
        // nothing to release.
        Send(app, WM_LBUTTONUP);
        EXPECT_EQ(Left(mouse), (Frame{false, false, false}));

        // The other buttons.
        Send(app, WM_RBUTTONDOWN, MK_RBUTTON);
        Send(app, WM_MBUTTONDOWN, MK_MBUTTON);
        mouse.Update();
        EXPECT_TRUE(mouse.IsRightPushed());
        EXPECT_TRUE(mouse.IsMiddlePushed());
        EXPECT_FALSE(mouse.IsLeftDown());
        // No button-up is sent here. A move whose wParam names no buttons is enough to release
        // both.
        Send(app, WM_MOUSEMOVE, 0);
        mouse.Update();
        EXPECT_TRUE(mouse.IsRightReleased());
        EXPECT_TRUE(mouse.IsMiddleReleased());
    });
}

TEST(Mouse, WheelNotchesPerMessage)
{
    struct Case {
        std::vector<int> deltas;
        int notches;
    };
    // The sign is turned round: 120 gives -1 and -240 gives 2. Each message is cut to whole
    // notches on its own, so 60 and 60 give 0 and leave no remainder, while 120, 120, -120 add up
    // to -1 - 1 + 1 = -1.
    const Case cases[] = {{{120}, -1}, {{-240}, 2}, {{60}, 0}, {{60, 60}, 0}, {{120, 120, -120}, -1}};
    RunInApp([&](BodyApp& app) {
        CMouse mouse;
        mouse.SetCursorPos(100, 100);
        for (const Case& c : cases) {
            for (int d : c.deltas)
                Wheel(app, d);
            mouse.Update();
            EXPECT_EQ(mouse.GetWheel(), c.notches) << c.deltas.front();
        }
        // A notch count lasts one frame: an Update without new wheel messages brings it back to 0.
        mouse.Update();
        EXPECT_EQ(mouse.GetWheel(), 0);
    });
}

TEST(Mouse, RepeatWaitInFramesAndTime)
{
    RunInApp([](BodyApp& app) {
        CMouse mouse;
        mouse.SetCursorPos(100, 100);
        Send(app, WM_LBUTTONDOWN, MK_LBUTTON);
        mouse.Update(); // frame k
        mouse.SetRepeatWaitFrames(2);
        // Read before any further Update: the wait hides the button at once, still in frame k. A
        // wait of 2 then covers k+1 and k+2, and the held button shows again in k+3.
        std::vector<bool> down{mouse.IsLeftDown()};
        for (int i = 0; i < 4; ++i) {
            mouse.Update();
            down.push_back(mouse.IsLeftDown());
        }
        EXPECT_EQ(down, (std::vector<bool>{false, false, false, true, true}));

        // The wait hides the wheel as well as the buttons, so this notch reads as 0.
        Wheel(app, -120);
        mouse.SetRepeatWaitFrames(1);
        mouse.Update();
        EXPECT_EQ(mouse.GetWheel(), 0);
        EXPECT_TRUE(mouse.IsRepeatWait());
        // Zero ends a running wait at once; the held button is visible again without an Update.
        mouse.SetRepeatWaitFrames(0);
        EXPECT_FALSE(mouse.IsRepeatWait());
        EXPECT_TRUE(mouse.IsLeftDown());

        FakeClock clock;
        mouse.SetRepeatWaitTime(500);
        clock.Advance(499);
        mouse.Update();
        // The timed wait of 500 ms still hides the button at 499 and is over at exactly 500.
        EXPECT_FALSE(mouse.IsLeftDown());
        clock.Advance(1);
        mouse.Update();
        EXPECT_TRUE(mouse.IsLeftDown());
        mouse.SetRepeatWaitTime(500);
        mouse.SetRepeatWaitTime(0);
        EXPECT_TRUE(mouse.IsLeftDown());
    });
}

TEST(Mouse, FacadeWithoutImplementationAnswersNothing)
{
    RunInApp([](BodyApp& app) {
        CMouse mouse;
        mouse.SetCursorPos(100, 100);
        Send(app, WM_LBUTTONDOWN, MK_LBUTTON);
        Wheel(app, -120);
        mouse.Update();
        // The button is down and a notch is counted at this point, so the empty answers below come
        // from the missing implementation and not from a lack of input.
        mouse.DestroyImpl();
        EXPECT_FALSE(mouse.IsValid());
        EXPECT_FALSE(mouse.Update());
        EXPECT_FALSE(mouse.IsLeftDown());
        EXPECT_FALSE(mouse.IsLeftPushed());
        EXPECT_EQ(mouse.GetWheel(), 0);
        EXPECT_FALSE(mouse.SetCursorPos(1, 1));
        // Starts at 5, 5 so that the zeros show that the call wrote to the point.
        POINT p{5, 5};
        mouse.GetCursorPos(p);
        EXPECT_EQ(p.x, 0);
        EXPECT_EQ(p.y, 0);
        mouse.SetRepeatWaitFrames(3);
        EXPECT_FALSE(mouse.IsRepeatWait());

        CKeyboard keyboard;
        keyboard.DestroyImpl();
        EXPECT_FALSE(keyboard.IsValid());
        EXPECT_FALSE(keyboard.Update());
        EXPECT_FALSE(keyboard.IsDown('A'));
    });
}

TEST(Keyboard, KeysFromDeliveredEvents)
{
    RunInApp([](BodyApp& app) {
        CKeyboard keyboard;
        // An Update before any key event gives the first press an earlier frame to differ from.
        keyboard.Update();
        PushKey(app, SDLK_a, true);
        keyboard.Update();
        // Keys are asked for by virtual-key code, which for a letter is its capital, whatever SDL
        // calls the key.
        EXPECT_TRUE(keyboard.IsPushed('A'));
        EXPECT_TRUE(keyboard.IsDown('A'));
        keyboard.Update();
        EXPECT_FALSE(keyboard.IsPushed('A'));
        EXPECT_TRUE(keyboard.IsDown('A'));
        PushKey(app, SDLK_a, false);
        keyboard.Update();
        EXPECT_TRUE(keyboard.IsReleased('A'));
        EXPECT_FALSE(keyboard.IsDown('A'));

        // Either Ctrl is the generic control key; the mouse buttons are keys.
        PushKey(app, SDLK_RCTRL, true);
        PushButton(app, SDL_BUTTON_LEFT, true);
        keyboard.Update();
        EXPECT_TRUE(keyboard.IsPushed(VK_CONTROL));
        EXPECT_TRUE(keyboard.IsDown(VK_LBUTTON));
        EXPECT_FALSE(keyboard.IsDown(VK_RBUTTON));
        // Counts as for the mouse: hidden now and in the next frame, back in the one after.
        keyboard.SetRepeatWaitFrames(1);
        EXPECT_FALSE(keyboard.IsDown(VK_CONTROL));
        keyboard.Update();
        EXPECT_FALSE(keyboard.IsDown(VK_CONTROL));
        keyboard.Update();
        EXPECT_TRUE(keyboard.IsDown(VK_CONTROL));
        // Releasing one Ctrl while the other is held keeps the generic key.
        PushKey(app, SDLK_LCTRL, true);
        // Left goes down before right comes up, so one Ctrl is held at every moment between the
        // two updates.
        PushKey(app, SDLK_RCTRL, false);
        keyboard.Update();
        EXPECT_TRUE(keyboard.IsDown(VK_CONTROL));
        PushKey(app, SDLK_LCTRL, false);
        keyboard.Update();
        EXPECT_TRUE(keyboard.IsReleased(VK_CONTROL));
        PushButton(app, SDL_BUTTON_LEFT, false);
    });
}

// Codes outside the key buffers answer "not pushed" and read nothing (the
// address sanitizer sees any read out of them).
TEST(Keyboard, CodeOutsideTheKeyBuffersIsNotPushed)
{
    RunInApp([](BodyApp& app) {
        CKeyboard keyboard;
        keyboard.Update();
        PushKey(app, SDLK_a, true);
        keyboard.Update();
        // Takes in -1 and 256, the values next to the range 0 to 255 on either side, and the
        // extremes of int32_t, where arithmetic on the code could overflow.
        for (int32_t vk : {-1, -256, 256, 259, 260, 1000, INT32_MIN, INT32_MAX}) {
            EXPECT_FALSE(keyboard.IsDown(vk)) << vk;
            EXPECT_FALSE(keyboard.IsPushed(vk)) << vk;
            EXPECT_FALSE(keyboard.IsReleased(vk)) << vk;
        }
        // The valid key still reads as pushed, so the calls above left the frame's state alone.
        EXPECT_TRUE(keyboard.IsPushed('A'));
        PushKey(app, SDLK_a, false);
    });
}

TEST(Input, LosingActivationClearsBothDevices)
{
    RunInApp([](BodyApp& app) {
        CMouse mouse;
        CKeyboard keyboard;
        mouse.SetCursorPos(100, 100);
        PushKey(app, SDLK_SPACE, true);
        Send(app, WM_LBUTTONDOWN, MK_LBUTTON);
        mouse.Update();
        keyboard.Update();
        ASSERT_TRUE(keyboard.IsPushed(VK_SPACE));
        ASSERT_TRUE(mouse.IsLeftDown());

        platform::ShowWindow(app.GetHWnd(), SW_HIDE); // deactivates
        // The pump lets the window take in the change; the assertion after it makes sure it is
        // inactive before the devices update.
        app.PumpMessages();
        ASSERT_FALSE(app.GetWindow()->IsActive());
        mouse.Update();
        keyboard.Update();
        EXPECT_FALSE(mouse.IsLeftDown());
        EXPECT_FALSE(keyboard.IsDown(VK_SPACE));
        keyboard.Update();
        EXPECT_FALSE(keyboard.IsPushed(VK_SPACE));

        // The key still held is pushed in the first active frame.
        platform::ShowWindow(app.GetHWnd(), SW_SHOW);
        app.PumpMessages();
        ASSERT_TRUE(app.GetWindow()->IsActive());
        keyboard.Update();
        // No key event was sent since the window was hidden. The push arises because the cleared
        // state is followed by a key that is still down.
        EXPECT_TRUE(keyboard.IsPushed(VK_SPACE));
        PushKey(app, SDLK_SPACE, false);
    });
}

} // namespace
