#pragma once

// The pixel rules written out from their formulas, for differential tests of
// the kernels: the opacity blend and the cross-fade of one pixel per format.

#include "tests/support/TestSurface.h"

#include <cstdint>
#include <cstring>
#include <random>

namespace pixel_ref {

inline uint16_t Get16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline void Put16(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

struct Fmt {
    int bpp;
    int bytes;
    int shifts[3];
    int widths[3];
};

inline Fmt FormatOf(int bpp)
{
    if (bpp == 15)
        return {15, 2, {0, 5, 10}, {5, 5, 5}};
    if (bpp == 16)
        return {16, 2, {0, 5, 11}, {5, 6, 5}};
    return {bpp, bpp / 8, {}, {}};
}

// One term of the 32-level table: pixel p at level L (a 15-bit index with
// bit 15 set reads 0 at level 31 and ignores the bit below).
inline uint32_t TableTerm(const Fmt& f, uint32_t p, int level)
{
    if (level == 0)
        return 0;
    if (f.bpp == 15 && level == 31)
        return p & 0x8000 ? 0 : p;
    if (level == 31)
        return p;
    uint32_t out = 0;
    for (int c = 0; c < 3; ++c) {
        const uint32_t v = (p >> f.shifts[c]) & ((1u << f.widths[c]) - 1);
        out |= (v * level / 31) << f.shifts[c];
    }
    return out;
}

// The weighted mix of the two rules: d keeps weight 255 - a, s takes a.
inline void Mix(const Fmt& f, uint8_t* out, const uint8_t* d, const uint8_t* s, int a)
{
    if (f.bytes == 2) {
        Put16(out, (TableTerm(f, Get16(d), (255 - a) >> 3) + TableTerm(f, Get16(s), a >> 3)) & 0xFFFF);
        return;
    }
    uint8_t mixed[3];
    for (int i = 0; i < 3; ++i)
        mixed[i] = static_cast<uint8_t>((255 - a) * d[i] / 255 + a * s[i] / 255);
    std::memcpy(out, mixed, 3);
}

// The cross-fade of one pixel at weight a (low 8 bits).
inline void FadePixel(const Fmt& f, uint8_t* d, const uint8_t* o, const uint8_t* n, int a)
{
    a &= 0xFF;
    if (a == 0 || std::memcmp(o, n, f.bytes) == 0)
        std::memcpy(d, o, f.bytes);
    else if (a == 255)
        std::memcpy(d, n, f.bytes);
    else
        Mix(f, d, o, n, a);
}

// The opacity blend of one source pixel into a destination pixel.
inline void BlendPixel(const Fmt& f, uint8_t* d, const uint8_t* s, int a)
{
    a &= 0xFF;
    if (a == 0 || std::memcmp(d, s, f.bytes) == 0)
        return;
    if (a == 255)
        std::memcpy(d, s, f.bytes);
    else
        Mix(f, d, d, s, a);
}

inline void Randomise(TestSurface& s, std::mt19937& rng)
{
    int32_t w = 0, h = 0;
    s.GetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int i = 0; i < w * s.Bytes(); ++i)
            s.Pixel(0, y)[i] = static_cast<uint8_t>(rng());
}

} // namespace pixel_ref
