#include "engine/platform/GdiInternal.h"
#include "engine/platform/Window.h"
#include "engine/platform/WindowInternal.h"

#include <mutex>
#include <utility>

namespace platform {

using namespace windowing;

bool UpdateWindow(HWND hwnd)
{
    bool paint;
    {
        std::lock_guard<std::recursive_mutex> lock(g_Lock);
        if (!Valid(hwnd))
            return false;
        paint = hwnd->invalid;
    }
    if (paint)
        SendMessage(hwnd, WM_PAINT, 0, 0);
    return true;
}

// FIXME: the rectangle is ignored: the whole client area becomes invalid and
// BeginPaint hands out the whole area.
bool InvalidateRect(HWND hwnd, const int32_t* /*rect*/, bool erase)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    if (!Valid(hwnd))
        return false;
    hwnd->invalid = true;
    hwnd->erase = hwnd->erase || erase;
    g_Changed.notify_all();
    return true;
}

bool ValidateRect(HWND hwnd)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    if (!Valid(hwnd))
        return false;
    hwnd->invalid = false;
    return true;
}

bool BeginPaint(HWND hwnd, PaintInfo* paint)
{
    bool erase;
    {
        std::lock_guard<std::recursive_mutex> lock(g_Lock);
        if (!Valid(hwnd) || !paint)
            return false;
        erase = hwnd->erase;
        hwnd->erase = false;
        hwnd->invalid = false;
        hwnd->inPaint = true;
        DeviceContext dc;
        dc.window = hwnd;
        *paint = PaintInfo{hwnd->sdl ? AddDeviceContext(std::move(dc)) : nullptr, false, 0, 0, hwnd->clientWidth,
            hwnd->clientHeight};
    }
    if (erase)
        paint->erase = SendMessage(hwnd, WM_ERASEBKGND, 0, 0) == 0;
    return true;
}

bool EndPaint(HWND hwnd, const PaintInfo* paint)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    if (paint) {
        const DeviceContext* dc = FindDeviceContext(paint->hdc);
        if (dc && dc->window == hwnd)
            RemoveDeviceContext(paint->hdc);
    }
    if (!Valid(hwnd))
        return false;
    hwnd->inPaint = false;
    hwnd->picturePending = false;
    Present(hwnd);
    return true;
}

} // namespace platform
