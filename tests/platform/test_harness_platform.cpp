/*
 * Exercises the parts of the platform layer that let a test drive or restrict it: injected input,
 * refused display depths, registered icons, the current directory and the headless drivers. The
 * input tests push an event, pump the message queue so that the window procedure files each
 * message in a shared list, and then compare that list with what was expected. Nothing shows up in
 * the list before the pump has run. The other tests call the layer directly. Since much of what
 * they touch belongs to the whole process, they put it back or use fresh names.
 */
#include "engine/platform/Display.h"
#include "engine/platform/Drivers.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/Icon.h"
#include "engine/platform/InjectInput.h"
#include "engine/platform/TextInput.h"
#include "engine/platform/Window.h"
#include "tests/support/TempDir.h"
#include "tests/system/ScopedEnv.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::vector<platform::Msg> g_Messages;

// Nothing is passed on to a default procedure, so a close or maximise command is only recorded and
// the window stays for the cases that follow.
LRESULT Record(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    g_Messages.push_back(platform::Msg{hwnd, message, wParam, lParam});
    return 0;
}

// A visible 800x600 frameless window of a class whose messages are recorded,
// its input method open so that typed text arrives.
class InjectedInput : public ::testing::Test {
protected:
    // A failed ASSERT in here makes GoogleTest skip the test body but still run TearDown.
    void SetUp() override
    {
        platform::WindowClass wc;
        wc.proc = &Record;
        wc.className = "TestInjectedInput";
        platform::RegisterClass(wc); // already there when tests share a process
        hwnd = platform::CreateWindowEx(
            0, "TestInjectedInput", "input", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, 0, nullptr);
        ASSERT_NE(hwnd, nullptr);
        HIMC himc = platform::ImmGetContext(hwnd);
        ASSERT_TRUE(platform::ImmSetOpenStatus(himc, true));
        platform::ImmReleaseContext(hwnd, himc);
        // Pumped first and cleared second: messages left over from creating the window would
        // otherwise count as the test's own, and the refusal test needs an empty list.
        Pump();
        g_Messages.clear();
    }
    void TearDown() override { platform::DestroyWindow(hwnd); }

    static void Pump()
    {
        platform::Msg msg;
        // PM_REMOVE is what ends the loop, as a message left in the queue would be found again
        // each time. Dispatching calls Record before it returns, so the list is complete once Pump
        // is done.
        while (platform::PeekMessage(&msg, nullptr, PM_REMOVE))
            platform::DispatchMessage(&msg);
    }
    // Picks one kind of message in order of arrival, so that others arriving alongside an injected
    // event do not upset a case.
    static std::vector<platform::Msg> Seen(UINT message)
    {
        std::vector<platform::Msg> out;
        for (const platform::Msg& m : g_Messages)
            if (m.message == message)
                out.push_back(m);
        return out;
    }

    HWND hwnd = nullptr;
};

// Each pushed event arrives as the message a device's would make.
TEST_F(InjectedInput, ArrivesAsThePlayersMessages)
{
    // The lambdas capture nothing, which lets them convert to the plain function pointer; the
    // window therefore comes in as an argument.
    struct Case {
        const char* name;
        bool (*inject)(HWND);
        UINT message;
        WPARAM wParam; // compared when not ~0
        LPARAM lParam; // compared when not -1
    };
    // The order of the rows matters: "right down" expects MK_RBUTTON alone, so the left button
    // must have gone up in a row before it. For the wheel, two notches of 120 towards the player
    // make -240, which is 0xFF10 as 16 bits and 0xFF100000 once moved to the high word.
    const Case cases[] = {
        {"move", [](HWND h) { return platform::InjectMouseMove(h, 12, 34); }, WM_MOUSEMOVE, ~WPARAM(0),
            MakeLParam(12, 34)},
        {"left down", [](HWND h) { return platform::InjectMouseButton(h, VK_LBUTTON, true, 5, 6); }, WM_LBUTTONDOWN,
            MK_LBUTTON, MakeLParam(5, 6)},
        {"left up", [](HWND h) { return platform::InjectMouseButton(h, VK_LBUTTON, false, 7, 8); }, WM_LBUTTONUP, 0,
            MakeLParam(7, 8)},
        {"right down", [](HWND h) { return platform::InjectMouseButton(h, VK_RBUTTON, true, 1, 2); }, WM_RBUTTONDOWN,
            MK_RBUTTON, MakeLParam(1, 2)},
        {"right up", [](HWND h) { return platform::InjectMouseButton(h, VK_RBUTTON, false, 1, 2); }, WM_RBUTTONUP, 0,
            MakeLParam(1, 2)},
        {"wheel towards the player", [](HWND h) { return platform::InjectMouseWheel(h, 2); }, WM_MOUSEWHEEL,
            WPARAM(uint16_t(-240)) << 16, -1},
        {"space down", [](HWND h) { return platform::InjectKey(h, VK_SPACE, true); }, WM_KEYDOWN, VK_SPACE, -1},
        {"letter up", [](HWND h) { return platform::InjectKey(h, 'Q', false); }, WM_KEYUP, 'Q', -1},
        {"f5 down", [](HWND h) { return platform::InjectKey(h, VK_F1 + 4, true); }, WM_KEYDOWN, VK_F1 + 4, -1},
        {"text", [](HWND h) { return platform::InjectText(h, "a"); }, WM_CHAR, 'a', -1},
        {"close box", [](HWND h) { return platform::InjectWindowEvent(h, platform::InjectedWindowEvent::Close); },
            WM_SYSCOMMAND, SC_CLOSE, -1},
        {"maximise box", [](HWND h) { return platform::InjectWindowEvent(h, platform::InjectedWindowEvent::Maximize); },
            WM_SYSCOMMAND, SC_MAXIMIZE, -1},
    };
    for (const Case& c : cases) {
        g_Messages.clear();
        ASSERT_TRUE(c.inject(hwnd)) << c.name;
        Pump();
        const std::vector<platform::Msg> seen = Seen(c.message);
        // Exactly one, so a doubled message fails as a lost one does. It has to be an ASSERT
        // because seen[0] is read next.
        ASSERT_EQ(seen.size(), 1u) << c.name;
        if (c.wParam != ~WPARAM(0)) {
            EXPECT_EQ(seen[0].wParam, c.wParam) << c.name;
        }
        if (c.lParam != -1) {
            EXPECT_EQ(seen[0].lParam, c.lParam) << c.name;
        }
    }
    // Leave no key or button down for the next test.
    platform::InjectKey(hwnd, VK_SPACE, false);
    // Space and F5 are the keys the table presses without releasing; the mouse buttons have their
    // own "up" rows and 'Q' is only released.
    platform::InjectKey(hwnd, VK_F1 + 4, false);
    Pump();
}

