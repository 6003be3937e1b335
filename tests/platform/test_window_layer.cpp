/*
 * Drives the window layer with pushed SDL events and direct calls, and checks the messages, state
 * and pixels that result. Pushed events become messages in PeekMessage, and DispatchMessage passes
 * them to RecordingProc, which appends them to g_Seen; tests pick out one kind with Seen. The log
 * is shared by all windows of the class, so it is cleared after the setup messages are pumped and
 * again before each step that counts messages. Two tests add a second thread, where sent messages
 * run on the receiving window's thread while the sender waits.
 */
#include "engine/platform/Display.h"
#include "engine/platform/Thread.h"
#include "engine/platform/Window.h"

#include <SDL.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Has no lock: RecordingProc runs on the thread that owns the window, even for a message sent from
// another thread, and SendOnProc, which runs on the second thread, does not write here.
std::vector<platform::Msg> g_Seen;
// The thread on which WM_USER was last handled, by which the thread tests prove where a sent
// message ran.
uint32_t g_UserThread = 0;

// Records every message and does nothing by default; WM_USER answers
// wParam * 2.
LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    g_Seen.push_back(platform::Msg{hwnd, message, wParam, lParam});
    if (message == WM_USER) {
        g_UserThread = platform::CurrentThreadId();
        return static_cast<LRESULT>(wParam * 2);
    }
    return 0;
}

// A visible 800x600 window without frame, its events pushed into SDL.
class WindowLayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::WindowClass wc;
        wc.proc = &RecordingProc;
        wc.className = "TestWindowLayer";
        platform::RegisterClass(wc); // already there when tests share a process
        hwnd = platform::CreateWindowEx(
            0, "TestWindowLayer", "layer", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, 0, nullptr);
        ASSERT_NE(hwnd, nullptr);
        // SDL events name their window by this id, so the helpers below put it into each event
        // they push.
        id = platform::GetSdlWindowId(hwnd);
        ASSERT_NE(id, 0u);
        Pump();
        g_Seen.clear();
    }
    void TearDown() override { platform::DestroyWindow(hwnd); }

    static void Pump()
    {
        platform::Msg msg;
        while (platform::PeekMessage(&msg, nullptr, PM_REMOVE))
            platform::DispatchMessage(&msg);
    }
    // The messages of one kind seen so far.
    static std::vector<platform::Msg> Seen(UINT message)
    {
        std::vector<platform::Msg> out;
        for (const platform::Msg& m : g_Seen) {
            if (m.message == message)
                out.push_back(m);
        }
        return out;
    }
    // Only queues the event; nothing reaches the window until Pump. The same holds for the mouse
    // helpers.
    void Key(uint32_t type, SDL_Keycode sym, SDL_Scancode code) const
    {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = id;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = code;
        SDL_PushEvent(&e);
    }
    void Button(uint32_t type, uint8_t button, int32_t x, int32_t y) const
    {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = id;
        e.button.button = button;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
    // Press and release are queued together, so one Pump has to handle both in order.
    void Click(int32_t x, int32_t y) const
    {
        Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, x, y);
        Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, x, y);
    }
    void Motion(int32_t x, int32_t y) const
    {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = id;
        e.motion.x = x;
        e.motion.y = y;
        SDL_PushEvent(&e);
    }

    HWND hwnd = nullptr;
    uint32_t id = 0;
};

// The top bit of the 16-bit key state means down; the lowest bit is a toggle and is left out.
bool Down(int virtualKey)
{
    return (platform::GetKeyState(virtualKey) & 0x8000) != 0;
}

