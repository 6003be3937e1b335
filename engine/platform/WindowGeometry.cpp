/*
 * Works out where windows and their client areas lie, with a frame computed from the style bits.
 * FrameOf is the single source of the frame's thickness: AdjustWindowRectEx adds it around a
 * client rectangle, SetWindowPos takes it off the outer size to get the picture size, and
 * ClientToScreen adds its left and top for each window up the parent chain. The functions that
 * take an HWND do their work under g_Lock and return false for a handle that is not live.
 */
#include "engine/platform/Window.h"
#include "engine/platform/WindowInternal.h"

#include <mutex>

namespace platform {

using namespace windowing;

namespace windowing {

void FrameOf(uint32_t style, bool hasMenu, int32_t& left, int32_t& top, int32_t& right, int32_t& bottom)
{
    int border = 0;
    if (style & (WS_DLGFRAME | WS_THICKFRAME))
        border = kBorder;
    else if (style & WS_BORDER)
        border = kThinBorder;
    left = border;
    right = border;
    // WS_CAPTION is more than one bit, so the whole mask is compared; a lone WS_BORDER must not
    // count as a caption. With caption and menu bar the top is 3 + 19 + 19 = 41, the other sides
    // 3.
    top = border + ((style & WS_CAPTION) == WS_CAPTION ? kCaption : 0) + (hasMenu ? kMenuBar : 0);
    bottom = border;
}

void FrameOf(const Window* w, int32_t& left, int32_t& top, int32_t& right, int32_t& bottom)
{
    FrameOf(w->style, false, left, top, right, bottom);
}

bool InsideClient(const Window* w, int32_t x, int32_t y)
{
    // Right and bottom edges are exclusive: in a client area 640 wide, x = 639 is inside and 640
    // is not.
    return x >= 0 && y >= 0 && x < w->clientWidth && y < w->clientHeight;
}

} // namespace windowing

bool AdjustWindowRectEx(
    int32_t* left, int32_t* top, int32_t* right, int32_t* bottom, uint32_t style, bool hasMenu, uint32_t /*exStyle*/)
{
    if (!left || !top || !right || !bottom)
        return false;
    int32_t l, t, r, b;
    // For a captioned style without a menu, the client rectangle 0, 0, 640, 480 becomes -3, -22,
    // 643, 483.
    FrameOf(style, hasMenu, l, t, r, b);
    *left -= l;
    *top -= t;
    *right += r;
    *bottom += b;
    return true;
}

bool SetWindowPos(HWND hwnd, HWND insertAfter, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t flags)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    if (!Valid(hwnd))
        return false;
    if (!(flags & SWP_NOZORDER)) {
        if (insertAfter == HWND_TOPMOST)
            hwnd->exStyle |= WS_EX_TOPMOST;
        else if (insertAfter == HWND_NOTOPMOST)
            hwnd->exStyle &= ~WS_EX_TOPMOST;
    }
    if (!(flags & SWP_NOMOVE)) {
        hwnd->x = x;
        hwnd->y = y;
    }
    if (!(flags & SWP_NOSIZE)) {
        hwnd->width = width;
        hwnd->height = height;
    }
    int32_t l, t, r, b;
    FrameOf(hwnd, l, t, r, b);
    // Runs even with SWP_NOSIZE, and after the new size is stored, since the client size is
    // derived from the outer one. SyncSdl comes last so that it finds position, size and topmost
    // bit already updated.
    ResizePicture(hwnd, hwnd->width - l - r, hwnd->height - t - b);
    SyncSdl(hwnd);
    return true;
}

bool GetWindowRect(HWND hwnd, int32_t* left, int32_t* top, int32_t* right, int32_t* bottom)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    if (!Valid(hwnd) || !left || !top || !right || !bottom)
        return false;
    *left = hwnd->x;
    *top = hwnd->y;
    *right = hwnd->x + hwnd->width;
    *bottom = hwnd->y + hwnd->height;
    return true;
}

bool GetClientRect(HWND hwnd, int32_t* left, int32_t* top, int32_t* right, int32_t* bottom)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    if (!Valid(hwnd) || !left || !top || !right || !bottom)
        return false;
    *left = 0;
    *top = 0;
    *right = hwnd->clientWidth;
    *bottom = hwnd->clientHeight;
    return true;
}

bool ClientToScreen(HWND hwnd, int32_t* x, int32_t* y)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    if (!Valid(hwnd) || !x || !y)
        return false;
    // A child's position counts from its parent's client area, so each level adds its own position
    // and frame. A frameless child at 10, 20 in a captioned parent at 100, 50 has its client
    // origin at 100 + 3 + 10 = 113, 50 + 22 + 20 = 92.
    for (HWND h = hwnd; Valid(h); h = h->parent) {
        int32_t l, t, r, b;
        FrameOf(h, l, t, r, b);
        *x += h->x + l;
        *y += h->y + t;
    }
    return true;
}

bool ScreenToClient(HWND hwnd, int32_t* x, int32_t* y)
{
    // Converts the client origin to the screen and subtracts it, which leaves x and y untouched on
    // failure.
    int32_t ox = 0, oy = 0;
    if (!x || !y || !ClientToScreen(hwnd, &ox, &oy))
        return false;
    *x -= ox;
    *y -= oy;
    return true;
}

} // namespace platform