// A text longer than one SDL event, with a character of three bytes across
// the cut, comes whole and in order (Shift-JIS in WM_IME_CHAR).
TEST_F(InjectedInput, LongTextIsCutBetweenCharacters)
{
    // With 30 single bytes in front, a cut after 31 or 32 bytes would fall inside the three-byte
    // character.
    const std::string text = std::string(30, 'x') + "\xE3\x81\x82" + "yz"; // "あ" at bytes 30 to 32
    ASSERT_TRUE(platform::InjectText(hwnd, text));
    Pump();
    // Both kinds of message go into one string, since filtering them apart with Seen would lose
    // their order relative to each other. A WM_IME_CHAR is written as its decimal code in angle
    // brackets, so 0x82A0 becomes <33440>.
    std::string got;
    for (const platform::Msg& m : g_Messages) {
        if (m.message == WM_CHAR)
            got += static_cast<char>(m.wParam);
        else if (m.message == WM_IME_CHAR)
            got += "<" + std::to_string(m.wParam) + ">";
    }
    EXPECT_EQ(got, std::string(30, 'x') + "<" + std::to_string(0x82A0) + ">yz");
}

TEST_F(InjectedInput, RefusesWhatNoDeviceMakes)
{
    EXPECT_FALSE(platform::InjectKey(hwnd, 0xE5, true)); // no key of the layer
    EXPECT_FALSE(platform::InjectMouseButton(hwnd, VK_SPACE, true, 0, 0));
    EXPECT_FALSE(platform::InjectMouseWheel(hwnd, 0));
    EXPECT_FALSE(platform::InjectText(hwnd, ""));
    EXPECT_FALSE(platform::InjectMouseMove(nullptr, 0, 0));
    // Pumped before the check, so that an event queued by a call that returned false would still
    // be caught.
    Pump();
    EXPECT_TRUE(g_Messages.empty());
}

TEST(DisplayDepths, ARefusedDepthFailsItsTestAndItsChange)
{
    platform::DisplayMode mode;
    mode.fields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    mode.width = 800;
    mode.height = 600;
    for (uint32_t bits : {16u, 24u, 32u}) {
        mode.bitsPerPel = bits;
        platform::RefuseDisplayDepth(static_cast<int32_t>(bits), true);
        EXPECT_EQ(platform::ChangeDisplaySettings(&mode, CDS_TEST), DISP_CHANGE_BADMODE) << bits;
        // The one call without CDS_TEST, which only asks whether a mode would work. The changes
        // expected to succeed are all asked with CDS_TEST, so passing leaves the display mode
        // alone.
        EXPECT_EQ(platform::ChangeDisplaySettings(&mode, CDS_FULLSCREEN), DISP_CHANGE_BADMODE) << bits;
        // The others stay.
        mode.bitsPerPel = bits == 16 ? 32 : 16;
        EXPECT_EQ(platform::ChangeDisplaySettings(&mode, CDS_TEST), DISP_CHANGE_SUCCESSFUL) << bits;
        // The refusal outlasts the call, so it must be lifted before the next round: the round for
        // 24 bits uses 16 as its accepted depth, which the first round had refused.
        platform::RefuseDisplayDepth(static_cast<int32_t>(bits), false);
        mode.bitsPerPel = bits;
        EXPECT_EQ(platform::ChangeDisplaySettings(&mode, CDS_TEST), DISP_CHANGE_SUCCESSFUL) << bits;
    }
}

