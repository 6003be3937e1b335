#pragma once

#include "engine/pixel/CBlendTables.h"

#include <cstdint>
#include <cstring>

// Writes one destination pixel as a mix of an old and a new pixel at weight
// a (only the low 8 bits count): 0 gives the old pixel, 255 the new one, and
// equal old and new pixels the old one; otherwise the 16-bit formats add the
// table levels (255 - a) >> 3 of old and a >> 3 of new, and the 8-bit
// channels MulTable[255 - a][old] + MulTable[a][new]. A mixed 32-bit pixel
// keeps the destination's fourth byte. The destination is always written.

namespace crossfade_detail {

inline uint16_t* Mix16(const uint16_t (&table)[32][65536], uint16_t* dst, const uint16_t* oldPixel,
    const uint16_t* newPixel, int weight)
{
    const uint32_t a = static_cast<uint32_t>(weight) & 0xFF;
    if (a == 0 || *oldPixel == *newPixel)
        *dst = *oldPixel;
    else if (a == 255)
        *dst = *newPixel;
    else
        *dst = static_cast<uint16_t>(table[(255 - a) >> 3][*oldPixel] + table[a >> 3][*newPixel]);
    return dst;
}

// Bytes is 3 or 4; only the three colour bytes are mixed.
template <int Bytes>
inline uint8_t* Mix8(uint8_t* dst, const uint8_t* oldPixel, const uint8_t* newPixel, int weight)
{
    const uint32_t a = static_cast<uint32_t>(weight) & 0xFF;
    if (a == 0 || std::memcmp(oldPixel, newPixel, Bytes) == 0) {
        std::memmove(dst, oldPixel, Bytes);
        return dst;
    }
    if (a == 255) {
        std::memmove(dst, newPixel, Bytes);
        return dst;
    }
    const uint8_t* keep = MulTable[255 - a];
    const uint8_t* take = MulTable[a];
    const uint8_t b2 = static_cast<uint8_t>(keep[oldPixel[2]] + take[newPixel[2]]);
    const uint8_t b1 = static_cast<uint8_t>(keep[oldPixel[1]] + take[newPixel[1]]);
    const uint8_t b0 = static_cast<uint8_t>(keep[oldPixel[0]] + take[newPixel[0]]);
    dst[2] = b2;
    dst[1] = b1;
    dst[0] = b0;
    return dst;
}

} // namespace crossfade_detail

inline uint16_t* CrossFadePixel555(uint16_t* dst, const uint16_t* oldPixel, const uint16_t* newPixel, int weight)
{
    return crossfade_detail::Mix16(BlendTable555, dst, oldPixel, newPixel, weight);
}

inline uint16_t* CrossFadePixel565(uint16_t* dst, const uint16_t* oldPixel, const uint16_t* newPixel, int weight)
{
    return crossfade_detail::Mix16(BlendTable565, dst, oldPixel, newPixel, weight);
}

inline uint8_t* CrossFadePixel24(uint8_t* dst, const uint8_t* oldPixel, const uint8_t* newPixel, int weight)
{
    return crossfade_detail::Mix8<3>(dst, oldPixel, newPixel, weight);
}

inline uint8_t* CrossFadePixel32(uint8_t* dst, const uint8_t* oldPixel, const uint8_t* newPixel, int weight)
{
    return crossfade_detail::Mix8<4>(dst, oldPixel, newPixel, weight);
}
