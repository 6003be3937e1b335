/*
 * Exercises the two display-mode changers and the window that owns one. The DirectDraw changer is
 * run against a fake that logs its calls, reached through a finder function and two globals, while
 * the Win32 changer is checked through the platform layer's change count, full-screen mode and
 * desktop depth. That platform state is shared by the tests, so counts are compared with a value
 * read at the start and each changed mode is reset, by Reset or by the changer's destruction,
 * before its test ends.
 */
#include "engine/framework/CAppManager.h"
#include "engine/framework/CChangeDisplayDDraw.h"
#include "engine/framework/CChangeDisplayWin32API.h"
#include "engine/framework/CWindow.h"
#include "engine/framework/IDirectDrawDisplay.h"
#include "engine/platform/Display.h"
#include "engine/platform/Gdi.h"
#include "tests/framework/WindowOnlyApp.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Records the calls the changer makes; each can be made to fail.
class FakeDirectDraw : public IDirectDrawDisplay {
public:
    bool SetCooperativeLevel(uint32_t flags) override
    {
        // Logged before the failure flag is consulted, so a call that is made to fail still shows
        // up in the log.
        calls.push_back("cooperative " + std::to_string(flags));
        return !failCooperative;
    }
    bool SetDisplayMode(int32_t width, int32_t height, int32_t bpp, int32_t rate) override
    {
        calls.push_back("mode " + std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(bpp) +
            " " + std::to_string(rate));
        return !failMode;
    }
    bool RestoreDisplayMode() override
    {
        calls.push_back("restore");
        return !failRestore;
    }
    std::vector<std::string> calls;
    bool failCooperative = false;
    bool failMode = false;
    bool failRestore = false;
};

FakeDirectDraw* g_DirectDraw = nullptr; // null: the window's object is gone
HWND g_DirectDrawWindow = nullptr;

// Matches on the window handle, so a changer that asks for a different window gets null, as it
// does once g_DirectDraw is cleared.
IDirectDrawDisplay* FindFake(HWND hwnd)
{
    return hwnd == g_DirectDrawWindow ? g_DirectDraw : nullptr;
}

using Calls = std::vector<std::string>;
// The fake logs flags through std::to_string, hence decimal text: 0x411 is 4 * 256 + 17 = 1041.
const std::string kFullScreen = "cooperative 1041"; // 0x411
const std::string kNormal = "cooperative 1032";     // 0x408

TEST(ChangeDisplay, DirectDrawChangerDrivesTheWindowsObject)
{
    WindowOnlyApp app;
    ASSERT_TRUE(app.Open("TestChangeDisplayDDraw"));
    // The changer is constructed without a window argument; this registration on the current
    // thread is what leads it to the app's window.
    CAppManager::SetApp(&app);
    FakeDirectDraw dd;
    g_DirectDraw = &dd;
    g_DirectDrawWindow = app.GetHWnd();
    SetDirectDrawFinder(&FindFake);
    const uint32_t changes = platform::GetDisplayChangeCount();
    {
        // The inner block ends the changer's life while dd and the finder are still in place, so
        // the log can be checked for what its destructor did.
        CChangeDisplayDDraw changer;
        ASSERT_TRUE(changer.UsesDirectDraw());
        EXPECT_TRUE(changer.ChangeDisplay(800, 600, 16));
        EXPECT_TRUE(changer.IsChanged());
        EXPECT_EQ(dd.calls, (Calls{kFullScreen, "mode 800x600x16 0"}));
        EXPECT_TRUE(changer.TestDisplayMode(800, 600, 15)); // still the Win32 test
        dd.calls.clear();
        EXPECT_TRUE(changer.ChangeDisplay(800, 600, 0)); // depth 0 resets
        EXPECT_FALSE(changer.IsChanged());
        // Undoing runs in the reverse order of the change: the mode first, then the cooperative
        // level.
        EXPECT_EQ(dd.calls, (Calls{"restore", kNormal}));

        // A failed mode stays changed; Reset leaves that state even when
        // the restore fails.
        dd.calls.clear();
        dd.failMode = true;
        EXPECT_FALSE(changer.ChangeDisplay(800, 600, 24));
        EXPECT_TRUE(changer.IsChanged());
        dd.failRestore = true;
        EXPECT_FALSE(changer.Reset());
        EXPECT_FALSE(changer.IsChanged());
        // The log ends at "restore": once the restore fails, the cooperative level is not set back
        // to normal.
        EXPECT_EQ(dd.calls, (Calls{kFullScreen, "mode 800x600x24 0", "restore"}));
        dd.failMode = dd.failRestore = false;
        dd.failCooperative = true;
        // Reset has just cleared the changed state, so the IsChanged check further down holds only
        // because a failed change marks the changer as changed.
        EXPECT_FALSE(changer.ChangeDisplay(800, 600, 32));
        dd.failCooperative = false;

        // The window's object gone: nothing is called, the state stays.
        dd.calls.clear();
        g_DirectDraw = nullptr;
        EXPECT_FALSE(changer.ChangeDisplay(800, 600, 32));
        EXPECT_FALSE(changer.Reset());
        EXPECT_TRUE(changer.IsChanged());
        // Puts the fake back for the destructor; without it the log would stay empty and the check
        // after the block would fail.
        g_DirectDraw = &dd;
    }
    // Destroyed while changed: reset through the object.
    EXPECT_EQ(dd.calls, (Calls{"restore", kNormal}));
    EXPECT_EQ(platform::GetDisplayChangeCount(), changes); // the Win32 way was never taken
    SetDirectDrawFinder(nullptr);
    CAppManager::RemoveApp(&app);
}

