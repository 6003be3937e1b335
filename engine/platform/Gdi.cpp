/*
 * Keeps device contexts in a table keyed by number and copies pixels between bitmaps, or from a
 * bitmap into a window's picture. BitBlt looks up both contexts, then goes to CopyBetweenBitmaps
 * for a memory target or CopyToWindow for a window, once per paint rectangle when the target is
 * clipped. Bitmaps count the contexts that select them, and DeleteObject refuses while that count
 * is above 0, so code that changes a context's selection must keep the count in step. The table
 * functions take no lock themselves; their callers hold g_Lock.
 */
#include "engine/platform/Gdi.h"

#include "engine/pixel/PixelTraits.h"
#include "engine/platform/FontInternal.h"
#include "engine/platform/GdiInternal.h"
#include "engine/platform/WindowInternal.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>
#include <utility>

namespace platform {

using windowing::CopyToPicture;
using windowing::g_Lock;
using windowing::Valid;

namespace {

// Atomic because the depth is read and set without g_Lock.
std::atomic<int32_t> g_DesktopDepth{32};

// Largest pixel block a DIB may take.
constexpr int64_t kMaxDibBytes = int64_t(1) << 31;

bool MasksAre(const BitmapInfo& info, uint32_t r, uint32_t g, uint32_t b)
{
    return info.masks[0] == r && info.masks[1] == g && info.masks[2] == b;
}

// Numbering starts at 1, so a null HDC, which converts to key 0, never finds an entry. Numbers
// only go up, so a deleted context's handle isn't given out again.
struct DeviceContextTable {
    std::unordered_map<uintptr_t, DeviceContext> live;
    uintptr_t next = 1;
};

DeviceContextTable& DeviceContexts()
{
    static DeviceContextTable table;
    return table;
}

// The masks count only together with kBiBitFields: a 16-bit or 32-bit header with kBiRgb is
// refused, and for 24 bits the masks are not looked at.
bool IsAcceptedFormat(const BitmapInfo& info)
{
    switch (info.bitCount) {
    case 16:
        return info.compression == kBiBitFields &&
            (MasksAre(info, 0x7C00, 0x03E0, 0x001F) || MasksAre(info, 0xF800, 0x07E0, 0x001F));
    case 24:
        return info.compression == kBiRgb;
    case 32:
        return info.compression == kBiBitFields && MasksAre(info, 0xFF0000, 0x00FF00, 0x0000FF);
    default:
        return false;
    }
}

} // namespace

int32_t GetDesktopDepth()
{
    return g_DesktopDepth.load();
}

void SetDesktopDepth(int32_t bits)
{
    if (bits == 16 || bits == 24 || bits == 32)
        g_DesktopDepth.store(bits);
}

HBITMAP CreateDIBSection(const BitmapInfo& info, void** bits)
{
    // Cleared before any check, so each failure below leaves the caller with a null pointer.
    if (bits)
        *bits = nullptr;
    if (!bits || info.size < 40 || info.planes != 1 || !IsAcceptedFormat(info))
        return nullptr;
    // INT32_MIN is refused because its negation, 2147483648, does not fit the int32_t height
    // stored in Bitmap.
    if (info.width <= 0 || info.height >= 0 || info.height == INT32_MIN)
        return nullptr;
    int64_t width = info.width;
    int64_t height = -int64_t(info.height);
    // Rounds the row up to a multiple of 4 bytes: 5 pixels of 16 bits take 10 bytes, and (10 + 3)
    // & ~3 gives 12. The arithmetic is 64-bit so that a large width cannot overflow before the
    // limits are tested.
    int64_t pitch = (width * (info.bitCount / 8) + 3) & ~int64_t(3);
    if (pitch > INT32_MAX || pitch * height > kMaxDibBytes)
        return nullptr;
    auto* pixels = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(pitch * height), 1));
    if (!pixels)
        return nullptr;
    // The bitmap owns the pixels from here on. The nothrow form returns null instead of throwing,
    // so the pixel block can still be freed on failure.
    Bitmap* bitmap = new (std::nothrow) Bitmap{info.width, static_cast<int32_t>(height), info.bitCount,
        static_cast<int32_t>(pitch), {info.masks[0], info.masks[1], info.masks[2]}, pixels, 0};
    if (!bitmap) {
        std::free(pixels);
        return nullptr;
    }
    *bits = pixels;
    return bitmap;
}

bool DeleteObject(HBITMAP bitmap)
{
    if (!bitmap || bitmap->selections > 0)
        return false;
    std::free(bitmap->bits);
    delete bitmap;
    return true;
}

