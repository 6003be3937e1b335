#pragma once

#include "engine/system/Types.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace pixel {

// True when the two rectangles (right and bottom exclusive) share a pixel;
// an empty one shares none.
inline bool Overlaps(const RECT& a, const RECT& b)
{
    return a.left < a.right && a.top < a.bottom && b.left < b.right && b.top < b.bottom && a.left < b.right &&
        b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// For a transition whose picture shares its pixels with the destination:
// true when the picture's region at from (the size of drawn) meets the
// destination region drawn without lying exactly on it. The transition
// kernels read each pixel before they write it, so a region drawn onto
// itself in place needs no copy.
inline bool ShiftedOverlap(const RECT& drawn, const POINT& from)
{
    if (from.x == drawn.left && from.y == drawn.top)
        return false;
    const RECT read{from.x, from.y, from.x + (drawn.right - drawn.left), from.y + (drawn.bottom - drawn.top)};
    return Overlaps(drawn, read);
}

// A private copy of the rows a kernel reads from its source, for a blit whose
// source shares its pixels with its destination: the kernel reads the copy,
// so it draws as if the source had been copied before the first write. Only
// the callers that find such an overlap take one; every other blit reads the
// surface itself.
class SourceCopy {
public:
    // Copies rows rows of rowBytes bytes, the first at first, the next ones
    // pitch bytes apart, and returns the copy's first byte; its rows are
    // Pitch() apart. The copy lives as long as this object.
    const uint8_t* Take(const uint8_t* first, std::ptrdiff_t pitch, int32_t rowBytes, int32_t rows)
    {
        m_Pitch = rowBytes;
        m_Bytes.resize(static_cast<size_t>(rowBytes) * static_cast<size_t>(rows));
        for (int32_t y = 0; y < rows; ++y)
            std::memcpy(m_Bytes.data() + static_cast<size_t>(y) * rowBytes, first + y * pitch, size_t(rowBytes));
        return m_Bytes.data();
    }

    int32_t Pitch() const { return m_Pitch; }

private:
    std::vector<uint8_t> m_Bytes;
    int32_t m_Pitch = 0;
};

} // namespace pixel