TEST(ChangeDisplay, TestTreats15As16AndChangeDoesNot)
{
    CChangeDisplayWin32API changer;
    const uint32_t changes = platform::GetDisplayChangeCount();
    EXPECT_TRUE(changer.TestDisplayMode(800, 600, 15));
    EXPECT_TRUE(changer.TestDisplayMode(800, 600, 0));
    EXPECT_FALSE(changer.TestDisplayMode(800, 600, 8));
    EXPECT_FALSE(changer.IsChanged());
    EXPECT_EQ(platform::GetDisplayChangeCount(), changes); // tests change nothing
    EXPECT_FALSE(changer.ChangeDisplay(800, 600, 15));
    EXPECT_TRUE(changer.IsChanged()); // in force until Reset, despite the failure
    EXPECT_TRUE(changer.Reset());
    // One request covers both calls above: the refused change to depth 15 added nothing to the
    // count.
    EXPECT_EQ(platform::GetDisplayChangeCount(), changes + 1); // the reset asked the system
    EXPECT_FALSE(changer.IsChanged());
}

TEST(ChangeDisplay, ResetWithoutChangeCallsNothing)
{
    CChangeDisplayWin32API changer;
    const uint32_t changes = platform::GetDisplayChangeCount();
    EXPECT_TRUE(changer.Reset());
    EXPECT_TRUE(changer.ChangeDisplay(800, 600, 0)); // depth 0 is Reset
    EXPECT_EQ(platform::GetDisplayChangeCount(), changes);
    EXPECT_EQ(changer.GetKind(), 1);
}

TEST(ChangeDisplay, ChangeSetsTheDesktopDepthAndDestructionRestores)
{
    for (int32_t depth : {16, 24, 32}) {
        // Held by pointer so the destructor can be run between two sets of checks.
        auto changer = std::make_unique<CChangeDisplayWin32API>();
        ASSERT_TRUE(changer->ChangeDisplay(800, 600, depth));
        EXPECT_EQ(platform::GetDesktopDepth(), depth);
        platform::DisplayMode mode;
        ASSERT_TRUE(platform::GetFullScreenMode(&mode));
        EXPECT_EQ(mode.width, 800u);
        EXPECT_EQ(mode.bitsPerPel, static_cast<uint32_t>(depth));
        changer.reset();
        // For depth 32 the desktop depth is the same before and after, so this is the check that
        // shows the restore in that pass.
        EXPECT_FALSE(platform::GetFullScreenMode(nullptr)) << depth;
        EXPECT_EQ(platform::GetDesktopDepth(), 32);
    }
}

TEST(ChangeDisplay, FinalizeRestoresButStaysChanged)
{
    CChangeDisplayWin32API changer;
    ASSERT_TRUE(changer.ChangeDisplay(800, 600, 16));
    changer._Finalize();
    EXPECT_FALSE(platform::GetFullScreenMode(nullptr));
    EXPECT_TRUE(changer.IsChanged());
    // Clears the changed flag that _Finalize left set.
    changer.Reset();
}

TEST(ChangeDisplay, DirectDrawChangerWithoutWindowWorksAsWin32)
{
    CChangeDisplayDDraw changer;
    EXPECT_FALSE(changer.UsesDirectDraw());
    EXPECT_EQ(changer.GetKind(), 2);
    EXPECT_TRUE(changer.TestDisplayMode(800, 600, 15));
    EXPECT_FALSE(changer.ChangeDisplay(800, 600, 15));
    EXPECT_TRUE(changer.IsChanged());
    // Succeeds with no Reset in between: the failed change to 15 does not block a later one.
    EXPECT_TRUE(changer.ChangeDisplay(800, 600, 24));
    EXPECT_EQ(platform::GetDesktopDepth(), 24);
    EXPECT_TRUE(changer.Reset());
    EXPECT_FALSE(changer.IsChanged());
    EXPECT_EQ(platform::GetDesktopDepth(), 32);
}

TEST(ChangeDisplay, WindowSelectsItsChanger)
{
    CWindow window;
    ASSERT_NE(window.GetDisplayChanger(), nullptr);
    EXPECT_EQ(window.GetDisplayChanger()->GetKind(), 1);
    window.SelectDisplayChanger(1);
    EXPECT_EQ(window.GetDisplayChanger()->GetKind(), 2);
    // The selector is not the kind: 1 picks kind 2, and 5 falls back to kind 1.
    window.SelectDisplayChanger(5);
    EXPECT_EQ(window.GetDisplayChanger()->GetKind(), 1);
    window.DestroyDisplayChanger();
    // With no changer left, the window answers false to all three calls.
    EXPECT_FALSE(window.SetFullScreen(16));
    EXPECT_FALSE(window.TestDisplayMode(16));
    EXPECT_FALSE(window.IsFullScreen());
}

} // namespace
