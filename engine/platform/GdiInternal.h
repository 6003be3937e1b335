#pragma once

#include "engine/platform/Handles.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Between the drawing and window parts of the platform layer. Everything
// here is used with windowing::g_Lock held.
namespace platform {

struct Bitmap {
    int32_t width;
    int32_t height;
    int32_t bitCount;
    int32_t pitch;
    uint32_t masks[3];
    uint8_t* bits;
    // Device contexts this bitmap is selected into.
    int32_t selections;
};

// The bitmap's depth for pixel::WithPixelTraits: 15 for a 16-bit bitmap with
// 5-5-5 masks, its bit count otherwise.
inline int32_t PixelDepth(const Bitmap& bitmap)
{
    return bitmap.bitCount == 16 && bitmap.masks[1] == 0x03E0 ? 15 : bitmap.bitCount;
}

// A rectangle of client or bitmap pixels, right and bottom exclusive.
struct PixelRect {
    int32_t left, top, right, bottom;
};

// A memory device context (window null) or a window's (window set, nothing
// selected), or the screen's (screen set), which only measures text. A
// window's context from BeginPaint is clipped: BitBlt into it draws only
// inside the rectangles of clip. The text state is Font.h's; removing the
// context deselects its font.
struct DeviceContext {
    Bitmap* selected = nullptr;
    Window* window = nullptr;
    bool clipped = false;
    std::vector<PixelRect> clip;
    Font* font = nullptr;
    uint32_t textColour = 0;          // 0x00BBGGRR
    uint32_t backColour = 0x00FFFFFF; // 0x00BBGGRR
    int32_t backMode = 2;             // OPAQUE
    bool screen = false;
};

// The device contexts alive. An HDC is a number given out once, not the
// context's address, so a stale handle (its context deleted or released)
// finds nothing and every call given it fails instead of reading freed
// memory.
HDC AddDeviceContext(DeviceContext dc);
// Null for null, stale and unknown handles.
DeviceContext* FindDeviceContext(HDC dc);
// Deletes the context: its bitmap is deselected. False when not found.
bool RemoveDeviceContext(HDC dc);

// The part of a window's client area that waits for WM_PAINT: nothing, the
// whole area, or the union of the rectangles added. Up to kMaxRects are kept
// apart; one more turns them into their bounding rectangle. Assigning true
// makes the whole area invalid and false validates it; as a bool it tells
// whether anything is invalid.
class UpdateRegion {
public:
    static constexpr size_t kMaxRects = 16;

    UpdateRegion& operator=(bool whole)
    {
        m_Whole = whole;
        m_Rects.clear();
        return *this;
    }
    explicit operator bool() const { return m_Whole || !m_Rects.empty(); }

    // A rectangle that is not empty.
    void Add(const PixelRect& r);
    // The region within a client area of width x height as rectangles that
    // are not empty (the whole area as one); none when nothing is invalid.
    std::vector<PixelRect> Within(int32_t width, int32_t height) const;

private:
    bool m_Whole = false;
    std::vector<PixelRect> m_Rects;
};

// Copies the part of (sx, sy, width, height) that lies in both bitmaps to
// (x, y): the same format row by row, 5-5-5 and 5-6-5 into each other
// converted. Within one bitmap the rectangles may overlap: the copy reads
// every pixel before it overwrites it. False for other pairs.
bool CopyBetweenBitmaps(
    Bitmap* dest, int32_t x, int32_t y, int32_t width, int32_t height, const Bitmap* source, int32_t sx, int32_t sy);

} // namespace platform
