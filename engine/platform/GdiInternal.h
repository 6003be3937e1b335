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
// selected).
struct DeviceContext {
    Bitmap* selected;
    Window* window;
};

} // namespace platform
