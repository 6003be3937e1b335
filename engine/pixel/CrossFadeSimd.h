#pragma once

// CrossFadePixel on four 32-bit pixels at once, bit for bit: each colour byte
// MulTable[255 - w][old] + MulTable[w][new] through an exact division by 255,
// the destination's fourth byte kept on a mix, the new pixel at weight 255,
// and the old one at weight 0 or where old and new are equal.

#include "engine/pixel/Sse2.h"

#include <cstdint>

#if defined(__SSE2__)

namespace pixel {
inline namespace VELKARO_PIXEL_ISA {
namespace sse2 {

// Weight byte i of weights belongs to pixel i.
inline __m128i CrossFade4x32(__m128i o, __m128i n, __m128i d, uint32_t weights)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i w = _mm_cvtsi32_si128(static_cast<int>(weights));
    w = _mm_unpacklo_epi8(w, w);
    w = _mm_unpacklo_epi16(w, w); // each weight in the four bytes of its pixel
    const __m128i full = _mm_set1_epi16(255);
    auto mix = [&](__m128i ob, __m128i nb, __m128i take) {
        const __m128i keep = _mm_sub_epi16(full, take);
        return _mm_add_epi16(Div255(_mm_mullo_epi16(ob, keep)), Div255(_mm_mullo_epi16(nb, take)));
    };
    const __m128i lo = mix(_mm_unpacklo_epi8(o, zero), _mm_unpacklo_epi8(n, zero), _mm_unpacklo_epi8(w, zero));
    const __m128i hi = mix(_mm_unpackhi_epi8(o, zero), _mm_unpackhi_epi8(n, zero), _mm_unpackhi_epi8(w, zero));
    const __m128i fourth = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    __m128i out = Select(fourth, d, _mm_packus_epi16(lo, hi));
    out = Select(_mm_cmpeq_epi8(w, _mm_set1_epi8(-1)), n, out);
    // Weight 0 and equal pixels give the old pixel.
    return Select(_mm_or_si128(_mm_cmpeq_epi8(w, zero), _mm_cmpeq_epi32(o, n)), o, out);
}

} // namespace sse2
} // namespace VELKARO_PIXEL_ISA
} // namespace pixel

#endif
