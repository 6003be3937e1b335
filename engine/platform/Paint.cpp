/*
 * Tracks which parts of a window's client area need repainting and runs the paint cycle over them.
 * InvalidateRect gathers areas in the window's UpdateRegion, UpdateWindow sends WM_PAINT when
 * there are some, BeginPaint moves them into paintArea, and EndPaint shows that area and clears
 * it. Window state is read and changed under g_Lock, while messages are sent after the lock is let
 * go.
 */
#include "engine/platform/GdiInternal.h"
#include "engine/platform/Window.h"
#include "engine/platform/WindowInternal.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace platform {

using namespace windowing;

namespace {

bool Contains(const PixelRect& outer, const PixelRect& inner)
{
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
        outer.bottom >= inner.bottom;
}

} // namespace

// Keeps the list free of rectangles lying inside one another: with {0,0,10,10} held, {2,2,5,5}
// changes nothing and {0,0,20,20} replaces it.
void UpdateRegion::Add(const PixelRect& r)
{
    if (m_Whole)
        return;
    for (const PixelRect& held : m_Rects) {
        if (Contains(held, r))
            return;
    }
    std::erase_if(m_Rects, [&r](const PixelRect& held) { return Contains(r, held); });
    m_Rects.push_back(r);
    if (m_Rects.size() <= kMaxRects)
        return;
    // Past kMaxRects the list collapses to one bounding box. {0,0,10,10} and {50,50,60,60} would
    // become {0,0,60,60}: more is repainted than asked, but no area is lost.
    PixelRect bounds = m_Rects.front();
    for (const PixelRect& held : m_Rects) {
        bounds.left = std::min(bounds.left, held.left);
        bounds.top = std::min(bounds.top, held.top);
        bounds.right = std::max(bounds.right, held.right);
        bounds.bottom = std::max(bounds.bottom, held.bottom);
    }
    m_Rects.assign(1, bounds);
}

// Clips to the size given now, which may differ from the one at Add; a rectangle left without area
// is dropped.
std::vector<PixelRect> UpdateRegion::Within(int32_t width, int32_t height) const
{
    std::vector<PixelRect> parts;
    if (width <= 0 || height <= 0)
        return parts;
    if (m_Whole) {
        parts.push_back(PixelRect{0, 0, width, height});
        return parts;
    }
    for (const PixelRect& r : m_Rects) {
        const PixelRect c{
            std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, width), std::min(r.bottom, height)};
        if (c.left < c.right && c.top < c.bottom)
            parts.push_back(c);
    }
    return parts;
}

bool UpdateWindow(HWND hwnd)
{
    bool paint;
    {
        std::lock_guard<std::recursive_mutex> lock(g_Lock);
        if (!Valid(hwnd))
            return false;
        paint = static_cast<bool>(hwnd->invalid);
    }
    if (paint)
        SendMessage(hwnd, WM_PAINT, 0, 0);
    return true;
}

bool InvalidateRect(HWND hwnd, const int32_t* rect, bool erase)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    if (!Valid(hwnd))
        return false;
    if (!rect) {
        hwnd->invalid = true;
    } else {
        // Only what lies in the client area counts; nothing there, nothing
        // to paint.
        const PixelRect r{std::max(rect[0], 0), std::max(rect[1], 0), std::min(rect[2], hwnd->clientWidth),
            std::min(rect[3], hwnd->clientHeight)};
        if (r.left >= r.right || r.top >= r.bottom)
            return true;
        hwnd->invalid.Add(r);
    }
    // An erase request stays set until BeginPaint takes it, even if later calls pass false.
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
        hwnd->paintArea = hwnd->invalid.Within(hwnd->clientWidth, hwnd->clientHeight);
        // Cleared before the erase handler runs, so an InvalidateRect made during the paint counts
        // towards the next one.
        hwnd->invalid = false;
        // Set before WM_ERASEBKGND goes out, so a FillWindow in that handler stays within
        // paintArea.
        hwnd->inPaint = true;
        PixelRect bounds{0, 0, 0, 0};
        if (!hwnd->paintArea.empty()) {
            bounds = hwnd->paintArea.front();
            for (const PixelRect& r : hwnd->paintArea) {
                bounds.left = std::min(bounds.left, r.left);
                bounds.top = std::min(bounds.top, r.top);
                bounds.right = std::max(bounds.right, r.right);
                bounds.bottom = std::max(bounds.bottom, r.bottom);
            }
        }
        HDC dc = hwnd->sdl ? AddDeviceContext(DeviceContext{nullptr, hwnd, true, hwnd->paintArea}) : nullptr;
        *paint = PaintInfo{dc, false, bounds.left, bounds.top, bounds.right, bounds.bottom};
    }
    // A handler that returns 0 has not erased; paint->erase then tells the painter that the
    // background is still to be drawn.
    if (erase)
        paint->erase = SendMessage(hwnd, WM_ERASEBKGND, 0, 0) == 0;
    return true;
}

bool EndPaint(HWND hwnd, const PaintInfo* paint)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    if (paint) {
        // The context goes even if the window is no longer valid, but only if it belongs to this
        // window.
        const DeviceContext* dc = FindDeviceContext(paint->hdc);
        if (dc && dc->window == hwnd)
            RemoveDeviceContext(paint->hdc);
    }
    if (!Valid(hwnd))
        return false;
    hwnd->inPaint = false;
    hwnd->picturePending = false;
    PresentParts(hwnd, hwnd->paintArea);
    hwnd->paintArea.clear();
    return true;
}

} // namespace platform