TEST(IconResources, AClassNamingARegisteredIconGivesItsWindowsThatIcon)
{
    // Registered icons and classes stay for the process: fresh names for each
    // run of the case.
    static int run = 0;
    const std::string name = "TEST_ICON_" + std::to_string(++run);
    const char* const icon = name.c_str();
    const std::vector<uint32_t> pixels(16 * 16, 0xFF102030);
    EXPECT_FALSE(platform::RegisterIconResource("", 16, 16, pixels.data()));
    EXPECT_FALSE(platform::RegisterIconResource(icon, 0, 16, pixels.data()));
    // 257 x 1 needs one pixel more than the 256 in the vector, so the size has to be refused
    // before the pixels are read.
    EXPECT_FALSE(platform::RegisterIconResource(icon, 257, 1, pixels.data()));
    EXPECT_FALSE(platform::RegisterIconResource(icon, 16, 16, nullptr));
    // The refused calls must not leave the name registered behind them.
    EXPECT_FALSE(platform::IsIconResource(icon));
    ASSERT_TRUE(platform::RegisterIconResource(icon, 16, 16, pixels.data()));

    struct Case {
        const char* className;
        const char* iconName;
        const char* shown;
    };
    // A class naming an unregistered icon still gets its window, and reports an empty name just
    // like a class that names none.
    const Case cases[] = {
        {"TestIconNamed", icon, icon},
        {"TestIconUnknown", "NO_SUCH_ICON", ""},
        {"TestIconNone", nullptr, ""},
    };
    for (const Case& c : cases) {
        // Kept in a variable for the whole round because wc.className points into it.
        const std::string className = c.className + std::to_string(run);
        platform::WindowClass wc;
        wc.className = className.c_str();
        wc.iconName = c.iconName;
        platform::RegisterClass(wc);
        HWND hwnd = platform::CreateWindowEx(0, className.c_str(), "icon", WS_POPUP, 0, 0, 32, 32, nullptr, 0, nullptr);
        ASSERT_NE(hwnd, nullptr) << c.className;
        EXPECT_EQ(platform::GetWindowIconName(hwnd), c.shown) << c.className;
        platform::DestroyWindow(hwnd);
    }
}

TEST(CurrentDirectory, IsSetToAFolderAndRefusesAnythingElse)
{
    // Remembered because the current directory is shared by the whole process and later tests
    // would inherit the change.
    const std::filesystem::path before = std::filesystem::current_path();
    const TempDir dir("cwd");
    WriteHostFile(dir / "file", {1});
    EXPECT_FALSE(platform::SetCurrentDirectory(dir.EnginePath("missing")));
    EXPECT_FALSE(platform::SetCurrentDirectory(dir.EnginePath("file")));
    EXPECT_EQ(std::filesystem::current_path(), before);
    ASSERT_TRUE(platform::SetCurrentDirectory(dir.EnginePath()));
    // The system reports the directory with symbolic links resolved, so the expected path is made
    // canonical too; a temporary folder reached through a link would otherwise compare unequal.
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(dir.Path()));
    // Done while dir still exists, so the process is not left standing in the temporary folder
    // when dir is destroyed.
    std::filesystem::current_path(before);
}

TEST(HeadlessDrivers, VideoIsAlwaysDummyAndAChosenAudioDriverStays)
{
    {
        ScopedEnv video("SDL_VIDEODRIVER", "x11");
        ScopedEnv audio("SDL_AUDIODRIVER", "disk");
        platform::SelectHeadlessDrivers();
        // Read inside the block, while the ScopedEnv objects are alive. EXPECT_STREQ takes a null
        // pointer as a mismatch, so an unset variable fails the check without a crash.
        EXPECT_STREQ(std::getenv("SDL_VIDEODRIVER"), "dummy");
        EXPECT_STREQ(std::getenv("SDL_AUDIODRIVER"), "disk");
    }
    {
        // With no value given for either variable, the audio driver falls back to dummy as well.
        ScopedEnv video("SDL_VIDEODRIVER", std::nullopt);
        ScopedEnv audio("SDL_AUDIODRIVER", std::nullopt);
        platform::SelectHeadlessDrivers();
        EXPECT_STREQ(std::getenv("SDL_VIDEODRIVER"), "dummy");
        EXPECT_STREQ(std::getenv("SDL_AUDIODRIVER"), "dummy");
    }
}

} // namespace