// Counts the selection for a context that arrives with a bitmap already in it; RemoveDeviceContext
// takes it back.
HDC AddDeviceContext(DeviceContext dc)
{
    DeviceContextTable& table = DeviceContexts();
    const uintptr_t id = table.next++;
    if (dc.selected)
        ++dc.selected->selections;
    table.live.emplace(id, std::move(dc));
    return reinterpret_cast<HDC>(id);
}

// The pointer leads into the table. Adding other contexts leaves it valid, since unordered_map
// does not move its elements, but removing this context ends it, so it should not be kept after
// g_Lock is released.
DeviceContext* FindDeviceContext(HDC dc)
{
    DeviceContextTable& table = DeviceContexts();
    const auto it = table.live.find(reinterpret_cast<uintptr_t>(dc));
    return it == table.live.end() ? nullptr : &it->second;
}

bool RemoveDeviceContext(HDC dc)
{
    DeviceContextTable& table = DeviceContexts();
    const auto it = table.live.find(reinterpret_cast<uintptr_t>(dc));
    if (it == table.live.end())
        return false;
    // The counts are lowered before the erase, which destroys the context holding these pointers.
    // The bitmap and font themselves stay alive.
    if (it->second.selected)
        --it->second.selected->selections;
    if (it->second.font)
        --it->second.font->selections;
    table.live.erase(it);
    return true;
}

HDC CreateCompatibleDC(HDC)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    return AddDeviceContext(DeviceContext{});
}

HBITMAP SelectObject(HDC dc, HBITMAP bitmap)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    DeviceContext* context = FindDeviceContext(dc);
    if (!context || context->window)
        return nullptr;
    // Lowering the old count before raising the new one also works when the same bitmap is
    // selected again: 1, 0, 1. A null bitmap just deselects.
    Bitmap* previous = context->selected;
    if (previous)
        --previous->selections;
    if (bitmap)
        ++bitmap->selections;
    context->selected = bitmap;
    return previous;
}

bool DeleteDC(HDC dc)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    DeviceContext* context = FindDeviceContext(dc);
    // A window's context goes back through ReleaseDC or EndPaint.
    if (!context || context->window)
        return false;
    return RemoveDeviceContext(dc);
}

namespace {

// FIXME: the engine's two 5-5-5 to 5-6-5 conversions differ. Here a field
// is widened with its top bits (PixelTraits' Expand) before it is packed
// again, so that a full field stays full (white stays white): green g becomes
// g << 1 | g >> 4. CMemorySurface's image conversion goes through Unpack, as
// the kernels do, with the low bits 0: g << 1. The same 5-5-5 picture comes
// out one step of 5-6-5 green apart where g >= 16.
template <class S, class D>
void ConvertRow(uint8_t* d, const uint8_t* s, int32_t count)
{
    for (int32_t i = 0; i < count; ++i, d += D::kBytes, s += S::kBytes)
        D::Store(d, D::Pack(S::Expand(S::Load(s))));
}

} // namespace

// Clipping happens in source coordinates, and a rectangle clipped to nothing counts as success.
// Equal depths are copied as bytes; otherwise WithPixelTraits picks the source and destination
// types for ConvertRow.
bool CopyBetweenBitmaps(
    Bitmap* dest, int32_t x, int32_t y, int32_t width, int32_t height, const Bitmap* source, int32_t sx, int32_t sy)
{
    if (!dest || !source || dest->bitCount != source->bitCount)
        return false;
    // Formats compare by depth: a 24-bit bitmap's masks mean nothing.
    const int32_t from = PixelDepth(*source), to = PixelDepth(*dest);
    // Clip the source rectangle to both bitmaps.
    int32_t x0 = std::max({sx, 0, sx - x}), y0 = std::max({sy, 0, sy - y});
    // The third term in each limit is the destination's edge mapped back to the source. With sx =
    // 10 and x = -4, column 14 is the first to land at destination column 0, so x0 becomes 14.
    int32_t x1 = std::min({sx + width, source->width, sx - x + dest->width});
    int32_t y1 = std::min({sy + height, source->height, sy - y + dest->height});
    if (x0 >= x1 || y0 >= y1)
        return true;
    const int32_t bytes = source->bitCount / 8;
    // Within one bitmap, a copy downward runs from the last row up.
    const bool upward = dest == source && y > sy;
    const auto rows = [&](auto copyRow) {
        for (int32_t n = 0; n < y1 - y0; ++n) {
            // Moving down by 2 rows from the top, row 0 lands on row 2, which would be lost if it
            // had not been copied yet; hence the reverse order. Overlap inside a single row is
            // left to memmove.
            const int32_t row = upward ? y1 - 1 - n : y0 + n;
            const uint8_t* s = source->bits + static_cast<ptrdiff_t>(row) * source->pitch + x0 * bytes;
            uint8_t* d = dest->bits + static_cast<ptrdiff_t>(row - sy + y) * dest->pitch + (x0 - sx + x) * bytes;
            copyRow(d, s);
        }
    };
    if (from == to) {
        rows([&](uint8_t* d, const uint8_t* s) { std::memmove(d, s, static_cast<size_t>(x1 - x0) * bytes); });
        return true;
    }
    // 5-5-5 and 5-6-5, the only pair of one bit count that differs.
    return pixel::WithPixelTraits(from, [&]<class S>() {
        pixel::WithPixelTraits(to, [&]<class D>() {
            // Both lambdas are instantiated for each pair of formats, so pairs with different
            // pixel sizes are dropped at compile time. The bitCount test above already keeps them
            // from getting here at run time.
            if constexpr (S::kBytes == D::kBytes)
                rows([&](uint8_t* d, const uint8_t* s) { ConvertRow<S, D>(d, s, x1 - x0); });
        });
    });
}

