/*
 * Checks the way of a window message: the window procedure offers it to a chain of listeners, a
 * non-zero answer ends the search, and an unanswered message goes on to the previous or default
 * procedure. On top of that it checks window creation and the frame window's full-screen mode with
 * its caption strip. Recording listeners note what passes, and the tests compare those records
 * with the window's state. Listeners are declared before the windows they listen to, or removed by
 * hand, so that no window calls a destroyed one.
 */
#include "WindowOnlyApp.h"
#include "engine/framework/CAppManager.h"
#include "engine/framework/CFrameWindow.h"
#include "engine/framework/CMessageHookChain.h"
#include "engine/framework/CWindow.h"
#include "engine/framework/IMessageListener.h"
#include "engine/platform/Gdi.h"
#include "engine/platform/Window.h"

#include <SDL.h>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

// Records the messages it sees and answers a fixed result for one message.
class Recorder : public IMessageListener {
public:
    // With the defaults it answers 0 to everything, which makes it a pure observer that never
    // stops a message.
    explicit Recorder(UINT answerFor = 0, LRESULT answer = 0) : m_AnswerFor(answerFor), m_Answer(answer) {}
    LRESULT OnMessage(HWND, UINT message, WPARAM wParam, LPARAM) override
    {
        seen.push_back(message);
        // The system uses the low four bits of a system command for itself, so they are masked off
        // before comparing: 0xF032 is recorded as 0xF030, SC_MAXIMIZE.
        if (message == WM_SYSCOMMAND)
            commands.push_back(wParam & 0xFFF0);
        return message == m_AnswerFor ? m_Answer : 0;
    }
    int Count(UINT message) const
    {
        int n = 0;
        for (UINT m : seen)
            n += m == message;
        return n;
    }
    std::vector<UINT> seen;
    std::vector<WPARAM> commands;

private:
    UINT m_AnswerFor;
    LRESULT m_Answer;
};

// Dispatches until the queue is empty. Pushed input has no effect on a window until this runs,
// whereas SendMessage acts at once.
void Pump()
{
    platform::Msg msg;
    while (platform::PeekMessage(&msg, nullptr, PM_REMOVE))
        platform::DispatchMessage(&msg);
}

TEST(MessageHookChain, FirstNonZeroResultWins)
{
    CMessageHookChain chain;
    // The 0 that a gives for WM_USER counts as no answer, so the search goes on to b, whose 5 ends
    // it before c is asked.
    Recorder a(WM_USER, 0), b(WM_USER, 5), c(WM_USER, 7);
    chain.Add(&a);
    chain.Add(&b);
    chain.Add(&c);
    EXPECT_EQ(chain.Dispatch(nullptr, WM_USER, 0, 0, nullptr, false), 5);
    EXPECT_EQ(a.Count(WM_USER), 1);
    EXPECT_EQ(b.Count(WM_USER), 1);
    EXPECT_EQ(c.Count(WM_USER), 0);
    // All zero and no default: 0, every listener asked.
    EXPECT_EQ(chain.Dispatch(nullptr, WM_USER + 1, 0, 0, nullptr, false), 0);
    EXPECT_EQ(c.Count(WM_USER + 1), 1);
}

TEST(MessageHookChain, RemoveTakesEveryCopy)
{
    CMessageHookChain chain;
    Recorder a;
    chain.Add(&a);
    // Duplicates are kept, and a listener added twice is asked twice; one Remove then takes out
    // both entries.
    chain.Add(&a);
    chain.Dispatch(nullptr, WM_USER, 0, 0, nullptr, false);
    EXPECT_EQ(a.Count(WM_USER), 2);
    chain.Remove(&a);
    EXPECT_EQ(chain.GetCount(), 0u);
}

// Removes one listener and adds another while a message is on its way.
class Changer : public IMessageListener {
public:
    Changer(CMessageHookChain& chain, IMessageListener& gone, IMessageListener& added)
        : m_Chain(chain), m_Gone(gone), m_Added(added)
    {
    }
    LRESULT OnMessage(HWND, UINT, WPARAM, LPARAM) override
    {
        m_Chain.Remove(&m_Gone);
        m_Chain.Add(&m_Added);
        // Answering 0 lets the dispatch go on, so that it meets the chain as changed here.
        return 0;
    }

private:
    CMessageHookChain& m_Chain;
    IMessageListener& m_Gone;
    IMessageListener& m_Added;
};

