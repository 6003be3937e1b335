#include "engine/framework/CChangeDisplayDDraw.h"
#include "engine/framework/CChangeDisplayWin32API.h"
#include "engine/framework/CWindow.h"
#include "engine/platform/Display.h"
#include "engine/platform/Gdi.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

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
        auto changer = std::make_unique<CChangeDisplayWin32API>();
        ASSERT_TRUE(changer->ChangeDisplay(800, 600, depth));
        EXPECT_EQ(platform::GetDesktopDepth(), depth);
        platform::DisplayMode mode;
        ASSERT_TRUE(platform::GetFullScreenMode(&mode));
        EXPECT_EQ(mode.width, 800u);
        EXPECT_EQ(mode.bitsPerPel, static_cast<uint32_t>(depth));
        changer.reset();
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
    window.SelectDisplayChanger(5);
    EXPECT_EQ(window.GetDisplayChanger()->GetKind(), 1);
    window.DestroyDisplayChanger();
    EXPECT_FALSE(window.SetFullScreen(16));
    EXPECT_FALSE(window.TestDisplayMode(16));
    EXPECT_FALSE(window.IsFullScreen());
}

} // namespace