namespace {

// Copies the part of the bitmap's (sx, sy, width, height) that lies inside it
// into the window's picture at (x, y).
bool CopyToWindow(
    Window* window, int32_t x, int32_t y, int32_t width, int32_t height, const Bitmap* bm, int32_t sx, int32_t sy)
{
    // Only the source side is clipped here, and the destination shifts by the same amount: sx = -3
    // with x = 10 starts reading at column 0 and lands at 13. The sums are 64-bit so that a large
    // width cannot wrap.
    const int32_t cx0 = std::max(sx, 0), cy0 = std::max(sy, 0);
    const int32_t cx1 = static_cast<int32_t>(std::min<int64_t>(int64_t(sx) + width, bm->width));
    const int32_t cy1 = static_cast<int32_t>(std::min<int64_t>(int64_t(sy) + height, bm->height));
    if (cx0 >= cx1 || cy0 >= cy1)
        return true;
    // CopyToPicture is given 15 for 5-5-5, since the bit count of 16 alone cannot tell it from
    // 5-6-5; the green mask decides.
    int32_t bpp = bm->bitCount;
    if (bpp == 16 && bm->masks[1] == 0x03E0)
        bpp = 15;
    const uint8_t* start = bm->bits + static_cast<ptrdiff_t>(cy0) * bm->pitch + cx0 * (bm->bitCount / 8);
    return CopyToPicture(window, start, bm->pitch, bpp, x + (cx0 - sx), y + (cy0 - sy), cx1 - cx0, cy1 - cy0);
}

} // namespace

bool BitBlt(
    HDC dest, int32_t x, int32_t y, int32_t width, int32_t height, HDC source, int32_t sx, int32_t sy, uint32_t rop)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    DeviceContext* target = FindDeviceContext(dest);
    const DeviceContext* from = FindDeviceContext(source);
    if (!target || !from || from->window || !from->selected || rop != SRCCOPY || width < 0 || height < 0)
        return false;
    if (!target->window)
        return target->selected && CopyBetweenBitmaps(target->selected, x, y, width, height, from->selected, sx, sy);
    if (!Valid(target->window))
        return false;
    if (!target->clipped) {
        if (!CopyToWindow(target->window, x, y, width, height, from->selected, sx, sy))
            return false;
    } else {
        // Only the parts inside the paint area.
        for (const PixelRect& c : target->clip) {
            // Intersects the target rectangle with one paint rectangle, then moves the source
            // origin by the same offset, so each piece shows the pixels it would have in an
            // unclipped copy.
            const int32_t x0 = std::max(x, c.left), y0 = std::max(y, c.top);
            const int32_t x1 = static_cast<int32_t>(std::min<int64_t>(int64_t(x) + width, c.right));
            const int32_t y1 = static_cast<int32_t>(std::min<int64_t>(int64_t(y) + height, c.bottom));
            if (x0 >= x1 || y0 >= y1)
                continue;
            if (!CopyToWindow(target->window, x0, y0, x1 - x0, y1 - y0, from->selected, sx + (x0 - x), sy + (y0 - y)))
                return false;
        }
    }
    target->window->picturePending = true;
    return true;
}

void GdiFlush()
{
}

} // namespace platform