TEST(MessageHookChain, DispatchSkipsTheRemovedAndNotYetTheAdded)
{
    CMessageHookChain chain;
    Recorder gone, added;
    Changer changer(chain, gone, added);
    // The changer has to stand before the listener it removes; in the other order gone would have
    // had the message already.
    chain.Add(&changer);
    chain.Add(&gone);
    chain.Dispatch(nullptr, WM_USER, 0, 0, nullptr, false);
    EXPECT_EQ(gone.Count(WM_USER), 0);
    EXPECT_EQ(added.Count(WM_USER), 0);
    // The changer adds its listener a second time during this dispatch, but only the entry from
    // the first one is asked, so the count is 1 and not 2.
    chain.Dispatch(nullptr, WM_USER, 0, 0, nullptr, false);
    EXPECT_EQ(added.Count(WM_USER), 1);
}

// On WM_USER, has another thread add a listener to its window through the
// application registry (whose lock that thread takes before the chain's)
// and waits for that thread, as a listener that needs another thread's work
// does. Were the chain's lock held while listeners run, the adder would wait
// for it (and a listener taking the registry's lock would close the cycle).
class AddsFromAnotherThread : public IMessageListener {
public:
    LRESULT OnMessage(HWND hwnd, UINT message, WPARAM, LPARAM) override
    {
        if (message != WM_USER)
            return 0;
        adder = std::thread([this, hwnd] {
            CAppManager::AddMessageListener(&late, hwnd);
            added = true;
        });
        // The deadline turns a deadlock into a failed expectation: without it, a stuck adder would
        // hang the whole test run.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!added && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Taken at the moment the waiting ends. A stuck adder gets through once the dispatch is
        // over and sets added then, so added itself could not tell the two cases apart.
        addedInTime = added;
        return 1;
    }
    Recorder late;
    std::thread adder; // joined after the dispatch, which a stuck adder waits for
    std::atomic<bool> added{false};
    bool addedInTime = false;
};

TEST(MessageHookChain, ListenerMayWaitForAThreadThatAddsListeners)
{
    WindowOnlyApp app;
    ASSERT_TRUE(app.Open("ChainAddWindow"));
    // The adding thread reaches the window through the static registry, which must know the
    // application before the message is sent.
    CAppManager::SetApp(&app);
    AddsFromAnotherThread first;
    app.GetWindow()->AddMessageListener(&first);
    EXPECT_EQ(platform::SendMessage(app.GetHWnd(), WM_USER, 0, 0), 1);
    first.adder.join();
    EXPECT_TRUE(first.addedInTime);
    // The first listener answers 0 to this message, so it passes on to the one that was added
    // during the earlier dispatch.
    platform::SendMessage(app.GetHWnd(), WM_USER + 1, 0, 0);
    EXPECT_EQ(first.late.Count(WM_USER + 1), 1);
    // Both must leave the chain by hand: late is a member of first, and first is destroyed before
    // app, which was declared earlier.
    app.GetWindow()->RemoveMessageListener(&first.late);
    app.GetWindow()->RemoveMessageListener(&first);
    CAppManager::RemoveApp(&app);
}

LRESULT g_PrevCalls = 0;
LRESULT CountingProc(HWND, UINT, WPARAM, LPARAM)
{
    // The offset makes the result unlike a plain 0 or a listener's answer: the first call after a
    // reset returns 1 + 100 = 101.
    return ++g_PrevCalls + 100;
}

TEST(MessageHookChain, UnhandledGoesToThePreviousProcedure)
{
    CMessageHookChain chain;
    Recorder a;
    chain.Add(&a);
    // The counter is global and keeps its value if the test is repeated in one process, so it is
    // reset before use.
    g_PrevCalls = 0;
    EXPECT_EQ(chain.Dispatch(nullptr, WM_USER, 0, 0, &CountingProc, true), 101);
    // With the last argument false the procedure is not called, even though one is given.
    EXPECT_EQ(chain.Dispatch(nullptr, WM_USER, 0, 0, &CountingProc, false), 0);
    EXPECT_EQ(g_PrevCalls, 1);
}

// Starts from the default descriptor, which asks for a visible window, and takes that flag out so
// that creation neither shows nor activates it.
CWindowDesc HiddenDesc(const char* className)
{
    CWindowDesc d;
    d.wc.className = className;
    d.windowStyle &= ~WS_VISIBLE;
    return d;
}

