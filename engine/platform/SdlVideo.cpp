/*
 * Runs SDL's video subsystem and keeps the SDL windows matching the emulated ones. The first
 * thread to get through EnsureVideo becomes the video thread, and ReleaseVideoIfIdle shuts the
 * subsystem down on that same thread once g_SdlWindowCount is back at 0. SyncSdl carries style,
 * position and size over to SDL, and ApplyDisplayModeToWindows reruns it for the calling thread's
 * windows.
 */
#include "engine/platform/Display.h"
#include "engine/platform/Thread.h"
#include "engine/platform/Time.h"
#include "engine/platform/Window.h"
#include "engine/platform/WindowInternal.h"

#include <SDL.h>
#include <mutex>
#include <string>

namespace platform {

using namespace windowing;

namespace windowing {

uint32_t g_VideoThread = 0; // thread that initialised SDL video, 0 when none
int g_SdlWindowCount = 0;
uint32_t g_IgnoreFocusUntil = 0;

// True only on the video thread: a second thread gets false while the first holds video. A failed
// init leaves no owner, so a later call can try again.
bool EnsureVideo()
{
    uint32_t me = CurrentThreadId();
    if (g_VideoThread)
        return g_VideoThread == me;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    g_VideoThread = me;
    return true;
}

void ReleaseVideoIfIdle()
{
    if (g_VideoThread && g_SdlWindowCount == 0 && g_VideoThread == CurrentThreadId()) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // SDL keeps per-thread error text that only its own threads free.
        SDL_TLSCleanup();
        g_VideoThread = 0;
    }
}

// Brings the SDL window in line with the emulated state.
void SyncSdl(Window* w)
{
    if (!w->sdl)
        return;
    DisplayMode mode;
    // Fullscreen needs a set display mode and a topmost window at (0, 0) of exactly its size: in
    // 800x600 mode an 800x600 window qualifies, while a 640x480 one stays a normal window.
    bool full = GetFullScreenMode(&mode) && (w->exStyle & WS_EX_TOPMOST) && w->x == 0 && w->y == 0 &&
        w->width == static_cast<int32_t>(mode.width) && w->height == static_cast<int32_t>(mode.height);
    if (full) {
        if (!w->sdlFullScreen) {
            g_IgnoreFocusUntil = TimeGetTime() + 500;
            SDL_SetWindowFullscreen(w->sdl, SDL_WINDOW_FULLSCREEN_DESKTOP);
            w->sdlFullScreen = true;
        }
    } else {
        if (w->sdlFullScreen) {
            g_IgnoreFocusUntil = TimeGetTime() + 500;
            SDL_SetWindowFullscreen(w->sdl, 0);
            w->sdlFullScreen = false;
        }
        int32_t l, t, r, b;
        FrameOf(w, l, t, r, b);
        SDL_SetWindowBordered(w->sdl, (w->style & WS_CAPTION) ? SDL_TRUE : SDL_FALSE);
        if (w->clientWidth > 0 && w->clientHeight > 0)
            SDL_SetWindowSize(w->sdl, w->clientWidth, w->clientHeight);
        // x and y are the outer corner while SDL is given the client size, so the frame's left and
        // top are added.
        SDL_SetWindowPosition(w->sdl, w->x + l, w->y + t);
    }
    SDL_SetWindowAlwaysOnTop(w->sdl, (w->exStyle & WS_EX_TOPMOST) ? SDL_TRUE : SDL_FALSE);
}

// Frees the texture and renderer before the window they draw to. Cleared pointers make a second
// call do nothing, and the count drops only if there was a window.
void FreeSdl(Window* w)
{
    if (w->texture)
        SDL_DestroyTexture(w->texture);
    if (w->renderer)
        SDL_DestroyRenderer(w->renderer);
    if (w->sdl) {
        SDL_DestroyWindow(w->sdl);
        --g_SdlWindowCount;
    }
    w->texture = nullptr;
    w->renderer = nullptr;
    w->sdl = nullptr;
}

} // namespace windowing

uint32_t GetSdlWindowId(HWND hwnd)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    return Valid(hwnd) && hwnd->sdl ? hwnd->sdlId : 0;
}

std::string GetVideoDriverName()
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    const char* name = g_VideoThread ? SDL_GetCurrentVideoDriver() : nullptr;
    return name ? name : "";
}

int GetSystemMetrics(int index)
{
    if (index != SM_CXSCREEN && index != SM_CYSCREEN)
        return 0;
    DisplayMode mode;
    // An emulated mode wins over the desktop's size; without either, 1024x768 is reported.
    if (GetFullScreenMode(&mode) && mode.width && mode.height)
        return index == SM_CXSCREEN ? static_cast<int>(mode.width) : static_cast<int>(mode.height);
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    SDL_DisplayMode desktop{};
    bool ok;
    if (g_VideoThread) {
        ok = SDL_GetDesktopDisplayMode(0, &desktop) == 0;
    } else {
        // Nothing owns the video subsystem: look and let go again.
        ok = EnsureVideo() && SDL_GetDesktopDisplayMode(0, &desktop) == 0;
        // Ends the video started just for this query, provided no SDL window is counted.
        ReleaseVideoIfIdle();
    }
    if (!ok)
        return index == SM_CXSCREEN ? 1024 : 768;
    return index == SM_CXSCREEN ? desktop.w : desktop.h;
}

void ApplyDisplayModeToWindows()
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    for (Window* w : Windows()) {
        if (w->sdl && w->threadId == CurrentThreadId())
            SyncSdl(w);
    }
}

} // namespace platform
