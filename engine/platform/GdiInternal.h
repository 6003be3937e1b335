#pragma once

#include "engine/platform/Handles.h"

#include <cstdint>

// Between the drawing and window parts of the platform layer.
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
// selected), or the screen's (screen set), which only measures text. The text
// state is Font.h's; a context that goes deselects its font.
struct DeviceContext {
    Bitmap* selected;
    Window* window;
    Font* font = nullptr;
    uint32_t textColour = 0;          // 0x00BBGGRR
    uint32_t backColour = 0x00FFFFFF; // 0x00BBGGRR
    int32_t backMode = 2;             // OPAQUE
    bool screen = false;
    ~DeviceContext();
};

// Copies the part of (sx, sy, width, height) that lies in both bitmaps to
// (x, y): the same format row by row, 5-5-5 and 5-6-5 into each other
// converted. False for other pairs.
bool CopyBetweenBitmaps(
    Bitmap* dest, int32_t x, int32_t y, int32_t width, int32_t height, const Bitmap* source, int32_t sx, int32_t sy);

} // namespace platform