TEST_F(WindowLayer, SdlMaximiseIsUndoneAndDeliveredAsTheCommand)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_MAXIMIZED;
    e.window.windowID = id;
    SDL_PushEvent(&e);
    Pump();
    std::vector<platform::Msg> commands = Seen(WM_SYSCOMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].hwnd, hwnd);
    // The low four bits of a WM_SYSCOMMAND wParam are reserved for the system, so they are masked
    // off before comparing.
    EXPECT_EQ(commands[0].wParam & 0xFFF0, SC_MAXIMIZE);
    // RecordingProc swallows the command, so the window must still be at its old size: maximising
    // is left to whoever handles the message.
    EXPECT_FALSE(platform::IsZoomed(hwnd));
    EXPECT_EQ(SDL_GetWindowFlags(SDL_GetWindowFromID(id)) & SDL_WINDOW_MAXIMIZED, 0u);
    int32_t l, t, r, b;
    ASSERT_TRUE(platform::GetClientRect(hwnd, &l, &t, &r, &b));
    EXPECT_EQ(r, 800);
    EXPECT_EQ(b, 600);
}

// Pushed events do not change SDL's own key and button state: the layer's
// must follow what it delivered.
TEST_F(WindowLayer, KeyAndButtonStateFollowTheDeliveredEvents)
{
    // Shift goes down before the button, so that the button message can be checked for MK_SHIFT.
    Key(SDL_KEYDOWN, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT);
    Key(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A);
    Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20);
    Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 30, 40);
    Pump();
    EXPECT_TRUE(Down(VK_SHIFT));
    EXPECT_TRUE(Down('A'));
    EXPECT_TRUE(Down(VK_LBUTTON));
    EXPECT_TRUE(Down(VK_RBUTTON));
    EXPECT_FALSE(Down(VK_MBUTTON));
    uint8_t keys[256] = {};
    ASSERT_TRUE(platform::GetKeyboardState(keys));
    // The comparison is exact: the down bit 0x80 is set and the toggle bit is clear.
    EXPECT_EQ(keys[uint8_t{'A'}], 0x80);
    std::vector<platform::Msg> keyDowns = Seen(WM_KEYDOWN);
    ASSERT_EQ(keyDowns.size(), 2u);
    EXPECT_EQ(keyDowns[1].wParam, static_cast<WPARAM>('A'));
    std::vector<platform::Msg> presses = Seen(WM_LBUTTONDOWN);
    ASSERT_EQ(presses.size(), 1u);
    // The right button was already queued when this press was delivered, yet MK_RBUTTON is absent:
    // the flags describe the moment of the event, not the state after the whole pump.
    EXPECT_EQ(presses[0].wParam, MK_LBUTTON | MK_SHIFT);
    EXPECT_EQ(presses[0].lParam, MakeLParam(10, 20));

    Key(SDL_KEYUP, SDLK_a, SDL_SCANCODE_A);
    Key(SDL_KEYUP, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT);
    Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 10, 20);
    Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 30, 40);
    Pump();
    // Each release must clear its own key, or it would seem held for good.
    for (int vk : {VK_SHIFT, static_cast<int>('A'), VK_LBUTTON, VK_RBUTTON})
        EXPECT_FALSE(Down(vk)) << vk;
    std::vector<platform::Msg> releases = Seen(WM_RBUTTONUP);
    ASSERT_EQ(releases.size(), 1u);
    EXPECT_EQ(releases[0].lParam, MakeLParam(30, 40));
}

TEST_F(WindowLayer, WheelGives120PerNotch)
{
    struct Case {
        const char* name;
        int32_t y;
        uint32_t direction;
        int16_t delta;
    };
    const Case cases[] = {
        {"one notch away", 1, SDL_MOUSEWHEEL_NORMAL, 120},
        {"two notches back", -2, SDL_MOUSEWHEEL_NORMAL, -240},
        {"flipped", 1, SDL_MOUSEWHEEL_FLIPPED, -120},
    };
    for (const Case& c : cases) {
        g_Seen.clear();
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.windowID = id;
        e.wheel.y = c.y;
        e.wheel.direction = c.direction;
        SDL_PushEvent(&e);
        Pump();
        std::vector<platform::Msg> wheels = Seen(WM_MOUSEWHEEL);
        ASSERT_EQ(wheels.size(), 1u) << c.name;
        // The distance is the signed high word of wParam. Two notches back are -240, stored as
        // 0xFF10, so without the cast to int16_t it would read as 65296. A flipped wheel has its
        // sign reversed.
        EXPECT_EQ(static_cast<int16_t>(HiWord(wheels[0].wParam)), c.delta) << c.name;
    }
}

