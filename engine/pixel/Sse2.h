#pragma once

// Shared pieces of the SSE2 rows. Only the prefetch and the byte stream exist
// without SSE2; everything else is there when __SSE2__ is (always on x86-64).
// Each helper is bit for bit its scalar twin in BlendPixel.h or
// PixelTraits.h.

#include "engine/pixel/BlendPixel.h"
#include "engine/pixel/PixelTraits.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pixel {
inline namespace VELKARO_PIXEL_ISA {
namespace sse2 {

// Asks for the line 96 bytes past p, for the prefetching processor paths.
template <bool Prefetch>
inline void PrefetchAhead(const void* p)
{
    if constexpr (Prefetch)
        __builtin_prefetch(static_cast<const uint8_t*>(p) + 96, 0, 0);
}

#if defined(__SSE2__)

inline __m128i Load128(const void* p)
{
    return _mm_loadu_si128(static_cast<const __m128i*>(p));
}

inline void Store128(void* p, __m128i v)
{
    _mm_storeu_si128(static_cast<__m128i*>(p), v);
}

// x / 255 truncated, for x = 0..65025 in 16-bit lanes: (x + 1 + (x >> 8)) >> 8.
inline __m128i Div255(__m128i x)
{
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
}

// Bits of a where mask is set, of b elsewhere.
inline __m128i Select(__m128i mask, __m128i a, __m128i b)
{
    return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

// MixValue on sixteen bytes: (a * (256 - k) + b * k) >> 8, k 0..256 as
// 16-bit lanes, kLo for the low eight bytes and kHi for the high eight.
inline __m128i MixBytes(__m128i a, __m128i b, __m128i kLo, __m128i kHi)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i c256 = _mm_set1_epi16(256);
    const __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), _mm_sub_epi16(c256, kLo)),
        _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), kLo));
    const __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), _mm_sub_epi16(c256, kHi)),
        _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), kHi));
    return _mm_packus_epi16(_mm_srli_epi16(lo, 8), _mm_srli_epi16(hi, 8));
}

inline __m128i MixBytes(__m128i a, __m128i b, __m128i k)
{
    return MixBytes(a, b, k, k);
}

// MixFields of PixelTraits T's 16-bit format on eight pixels, k 0..256 per
// pixel. The result holds the colour fields only (bit 15 of a 5-5-5 pixel
// comes out 0).
template <class T>
inline __m128i MixFields(__m128i a, __m128i b, __m128i k)
{
    const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(256), k);
    __m128i out = _mm_setzero_si128();
    ForEachField<T>([&]<PixelField F>() {
        const __m128i mask = _mm_set1_epi16(static_cast<short>(F.Mask()));
        const __m128i ca = _mm_and_si128(_mm_srli_epi16(a, F.shift), mask);
        const __m128i cb = _mm_and_si128(_mm_srli_epi16(b, F.shift), mask);
        const __m128i t = _mm_add_epi16(_mm_mullo_epi16(ca, keep), _mm_mullo_epi16(cb, k));
        out = _mm_or_si128(out, _mm_slli_epi16(_mm_srli_epi16(t, 8), F.shift));
    });
    return out;
}

// T::Split on eight 16-bit pixels: c[0..2] blue, green, red as 8-bit values
// in 16-bit lanes.
template <class T>
inline void SplitFields(__m128i v, __m128i c[3])
{
    int k = 0;
    ForEachField<T>([&]<PixelField F>() {
        constexpr int up = 8 - F.bits;
        constexpr int s = F.shift - up;
        const __m128i top = _mm_set1_epi16(static_cast<short>(F.Mask() << up));
        if constexpr (s >= 0)
            c[k++] = _mm_and_si128(_mm_srli_epi16(v, s), top);
        else
            c[k++] = _mm_and_si128(_mm_slli_epi16(v, -s), top);
    });
}

// T::Join of eight pixels from components 0..255 in 16-bit lanes.
template <class T>
inline __m128i JoinFields(const __m128i c[3])
{
    __m128i out = _mm_setzero_si128();
    int k = 0;
    ForEachField<T>([&]<PixelField F>() {
        constexpr int up = 8 - F.bits;
        constexpr int s = F.shift - up;
        const __m128i top = _mm_set1_epi16(static_cast<short>(F.Mask() << up));
        if constexpr (s >= 0)
            out = _mm_or_si128(out, _mm_slli_epi16(_mm_and_si128(c[k++], top), s));
        else
            out = _mm_or_si128(out, _mm_srli_epi16(c[k++], -s));
    });
    return out;
}

#endif

// The multiplying paths' byte stream: out[i] = MixValue(a[i], b[i], k) for
// i = 0..n-1 (n a multiple of 8), sixteen bytes a step on SSE2 and eight
// otherwise, each step asking for the lines ahead of a and b. out may be a
// or b.
template <bool Prefetch>
inline void MixByteStream(uint8_t* out, const uint8_t* a, const uint8_t* b, int32_t n, uint32_t k)
{
    int32_t i = 0;
#if defined(__SSE2__)
    const __m128i kv = _mm_set1_epi16(static_cast<short>(k));
    for (; i + 16 <= n; i += 16) {
        PrefetchAhead<Prefetch>(a + i);
        PrefetchAhead<Prefetch>(b + i);
        Store128(out + i, MixBytes(Load128(a + i), Load128(b + i), kv));
    }
#endif
    for (; i < n; i += 8) {
        PrefetchAhead<Prefetch>(a + i);
        PrefetchAhead<Prefetch>(b + i);
        for (int32_t j = i; j < i + 8; ++j)
            out[j] = static_cast<uint8_t>(MixValue(a[j], b[j], k));
    }
}

} // namespace sse2
} // namespace VELKARO_PIXEL_ISA
} // namespace pixel
