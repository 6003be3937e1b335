#pragma once

#include "engine/system/Types.h"

#include <algorithm>

// Rectangle helpers shared by the sprites; rectangles are half-open.
namespace sprite_rect {

inline bool IsEmpty(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

inline bool Equal(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The common part of a and b; all zero when they do not overlap.
inline RECT Intersect(const RECT& a, const RECT& b)
{
    const RECT r{
        std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    return IsEmpty(r) ? RECT{0, 0, 0, 0} : r;
}

inline bool Contains(const RECT& r, int32_t x, int32_t y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

} // namespace sprite_rect