TEST_F(WindowLayer, SendAndPostAcrossThreadsAndQuit)
{
    const uint32_t me = platform::CurrentThreadId();
    // Starts at a value that the procedure does not return for this message, so 42 can only come
    // from the send.
    std::atomic<LRESULT> answer{-1};
    std::atomic<bool> done{false};
    std::thread other([&] {
        // Waits until this thread's next PeekMessage has run the procedure.
        answer = platform::SendMessage(hwnd, WM_USER, 21, 0);
        platform::PostMessage(hwnd, WM_USER + 1, 5, 0);
        platform::PostThreadMessage(me, WM_USER + 2, 6, 0);
        done = true;
    });
    // Holds what PeekMessage hands out. A sent message runs inside PeekMessage and is not returned
    // by it, so only the two posted ones end up here.
    std::vector<platform::Msg> queued;
    auto drain = [&] {
        platform::Msg msg;
        while (platform::PeekMessage(&msg, nullptr, PM_REMOVE)) {
            queued.push_back(msg);
            platform::DispatchMessage(&msg);
        }
    };
    // Draining is what lets the other thread go on, since its SendMessage blocks until this thread
    // peeks. The count limits how long the loop runs.
    for (int i = 0; i < 500 && !done; ++i) {
        drain();
        platform::WaitMessage(10);
    }
    other.join();
    // The last posts may have come after the loop's final drain; after the join none can follow.
    drain();
    EXPECT_EQ(answer, 42);
    EXPECT_EQ(g_UserThread, me); // run on the window's thread
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[0].hwnd, hwnd);
    EXPECT_EQ(queued[0].message, WM_USER + 1u);
    // A message posted to a thread has no window, so its hwnd is null.
    EXPECT_EQ(queued[1].hwnd, nullptr);
    EXPECT_EQ(queued[1].message, WM_USER + 2u);
    EXPECT_EQ(queued[1].wParam, 6u);

    platform::PostQuitMessage(3);
    // The queue was emptied above, so the quit message is the next one out, with the exit code in
    // wParam.
    platform::Msg msg{};
    ASSERT_TRUE(platform::PeekMessage(&msg, nullptr, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.hwnd, nullptr);
    EXPECT_EQ(msg.wParam, 3u);
}

// WM_USER + 1 asks the window named by lParam for its WM_USER answer to
// wParam and adds 1: a send made while a send to this window waits.
LRESULT SendOnProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_USER + 1)
        return platform::SendMessage(reinterpret_cast<HWND>(lParam), WM_USER, wParam, 0) + 1;
    return platform::DefWindowProc(hwnd, message, wParam, lParam);
}

