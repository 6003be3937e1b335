#pragma once

#include "engine/platform/Handles.h"

#include <cstdint>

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

// A memory device context (window null) or a window's (window set, nothing
// selected).
struct DeviceContext {
    Bitmap* selected = nullptr;
    Window* window = nullptr;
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

// Copies the part of (sx, sy, width, height) that lies in both bitmaps to
// (x, y): the same format row by row, 5-5-5 and 5-6-5 into each other
// converted. Within one bitmap the rectangles may overlap: the copy reads
// every pixel before it overwrites it. False for other pairs.
bool CopyBetweenBitmaps(
    Bitmap* dest, int32_t x, int32_t y, int32_t width, int32_t height, const Bitmap* source, int32_t sx, int32_t sy);

} // namespace platform
