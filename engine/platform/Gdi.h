#pragma once

#include "engine/platform/Handles.h"

#include <cstdint>

// The small drawing layer that surfaces need: the desktop's colour depth,
// device-independent bitmaps whose pixels the engine addresses directly, and
// memory device contexts that select them. Text drawing and presentation to a
// window are added by their users.
// BitBlt raster operation.
constexpr uint32_t SRCCOPY = 0x00CC0020;

namespace platform {

// Bits per pixel of the desktop: 32 until a display-mode switch sets 16, 24
// or 32 (any other value is ignored).
int32_t GetDesktopDepth();
void SetDesktopDepth(int32_t bits);

constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiBitFields = 3;

// A bitmap header with its three colour masks (red, green, blue), laid out as
// the header of a DIB. Only top-down bitmaps (negative height) are made.
struct BitmapInfo {
    uint32_t size;
    int32_t width;
    int32_t height;
    uint16_t planes;
    uint16_t bitCount;
    uint32_t compression;
    uint32_t sizeImage;
    int32_t xPelsPerMeter;
    int32_t yPelsPerMeter;
    uint32_t clrUsed;
    uint32_t clrImportant;
    uint32_t masks[3];
};

// A top-down DIB with rows of width x bytes per pixel rounded up to 4 bytes,
// cleared to 0. Accepted formats: 16 bits with the 5-5-5 or 5-6-5 masks and
// 32 bits with the 8-8-8 masks (kBiBitFields), 24 bits (kBiRgb). Null, with
// *bits null, for any other header, a size of 0 or below, or when the pixels
// cannot be allocated. Freed by DeleteObject.
HBITMAP CreateDIBSection(const BitmapInfo& info, void** bits);
// False for null and for a bitmap still selected into a device context,
// which then stays alive.
bool DeleteObject(HBITMAP bitmap);

// Device contexts are looked up at every call: one that was deleted or
// released is stale, and every call given it fails (null, false) without
// touching anything.

// A memory device context with nothing selected; the device argument is not
// used. Freed by DeleteDC.
HDC CreateCompatibleDC(HDC device);
// Selects the bitmap into a memory device context and returns the one
// selected before (null at first). Null for a null, stale or window context.
HBITMAP SelectObject(HDC dc, HBITMAP bitmap);
// Deletes a memory device context; the bitmap still selected in it is
// deselected, not deleted. False for a null, stale or window context.
bool DeleteDC(HDC dc);

// Copies a rectangle from a memory device context's bitmap into a window's
// device context (platform::GetDC, BeginPaint: only inside its paint area)
// or a memory device context's bitmap: the source rectangle is (sx, sy,
// width, height) and lands at (x, y). Within one bitmap the two may overlap;
// the result is that of a copy of the source taken first. Between bitmaps
// 5-5-5 and 5-6-5 are converted; other depths must match. Only SRCCOPY;
// false for other contexts.
bool BitBlt(
    HDC dest, int32_t x, int32_t y, int32_t width, int32_t height, HDC source, int32_t sx, int32_t sy, uint32_t rop);

// Drawing is never batched here: nothing to flush.
void GdiFlush();

} // namespace platform