// This thread sends to a window of the other thread, whose procedure sends
// back to this thread's window: the waiting sender runs that message.
TEST_F(WindowLayer, TwoThreadsSendingToEachOthersWindowsBothFinish)
{
    platform::WindowClass wc;
    wc.proc = &SendOnProc;
    wc.className = "TestSendOn";
    platform::RegisterClass(wc);
    std::atomic<HWND> theirs{nullptr};
    std::atomic<bool> stop{false};
    std::thread other([&] {
        // A window belongs to the thread that creates it, so creating it here is what makes sends
        // to it cross threads.
        theirs = platform::CreateWindowEx(0, "TestSendOn", "", WS_CHILD, 0, 0, 10, 10, hwnd, 0, nullptr);
        platform::Msg msg;
        while (!stop) {
            while (platform::PeekMessage(&msg, nullptr, PM_REMOVE))
                platform::DispatchMessage(&msg);
            // The wait has a limit, so the loop comes round to look at stop even when no message
            // arrives.
            platform::WaitMessage(10);
        }
        // Destroyed on the thread that created it, as windows require.
        platform::DestroyWindow(theirs);
    });
    // This thread does not pump while it sleeps, so creating the child must not depend on an
    // answer from the parent's thread.
    for (int i = 0; i < 10000 && !theirs; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_NE(theirs.load(), nullptr);

    // A deadlock fails the run instead of hanging it.
    std::mutex m;
    std::condition_variable cv;
    bool answered = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(m);
        // The predicate makes an early notify harmless: if answered is already set, the wait
        // returns at once. It gives false only when ten seconds pass without an answer.
        if (!cv.wait_for(lock, std::chrono::seconds(10), [&] { return answered; })) {
            std::fprintf(stderr, "SendMessage between two threads deadlocked\n");
            std::abort();
        }
    });
    // The other thread's procedure sends WM_USER with 21 back to hwnd while this call is still
    // waiting. RecordingProc answers 42 on this thread, and SendOnProc adds 1, giving 43.
    const LRESULT r = platform::SendMessage(theirs, WM_USER + 1, 21, reinterpret_cast<LPARAM>(hwnd));
    {
        // Set under the lock, so the change cannot fall between the watchdog's check and its going
        // to sleep.
        std::lock_guard<std::mutex> lock(m);
        answered = true;
    }
    cv.notify_all();
    watchdog.join();
    // Only now may the other thread stop, because it had to keep dispatching for the send to be
    // answered.
    stop = true;
    other.join();
    EXPECT_EQ(r, 43);
    EXPECT_EQ(g_UserThread, platform::CurrentThreadId());
}

