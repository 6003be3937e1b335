/*
 * Gives messages their default handling, mostly by turning one into another: Alt+F4 posts a close
 * command, the command sends WM_CLOSE, and WM_CLOSE destroys the window. A window procedure can
 * therefore step in at each stage.
 */
#include "engine/platform/Window.h"
#include "engine/platform/WindowInternal.h"

#include <mutex>

namespace platform {

using namespace windowing;

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_ERASEBKGND: {
        uint32_t bg;
        {
            // The lock covers just the check and the colour's copy; it is released before the
            // fill.
            std::lock_guard<std::recursive_mutex> lock(g_Lock);
            if (!Valid(hwnd))
                return 0;
            bg = hwnd->background;
        }
        FillWindow(hwnd, bg);
        return 1;
    }
    case WM_PAINT: {
        PaintInfo paint;
        if (BeginPaint(hwnd, &paint))
            EndPaint(hwnd, &paint);
        return 0;
    }
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case SC_MINIMIZE:
            ShowWindow(hwnd, SW_MINIMIZE);
            break;
        case SC_MAXIMIZE:
            ShowWindow(hwnd, SW_SHOWMAXIMIZED);
            break;
        case SC_RESTORE:
            ShowWindow(hwnd, SW_RESTORE);
            break;
        case SC_CLOSE:
            SendMessage(hwnd, WM_CLOSE, 0, 0);
            break;
        default:
            break;
        }
        return 0;
    case WM_SYSKEYDOWN:
        // Bit 29 of lParam is the Alt flag that the key translation sets, and VK_F1 + 3 is F4.
        if (wParam == static_cast<WPARAM>(VK_F1 + 3) && (lParam & (1 << 29))) {
            std::lock_guard<std::recursive_mutex> lock(g_Lock);
            PostTo(TopLevelOf(hwnd), WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        return 0;
    case WM_IME_CHAR:
        // A double-byte character goes out lead byte first: 0x8140 posts 0x81, then 0x40.
        if (wParam >> 8)
            PostMessage(hwnd, WM_CHAR, (wParam >> 8) & 0xFF, lParam);
        PostMessage(hwnd, WM_CHAR, wParam & 0xFF, lParam);
        return 0;
    default:
        return 0;
    }
}

} // namespace platform