TEST(Window, CreateGivesTheClientSizeAndCentres)
{
    CWindow window;
    CWindowDesc d = HiddenDesc("TestWindowCentre");
    ASSERT_TRUE(window.Create(d));
    EXPECT_EQ(d.wc.proc, &CWindow::WindowProcedure); // the caller's descriptor is changed
    SIZE client = window.GetClientSize();
    EXPECT_EQ(client.cx, 800);
    EXPECT_EQ(client.cy, 600);
    int32_t l, t, r, b;
    ASSERT_TRUE(platform::GetWindowRect(window.GetHWnd(), &l, &t, &r, &b));
    // Centring goes by the outer rectangle, frame included, and not by the 800 x 600 client area:
    // an outer width of 816 on a 1920 wide screen gives (1920 - 816) / 2 = 552.
    EXPECT_EQ(l, (platform::GetSystemMetrics(SM_CXSCREEN) - (r - l)) / 2);
    EXPECT_EQ(t, (platform::GetSystemMetrics(SM_CYSCREEN) - (b - t)) / 2);
    // Create writes the computed position back, so the caller's descriptor tells where the window
    // went.
    EXPECT_EQ(d.x, l);
    EXPECT_EQ(d.y, t);
    window.Destroy();
    EXPECT_EQ(window.GetHWnd(), nullptr);
    EXPECT_EQ(window.GetClientSize().cx, 0);
}

TEST(Window, CreateTwiceDestroysTheFirst)
{
    Recorder rec;
    CWindow window;
    window.AddMessageListener(&rec);
    CWindowDesc d = HiddenDesc("TestWindowTwice");
    ASSERT_TRUE(window.Create(d));
    HWND first = window.GetHWnd();
    // The same descriptor is used again, although the first Create has changed it.
    ASSERT_TRUE(window.Create(d));
    EXPECT_FALSE(platform::IsWindow(first));
    EXPECT_TRUE(platform::IsWindow(window.GetHWnd()));
    EXPECT_EQ(rec.Count(WM_DESTROY), 1); // the chain keeps its listeners
}

TEST(Window, EmptyClassNameCannotBeRegistered)
{
    CWindow window;
    // An empty class name makes Create fail, and the failure must leave no window handle behind.
    CWindowDesc d = HiddenDesc("");
    EXPECT_FALSE(window.Create(d));
    EXPECT_EQ(window.GetHWnd(), nullptr);
}

TEST(Window, ListenerResultStopsTheMessage)
{
    Recorder first(WM_CLOSE, 1), second;
    CWindow window;
    window.AddMessageListener(&first);
    window.AddMessageListener(&second);
    CWindowDesc d = HiddenDesc("TestWindowStop");
    ASSERT_TRUE(window.Create(d));
    // Handled: neither the second listener nor the default (which would
    // destroy the window) sees it.
    EXPECT_EQ(platform::SendMessage(window.GetHWnd(), WM_CLOSE, 0, 0), 1);
    EXPECT_EQ(second.Count(WM_CLOSE), 0);
    EXPECT_TRUE(platform::IsWindow(window.GetHWnd()));
    // With the answering listener gone, the close reaches the second one, which answers 0, and
    // then the default procedure, which destroys the window.
    window.RemoveMessageListener(&first);
    platform::SendMessage(window.GetHWnd(), WM_CLOSE, 0, 0);
    EXPECT_EQ(second.Count(WM_CLOSE), 1);
    EXPECT_FALSE(platform::IsWindow(window.GetHWnd()));
}

TEST(Window, EditControlIsSubclassedNotRegistered)
{
    CWindow parent;
    CWindowDesc pd = HiddenDesc("TestWindowParent");
    ASSERT_TRUE(parent.Create(pd));
    Recorder rec(WM_USER, 3);
    CWindow edit;
    edit.AddMessageListener(&rec);
    // This class name belongs to a system control, so its class exists already. Create puts
    // CWindow's procedure in front of the control's own one and keeps the latter for unhandled
    // messages.
    CWindowDesc d = HiddenDesc("EDIT");
    d.parent = parent.GetHWnd();
    d.windowStyle = WS_CHILD;
    d.controlId = 77;
    // A child's position counts from its parent's client area, so centring it on the screen would
    // not fit.
    d.centre = false;
    ASSERT_TRUE(edit.Create(d));
    EXPECT_EQ(platform::GetWindowProc(edit.GetHWnd()), &CWindow::WindowProcedure);
    EXPECT_EQ(platform::SendMessage(edit.GetHWnd(), WM_USER, 0, 0), 3);
    // Unhandled messages reach the control's own procedure: its default
    // close destroys it.
    platform::SendMessage(edit.GetHWnd(), WM_CLOSE, 0, 0);
    EXPECT_EQ(rec.Count(WM_CLOSE), 1);
    EXPECT_FALSE(platform::IsWindow(edit.GetHWnd()));
}