// SDL leaves the window at the desktop size after full screen.
TEST_F(WindowLayer, LeavingFullScreenSetsTheWindowBackTo800x600)
{
    platform::DisplayMode mode;
    mode.fields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    mode.bitsPerPel = 16;
    mode.width = 800;
    mode.height = 600;
    ASSERT_EQ(platform::ChangeDisplaySettings(&mode, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
    ASSERT_TRUE(platform::SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 800, 600, SWP_FRAMECHANGED));
    Pump();
    SDL_Window* sdl = SDL_GetWindowFromID(id);
    // SDL_WINDOW_FULLSCREEN_DESKTOP consists of two bits, one of them shared with plain full
    // screen, so the masked value is compared with the whole constant and not just with zero.
    EXPECT_EQ(SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN_DESKTOP, uint32_t{SDL_WINDOW_FULLSCREEN_DESKTOP});
    SDL_DisplayMode desktop{};
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
    int w = 0, h = 0;
    SDL_GetWindowSize(sdl, &w, &h);
    // The SDL window covers the desktop although the mode asked for is 800 wide: the picture is
    // fitted to the screen and the screen's own mode stays.
    EXPECT_EQ(w, desktop.w);
    ASSERT_EQ(platform::ChangeDisplaySettings(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
    Pump();
    EXPECT_EQ(SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    SDL_GetWindowSize(sdl, &w, &h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
}

// The full-screen caption strip: a child with a caption, 800x25 at the top.
TEST_F(WindowLayer, CaptionStripIsDrawnOverThePictureAndTakesItsClicks)
{
    std::vector<uint32_t> green(800 * 600, 0x00FF00);
    ASSERT_TRUE(platform::PresentToWindow(hwnd, green.data(), 800 * 4, 32, 0, 0, 800, 600));
    // WS_VISIBLE is left out, so the strip starts hidden. WS_MAXIMIZE makes its middle box the
    // restore box.
    const uint32_t style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_MAXIMIZE;
    HWND strip =
        platform::CreateWindowEx(WS_EX_TOPMOST, "TestWindowLayer", "strip", style, 0, 0, 800, 25, hwnd, 0, nullptr);
    ASSERT_NE(strip, nullptr);
    uint32_t rgb = 0;
    ASSERT_TRUE(platform::ReadShownPixel(hwnd, 400, 10, &rgb));
    EXPECT_EQ(rgb, 0x00FF00u); // hidden: nothing drawn
    platform::ShowWindow(strip, SW_SHOW);
    ASSERT_TRUE(platform::ReadShownPixel(hwnd, 400, 10, &rgb));
    EXPECT_EQ(rgb, 0x000080u); // the caption bar
    // The strip covers rows 0 to 24, so row 25 is the first that still shows the picture.
    ASSERT_TRUE(platform::ReadShownPixel(hwnd, 400, 25, &rgb));
    EXPECT_EQ(rgb, 0x00FF00u);
    ASSERT_TRUE(platform::ReadWindowPixel(hwnd, 400, 10, &rgb));
    EXPECT_EQ(rgb, 0x00FF00u); // over the picture, not in it

    // Moves over the strip leave the client area.
    Pump();
    g_Seen.clear();
    Motion(400, 10);
    Pump();
    EXPECT_EQ(Seen(WM_MOUSEMOVE).size(), 0u);
    std::vector<platform::Msg> nc = Seen(WM_NCMOUSEMOVE);
    ASSERT_EQ(nc.size(), 1u);
    // The move goes to the main window as a non-client message, whereas the box commands below go
    // to the strip.
    EXPECT_EQ(nc[0].hwnd, hwnd);

    // Boxes from the right: close, restore (the strip is maximised), minimise.
    struct Case {
        int32_t x;
        WPARAM command;
    };
    for (const Case& c : {Case{787, SC_CLOSE}, Case{769, SC_RESTORE}, Case{753, SC_MINIMIZE}}) {
        g_Seen.clear();
        Click(c.x, 11);
        Pump();
        std::vector<platform::Msg> commands = Seen(WM_SYSCOMMAND);
        ASSERT_EQ(commands.size(), 1u) << c.x;
        EXPECT_EQ(commands[0].hwnd, strip);
        EXPECT_EQ(commands[0].wParam, c.command);
    }
    // Pressed on a box and released elsewhere: nothing, and the release
    // belongs to the strip.
    g_Seen.clear();
    Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 787, 11);
    // The release lies over the main window's client area, but the press began on the strip, so
    // neither a command nor a WM_LBUTTONUP may follow.
    Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 400, 300);
    Click(400, 11); // the bar itself
    Pump();
    EXPECT_EQ(Seen(WM_SYSCOMMAND).size(), 0u);
    EXPECT_EQ(Seen(WM_LBUTTONUP).size(), 0u);
    // A box whose style is missing does nothing.
    platform::SetWindowStyle(strip, style & ~WS_MAXIMIZEBOX);
    g_Seen.clear();
    // The same point gave SC_RESTORE above; with the style bit removed it must give no command.
    Click(769, 11);
    Pump();
    EXPECT_EQ(Seen(WM_SYSCOMMAND).size(), 0u);

    // Hidden or destroyed, the picture shows again and takes the clicks.
    platform::ShowWindow(strip, SW_HIDE);
    ASSERT_TRUE(platform::ReadShownPixel(hwnd, 400, 10, &rgb));
    EXPECT_EQ(rgb, 0x00FF00u);
    g_Seen.clear();
    // The same point as the click on the bar, which gave no WM_LBUTTONUP while the strip was
    // visible.
    Click(400, 11);
    Pump();
    EXPECT_EQ(Seen(WM_LBUTTONUP).size(), 1u);
    // Shown again first, so that the destruction itself has to take the strip off the screen.
    platform::ShowWindow(strip, SW_SHOW);
    platform::DestroyWindow(strip);
    ASSERT_TRUE(platform::ReadShownPixel(hwnd, 400, 10, &rgb));
    EXPECT_EQ(rgb, 0x00FF00u);
}

} // namespace
