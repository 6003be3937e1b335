#pragma once

#include "engine/pixel/CBlendTables.h"
#include "engine/pixel/PixelTraits.h"

#include <cstdint>
#include <cstring>

namespace pixel {
inline namespace VELKARO_PIXEL_ISA {

// The 32-level table of a 16-bit format T.
template <class T>
inline const uint16_t (&BlendTableOf())[32][65536]
{
    static_assert(T::kBytes == 2);
    if constexpr (T::kBpp == 15)
        return BlendTable555;
    else
        return BlendTable565;
}

// Whether two pixels of T are equal in every stored byte.
template <class T>
inline bool SamePixel(const uint8_t* a, const uint8_t* b)
{
    if constexpr (T::kBytes == 2)
        return Load16(a) == Load16(b);
    else
        return std::memcmp(a, b, T::kBytes) == 0;
}

// The table mix of two 16-bit pixels at weight a (1..254): the levels
// (255 - a) >> 3 of d and a >> 3 of s, which sum to 31.
template <class T>
inline uint16_t MixTable(uint16_t d, uint16_t s, uint32_t a)
{
    const auto& table = BlendTableOf<T>();
    return static_cast<uint16_t>(table[(255 - a) >> 3][d] + table[a >> 3][s]);
}

// MulTable[255 - a][from] + MulTable[a][to] on the three colour bytes of two
// pixels at weight a (1..254), written to dst after all are read (dst may be
// either pixel); a 32-bit dst keeps its fourth byte.
inline void MixColourBytes(uint8_t* dst, const uint8_t* from, const uint8_t* to, uint32_t a)
{
    const uint8_t* keep = MulTable[255 - a];
    const uint8_t* take = MulTable[a];
    const uint8_t b2 = static_cast<uint8_t>(keep[from[2]] + take[to[2]]);
    const uint8_t b1 = static_cast<uint8_t>(keep[from[1]] + take[to[1]]);
    const uint8_t b0 = static_cast<uint8_t>(keep[from[0]] + take[to[0]]);
    dst[2] = b2;
    dst[1] = b1;
    dst[0] = b0;
}

// Mixes source pixel s into destination pixel d at opacity (only the low 8
// bits count: 256 writes nothing). 0 writes nothing, equal pixels are never
// changed, 255 copies every stored byte; otherwise MixTable or
// MixColourBytes. A 16-bit destination is always written back.
template <class T>
inline void BlendPixel(uint8_t* d, const uint8_t* s, int opacity)
{
    const uint32_t a = static_cast<uint32_t>(opacity) & 0xFF;
    if constexpr (T::kBytes == 2) {
        const uint16_t dv = T::Load(d), sv = T::Load(s);
        T::Store(d, a == 0 || dv == sv ? dv : a == 255 ? sv : MixTable<T>(dv, sv, a));
    } else {
        if (a == 0 || SamePixel<T>(d, s))
            return;
        if (a == 255)
            std::memcpy(d, s, T::kBytes);
        else
            MixColourBytes(d, d, s, a);
    }
}

// BlendPixel for an opacity known to be 1..254.
template <class T>
inline void BlendPixelPartial(uint8_t* d, const uint8_t* s, uint32_t a)
{
    if constexpr (T::kBytes == 2) {
        const uint16_t dv = T::Load(d), sv = T::Load(s);
        T::Store(d, dv == sv ? dv : MixTable<T>(dv, sv, a));
    } else {
        if (!SamePixel<T>(d, s))
            MixColourBytes(d, d, s, a);
    }
}

// (a * (256 - k) + b * k) >> 8 for k = 0..256: the multiplying paths' mix of
// one 5-, 6- or 8-bit value.
inline uint32_t MixValue(uint32_t a, uint32_t b, uint32_t k)
{
    return (a * (256 - k) + b * k) >> 8;
}

// MixValue on each colour field of two pixels of a 16-bit format; bit 15 of
// a 5-5-5 pixel comes out 0.
template <class T>
inline uint16_t MixFields(uint16_t a, uint16_t b, uint32_t k)
{
    uint32_t out = 0;
    ForEachField<T>(
        [&]<PixelField F>() { out |= MixValue((a >> F.shift) & F.Mask(), (b >> F.shift) & F.Mask(), k) << F.shift; });
    return static_cast<uint16_t>(out);
}

// The weights of the "over" composite of source alpha a (1..255) onto a
// destination alpha *D (1..255), which becomes a + D * (255 - a) / 255.
struct OverWeights {
    int ws;
    int wd;
};

inline OverWeights Over(uint8_t* D, int a)
{
    const int dPrime = MulTable[*D][255 - a];
    const int total = a + dPrime;
    *D = static_cast<uint8_t>(total);
    return {a * 255 / total, dPrime * 255 / total};
}

// "Over" compositing onto a destination with an alpha plane: d and D are the
// destination pixel and its alpha byte, s the source pixel, a the source
// alpha 1..255. Onto D = 0 the source is copied and D becomes a; otherwise D
// becomes a + D * (255 - a) / 255 and the colours mix by the two weights
// (16-bit formats through the table levels, the byte formats through
// MulTable). The fourth byte of a 32-bit pixel is kept, but copied onto D = 0.
template <class T>
inline void OverPixel(uint8_t* d, const uint8_t* s, uint8_t* D, int a)
{
    if (*D == 0) {
        std::memcpy(d, s, T::kBytes);
        *D = static_cast<uint8_t>(a);
        return;
    }
    const OverWeights w = Over(D, a);
    if constexpr (T::kBytes == 2) {
        const auto& table = BlendTableOf<T>();
        T::Store(d, static_cast<uint16_t>(table[w.wd >> 3][T::Load(d)] + table[w.ws >> 3][T::Load(s)]));
    } else {
        for (int i = 2; i >= 0; --i)
            d[i] = static_cast<uint8_t>(MulTable[w.ws][s[i]] + MulTable[w.wd][d[i]]);
    }
}

// OverPixel for any source alpha a: 0 and below change nothing.
template <class T>
inline void BlendPixelOver(uint8_t* d, const uint8_t* s, uint8_t* D, int a)
{
    if (a > 0)
        OverPixel<T>(d, s, D, a);
}

// The effective alpha of plane alpha alpha at opacity g: max(0, alpha + g - 255).
inline int EffectiveAlpha(int alpha, int g)
{
    const int c = alpha + g - 255;
    return c > 0 ? c : 0;
}

} // namespace VELKARO_PIXEL_ISA
} // namespace pixel

// BlendPixel on one pixel of each format, in place; returns dst.

inline uint16_t* BlendPixel555(uint16_t* dst, const uint16_t* src, int opacity)
{
    pixel::BlendPixel<pixel::Pixel555>(reinterpret_cast<uint8_t*>(dst), reinterpret_cast<const uint8_t*>(src), opacity);
    return dst;
}

inline uint16_t* BlendPixel565(uint16_t* dst, const uint16_t* src, int opacity)
{
    pixel::BlendPixel<pixel::Pixel565>(reinterpret_cast<uint8_t*>(dst), reinterpret_cast<const uint8_t*>(src), opacity);
    return dst;
}

inline uint8_t* BlendPixel24(uint8_t* dst, const uint8_t* src, int opacity)
{
    pixel::BlendPixel<pixel::Pixel24>(dst, src, opacity);
    return dst;
}

inline uint8_t* BlendPixel32(uint8_t* dst, const uint8_t* src, int opacity)
{
    pixel::BlendPixel<pixel::Pixel32>(dst, src, opacity);
    return dst;
}