TEST(Window, VisibleWindowBecomesActive)
{
    Recorder rec;
    CWindow window;
    // Added before Create, so that the messages sent while the window is being created and shown
    // are counted too.
    window.AddMessageListener(&rec);
    CWindowDesc d;
    d.wc.className = "TestWindowActive";
    ASSERT_TRUE(window.Create(d));
    EXPECT_TRUE(window.IsActive());
    EXPECT_EQ(rec.Count(WM_ACTIVATEAPP), 1);
    window.Hide();
    EXPECT_FALSE(window.IsActive());
}

TEST(FrameWindow, OnlyTheFirstEraseErases)
{
    Recorder rec;
    CFrameWindow window;
    window.AddMessageListener(&rec);
    CWindowDesc d;
    d.wc.className = "TestFrameErase";
    d.wc.background = 0x0000FF;    // red
    ASSERT_TRUE(window.Create(d)); // shows and paints: the first erase
    EXPECT_EQ(rec.Count(WM_ERASEBKGND), 1);
    uint32_t rgb = 0;
    ASSERT_TRUE(platform::ReadWindowPixel(window.GetHWnd(), 10, 10, &rgb));
    // The background is given with red in the low byte, while the pixel is read with red in the
    // high byte, so 0x0000FF comes back as 0xFF0000.
    EXPECT_EQ(rgb, 0xFF0000u);
    // Green reads the same in both byte orders. If the next erase painted, the pixel would turn
    // red again.
    platform::FillWindow(window.GetHWnd(), 0x00FF00);
    EXPECT_EQ(platform::SendMessage(window.GetHWnd(), WM_ERASEBKGND, 0, 0), 1);
    // The later erase is answered with 1 before the chain is asked, so the listener's count stays
    // at one.
    EXPECT_EQ(rec.Count(WM_ERASEBKGND), 1);
    ASSERT_TRUE(platform::ReadWindowPixel(window.GetHWnd(), 10, 10, &rgb));
    EXPECT_EQ(rgb, 0x00FF00u);
}

// Keeps the depth of each screen mode notification in order; 0 stands for the return to the
// window.
class ModeRecorder : public CFrameWindow {
public:
    void OnScreenModeChanged(int32_t depth) override { modes.push_back(depth); }
    std::vector<int32_t> modes;
};

class FrameFullScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The listener is attached before Create and, being declared before the window, is
        // destroyed after it, so messages sent during destruction still find it alive.
        window.AddMessageListener(&rec);
        CWindowDesc d;
        d.wc.className = "TestFrameFullScreen";
        d.windowStyle |= WS_MAXIMIZEBOX;
        ASSERT_TRUE(window.Create(d));
        // Clears what creation has left in the queue, so that it cannot mix with the messages a
        // test causes.
        Pump();
    }
    Recorder rec;
    ModeRecorder window;
};

TEST_F(FrameFullScreen, RoundTripReportsTheDepthThenZero)
{
    for (int32_t depth : {16, 24, 32}) {
        window.modes.clear();
        ASSERT_TRUE(window.SetFullScreen(depth)) << depth;
        EXPECT_TRUE(window.IsFullScreen());
        EXPECT_EQ(window.GetFullScreenDepth(), depth);
        EXPECT_EQ(platform::GetDesktopDepth(), depth);
        EXPECT_EQ(window.GetClientSize().cx, 800);
        // The screen itself reports the new width: the display mode has changed, and the window
        // has not merely grown to cover it.
        EXPECT_EQ(platform::GetSystemMetrics(SM_CXSCREEN), 800);
        ASSERT_TRUE(window.SetFullScreen(0));
        EXPECT_FALSE(window.IsFullScreen());
        EXPECT_EQ(window.GetFullScreenDepth(), 0);
        EXPECT_EQ(platform::GetDesktopDepth(), 32);
        SIZE client = window.GetClientSize();
        EXPECT_EQ(client.cx, 800);
        EXPECT_EQ(client.cy, 600);
        // WS_CAPTION is made of two bits, so the masked style is compared with the whole value; a
        // non-zero test would pass with a border alone.
        EXPECT_EQ(platform::GetWindowStyle(window.GetHWnd()) & WS_CAPTION, WS_CAPTION);
        EXPECT_EQ(window.modes, (std::vector<int32_t>{depth, 0})) << depth;
    }
    // Leaving a full screen that is not in force notifies nothing.
    window.modes.clear();
    // Asking for the window while already windowed succeeds without doing anything.
    EXPECT_TRUE(window.SetFullScreen(0));
    EXPECT_TRUE(window.modes.empty());
}

