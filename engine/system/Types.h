#pragma once

#include <cstdint>

// Rectangles are left, top, right, bottom with right and bottom exclusive:
// empty when right <= left or bottom <= top.
struct RECT {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

struct POINT {
    int32_t x;
    int32_t y;
};

struct SIZE {
    int32_t cx;
    int32_t cy;
};

// A colour as 0x00BBGGRR: red in the low byte.
using COLORREF = uint32_t;
