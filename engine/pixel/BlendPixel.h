#pragma once

#include "engine/pixel/CBlendTables.h"

#include <cstdint>
#include <cstring>

// Mixes one source pixel into one destination pixel at opacity a (only the
// low 8 bits count: 256 writes nothing). 0 writes nothing, equal pixels are
// never rewritten, 255 copies; otherwise the 16-bit formats add two table
// levels that sum to 31 and the 8-bit channels two MulTable products. The
// fourth byte of a 32-bit pixel is copied at 255 and kept otherwise.

inline uint16_t* BlendPixel555(uint16_t* dst, const uint16_t* src, int opacity)
{
    const uint32_t a = static_cast<uint32_t>(opacity) & 0xFF;
    if (a == 0 || *dst == *src)
        return dst;
    if (a == 255)
        *dst = *src;
    else
        *dst = static_cast<uint16_t>(BlendTable555[(255 - a) >> 3][*dst] + BlendTable555[a >> 3][*src]);
    return dst;
}

inline uint16_t* BlendPixel565(uint16_t* dst, const uint16_t* src, int opacity)
{
    const uint32_t a = static_cast<uint32_t>(opacity) & 0xFF;
    if (a == 0 || *dst == *src)
        return dst;
    if (a == 255)
        *dst = *src;
    else
        *dst = static_cast<uint16_t>(BlendTable565[(255 - a) >> 3][*dst] + BlendTable565[a >> 3][*src]);
    return dst;
}

inline uint8_t* BlendPixel24(uint8_t* dst, const uint8_t* src, int opacity)
{
    const uint32_t a = static_cast<uint32_t>(opacity) & 0xFF;
    if (a == 0 || (dst[0] == src[0] && dst[1] == src[1] && dst[2] == src[2]))
        return dst;
    if (a == 255) {
        dst[0] = src[0];
        dst[1] = src[1];
        dst[2] = src[2];
        return dst;
    }
    const uint8_t* keep = MulTable[255 - a];
    const uint8_t* take = MulTable[a];
    dst[2] = static_cast<uint8_t>(keep[dst[2]] + take[src[2]]);
    dst[1] = static_cast<uint8_t>(keep[dst[1]] + take[src[1]]);
    dst[0] = static_cast<uint8_t>(keep[dst[0]] + take[src[0]]);
    return dst;
}

inline uint8_t* BlendPixel32(uint8_t* dst, const uint8_t* src, int opacity)
{
    const uint32_t a = static_cast<uint32_t>(opacity) & 0xFF;
    if (a == 0 || std::memcmp(dst, src, 4) == 0)
        return dst;
    if (a == 255) {
        std::memcpy(dst, src, 4);
        return dst;
    }
    const uint8_t* keep = MulTable[255 - a];
    const uint8_t* take = MulTable[a];
    dst[2] = static_cast<uint8_t>(keep[dst[2]] + take[src[2]]);
    dst[1] = static_cast<uint8_t>(keep[dst[1]] + take[src[1]]);
    dst[0] = static_cast<uint8_t>(keep[dst[0]] + take[src[0]]);
    return dst;
}
