#include "engine/framework/CFrameAppBase.h"
#include "engine/framework/CThreadRegistry.h"
#include "engine/framework/CWindowDesc.h"
#include "engine/framework/IWindow.h"
#include "engine/graphics/CButtonSprite.h"
#include "engine/platform/Window.h"
#include "tests/graphics/SpriteTestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace sprite_test;

namespace {

// Moves the real pointer: a motion event at point (x, y) of the SDL window,
// turned into the layer's cursor position when the messages are pumped.
void PushMotionAtWindowPoint(HWND hwnd, int x, int y)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = platform::GetSdlWindowId(hwnd);
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
}

// The same at point (x, y) of the window's 800 x 600 picture, through the
// renderer's scale.
void PushMotion(HWND hwnd, int32_t x, int32_t y)
{
    SDL_Window* sdl = SDL_GetWindowFromID(platform::GetSdlWindowId(hwnd));
    int wx = x, wy = y;
    if (SDL_Renderer* renderer = SDL_GetRenderer(sdl))
        SDL_RenderLogicalToWindow(renderer, x + 0.5f, y + 0.5f, &wx, &wy);
    PushMotionAtWindowPoint(hwnd, wx, wy);
}

// Runs the checks on the application thread, where HitTestCursor finds its
// application and window; records what it saw.
class CursorApp : public CFrameAppBase {
public:
    void OnSetupWindow(CWindowDesc& desc) override { desc.wc.className = "TestButtonCursor"; }
    void Main() override
    {
        CSurface sheet;
        MakeSolid(sheet, 50, 250, kRed);
        CButtonSprite button;
        button.CreateFromSurface(&sheet, 1, 5); // 50 x 50 cells
        const HWND hwnd = GetHWnd();
        const auto probe = [&](const char* what, int32_t x, int32_t y, bool window = false) {
            if (window)
                PushMotionAtWindowPoint(hwnd, x, y);
            else
                PushMotion(hwnd, x, y);
            PumpMessages();
            seen.push_back(std::string(what) + (button.HitTestCursor() ? " hit" : " miss"));
        };

        // Windowed: the layer's screen position is converted to the client
        // area, which sits away from the screen's origin.
        button.SetPosition(100, 100);
        probe("windowed inside", 120, 120);
        probe("windowed outside", 160, 120);

        // Full screen: the screen is the picture, converted or not.
        fullScreen = GetWindow()->SetFullScreen(16);
        PumpMessages();
        probe("full inside", 120, 120);
        // A button at the picture's left edge, the pointer left of the
        // picture where a letterbox bar lies on a wider display.
        button.SetPosition(0, 100);
        probe("full edge", 0, 120);
        probe("full bar", -20, 120 * 768 / 600, true);
        GetWindow()->SetFullScreen(0);
        PumpMessages();
        Quit();
    }

    bool fullScreen = false;
    std::vector<std::string> seen;
};

class ButtonCursor : public SpriteTest {};

} // namespace

TEST_F(ButtonCursor, HitTestCursorReadsTheLayersPointer)
{
    CursorApp app;
    ASSERT_TRUE(app.Run());
    CThreadRegistry::Get().WaitAll();
    EXPECT_TRUE(app.fullScreen);
    EXPECT_EQ(app.seen,
        (std::vector<std::string>{
            "windowed inside hit", "windowed outside miss", "full inside hit", "full edge hit", "full bar miss"}));
}
