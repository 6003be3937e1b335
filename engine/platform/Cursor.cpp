#include "engine/platform/Thread.h"
#include "engine/platform/Window.h"
#include "engine/platform/WindowInternal.h"

#include <SDL.h>
#include <mutex>

namespace platform {

using namespace windowing;

namespace {

int32_t g_CursorShowCount = 0; // the system cursor shows while it is 0 or more

} // namespace

namespace windowing {

int32_t g_CursorX = 0, g_CursorY = 0;

void SetCursorFromClient(Window* w, int32_t x, int32_t y)
{
    ClientToScreen(w, &x, &y);
    g_CursorX = x;
    g_CursorY = y;
}

} // namespace windowing

bool GetCursorPos(int32_t* x, int32_t* y)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    if (!x || !y)
        return false;
    *x = g_CursorX;
    *y = g_CursorY;
    return true;
}

bool SetCursorPos(int32_t x, int32_t y)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    g_CursorX = x;
    g_CursorY = y;
    // FIXME: off the thread that owns the SDL windows only the position kept
    // here changes; the pointer stays.
    if (g_VideoThread != CurrentThreadId())
        return true;
    for (Window* w : Windows()) {
        if (!w->sdl || !w->visible)
            continue;
        int32_t cx = x, cy = y;
        ScreenToClient(w, &cx, &cy);
        if (!InsideClient(w, cx, cy))
            continue;
        // Client (picture) coordinates to the SDL window's, through the
        // renderer's scale and letterbox.
        float sx = 1.0f, sy = 1.0f;
        SDL_Rect view{0, 0, 0, 0};
        if (w->renderer) {
            SDL_RenderGetScale(w->renderer, &sx, &sy);
            SDL_RenderGetViewport(w->renderer, &view);
        }
        SDL_WarpMouseInWindow(w->sdl, static_cast<int>((cx + view.x) * sx), static_cast<int>((cy + view.y) * sy));
        return true;
    }
    SDL_WarpMouseGlobal(x, y);
    return true;
}

int ShowCursor(bool show)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    g_CursorShowCount += show ? 1 : -1;
    // FIXME: off the thread that owns the SDL windows only the count changes;
    // SDL's cursor follows at the next call on that thread.
    if (g_VideoThread == CurrentThreadId())
        SDL_ShowCursor(g_CursorShowCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return g_CursorShowCount;
}

} // namespace platform