TEST_F(FrameFullScreen, Depth15FailsAndReturnsToTheWindow)
{
    EXPECT_FALSE(window.SetFullScreen(15));
    EXPECT_FALSE(window.IsFullScreen());
    // The failed switch still reports the return to the window with a 0, but the refused depth is
    // never reported.
    EXPECT_EQ(window.modes, (std::vector<int32_t>{0}));
    EXPECT_EQ(window.GetClientSize().cy, 600);
}

TEST_F(FrameFullScreen, MaximiseEntersAndIsSwallowedInFullScreen)
{
    platform::SendMessage(window.GetHWnd(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_TRUE(window.IsFullScreen());
    EXPECT_EQ(window.GetFullScreenDepth(), 32); // the desktop's depth
    // Drops the maximise that entered full screen, so that the record holds just the one sent
    // next.
    rec.commands.clear();
    EXPECT_EQ(platform::SendMessage(window.GetHWnd(), WM_SYSCOMMAND, SC_MAXIMIZE, 0), 0);
    EXPECT_EQ(rec.commands, (std::vector<WPARAM>{SC_MAXIMIZE})); // the chain sees it
    // Had the default procedure received the command, it would have maximised the window.
    EXPECT_FALSE(platform::IsZoomed(window.GetHWnd()));          // the default does not
    EXPECT_TRUE(window.IsFullScreen());
    platform::SendMessage(window.GetHWnd(), WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(window.IsFullScreen());
}

TEST_F(FrameFullScreen, MinimiseThenRestoreComesBackAtTheDepth)
{
    ASSERT_TRUE(window.SetFullScreen(24));
    platform::SendMessage(window.GetHWnd(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    // Minimising leaves full screen but the depth is remembered: the restore below goes back to 24
    // and not to the desktop's 32.
    EXPECT_FALSE(window.IsFullScreen());
    EXPECT_TRUE(window.IsIconic());
    EXPECT_FALSE(window.IsActive());
    platform::SendMessage(window.GetHWnd(), WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(window.IsIconic());
    EXPECT_TRUE(window.IsFullScreen());
    EXPECT_EQ(window.GetFullScreenDepth(), 24);
    window.SetFullScreen(0);
}

TEST_F(FrameFullScreen, LosingActivationReturnsToTheWindow)
{
    ASSERT_TRUE(window.SetFullScreen(16));
    // Removes the 16 recorded on entering, so that the leaving is compared alone.
    window.modes.clear();
    platform::ShowWindow(window.GetHWnd(), SW_HIDE); // deactivates the application
    EXPECT_FALSE(window.IsFullScreen());
    EXPECT_EQ(window.modes, (std::vector<int32_t>{0}));
}

TEST_F(FrameFullScreen, TopEdgeShowsTheCaptionStrip)
{
    ASSERT_TRUE(window.SetFullScreen(32));
    HWND hwnd = window.GetHWnd();
    // The low word carries x and the high word y, so this is the point (100, 1), close enough to
    // the top to open the strip.
    platform::SendMessage(hwnd, WM_MOUSEMOVE, 0, MakeLParam(100, 1));
    EXPECT_TRUE(window.IsCaptionShown());
    ASSERT_NE(window.GetCaptionStrip(), nullptr);
    int32_t l, t, r, b;
    ASSERT_TRUE(platform::GetWindowRect(window.GetCaptionStrip(), &l, &t, &r, &b));
    EXPECT_EQ(r - l, 800);
    // The strip stays while the pointer is over its rows and goes at the first row below: with a
    // height of 20, y = 19 keeps it and y = 20 closes it.
    platform::SendMessage(hwnd, WM_MOUSEMOVE, 0, MakeLParam(100, (b - t) - 1));
    EXPECT_TRUE(window.IsCaptionShown());
    platform::SendMessage(hwnd, WM_MOUSEMOVE, 0, MakeLParam(100, b - t));
    EXPECT_FALSE(window.IsCaptionShown());
    // Hiding the strip also gives up its window, so a handle fetched earlier must not be used
    // after this.
    EXPECT_EQ(window.GetCaptionStrip(), nullptr);
    // Windowed, the top edge does nothing.
    window.SetFullScreen(0);
    platform::SendMessage(hwnd, WM_MOUSEMOVE, 0, MakeLParam(100, 0));
    EXPECT_FALSE(window.IsCaptionShown());
}

TEST_F(FrameFullScreen, CaptionStripForwardsCloseToTheWindow)
{
    ASSERT_TRUE(window.SetFullScreen(32));
    // The strip has no window until the pointer touches the top edge, so this move must come
    // before its handle is fetched.
    platform::SendMessage(window.GetHWnd(), WM_MOUSEMOVE, 0, MakeLParam(5, 0));
    ASSERT_NE(window.GetCaptionStrip(), nullptr);
    // The command goes to the strip's own window, yet it is the frame window that leaves full
    // screen; the strip answers 1 for a command it has passed on.
    EXPECT_EQ(platform::SendMessage(window.GetCaptionStrip(), WM_SYSCOMMAND, SC_RESTORE, 0), 1);
    EXPECT_FALSE(window.IsFullScreen());
}

// Pushes a mouse event at client point (x, y) of the scaled full-screen
// picture, as the player's pointer would make it.
void PushMouse(HWND hwnd, uint32_t type, int32_t x, int32_t y)
{
    SDL_Window* sdl = SDL_GetWindowFromID(platform::GetSdlWindowId(hwnd));
    int wx = 0, wy = 0;
    // The picture may be scaled, so the point is converted to window coordinates. The half aims at
    // the pixel's centre: at scale 1.5, x = 1 gives 2.25, cut to 2, which maps back to 1.33 and
    // pixel 1; without the half, 1.5 is cut to 1 and lands in pixel 0.
    SDL_RenderLogicalToWindow(SDL_GetRenderer(sdl), x + 0.5f, y + 0.5f, &wx, &wy);
    SDL_Event e{};
    e.type = type;
    // The event's parts share one union, so just the part that belongs to the type may be filled.
    if (type == SDL_MOUSEMOTION) {
        e.motion.windowID = SDL_GetWindowID(sdl);
        e.motion.x = wx;
        e.motion.y = wy;
    } else {
        e.button.windowID = SDL_GetWindowID(sdl);
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = wx;
        e.button.y = wy;
    }
    SDL_PushEvent(&e);
}

TEST_F(FrameFullScreen, PlayerCanUseTheCaptionStrip)
{
    ASSERT_TRUE(window.SetFullScreen(32));
    // Handles what the mode switch has queued before the pointer moves, so that the strip is
    // opened by the pushed event.
    Pump();
    HWND hwnd = window.GetHWnd();
    PushMouse(hwnd, SDL_MOUSEMOTION, 400, 0);
    Pump();
    ASSERT_TRUE(window.IsCaptionShown());
    uint32_t rgb = 0;
    // Reads the picture as shown on the screen, because the strip is a window of its own lying
    // over the frame window.
    ASSERT_TRUE(platform::ReadShownPixel(hwnd, 400, 10, &rgb));
    EXPECT_EQ(rgb, 0x000080u); // the caption bar over the picture
    // The restore box, left of the close box at the right end.
    PushMouse(hwnd, SDL_MOUSEBUTTONDOWN, 769, 11);
    // The press and the release land on the same point, which together make the click on the box.
    PushMouse(hwnd, SDL_MOUSEBUTTONUP, 769, 11);
    Pump();
    EXPECT_FALSE(window.IsFullScreen());
    EXPECT_FALSE(window.IsCaptionShown());
    ASSERT_TRUE(platform::ReadShownPixel(hwnd, 400, 10, &rgb));
    EXPECT_NE(rgb, 0x000080u);
}

TEST_F(FrameFullScreen, DestroyLeavesFullScreen)
{
    ASSERT_TRUE(window.SetFullScreen(16));
    window.Destroy();
    EXPECT_FALSE(window.IsFullScreen());
    // The desktop must not stay at 16 bits after the window is gone; other tests here expect to
    // find it at 32.
    EXPECT_EQ(platform::GetDesktopDepth(), 32);
}

} // namespace
