#pragma once

// The two interpolation passes of the bilinear stretch on SSE2, bit for bit
// the same as the plain code: from + (((to - from) * f) >> 16) with f 0..65535
// and an arithmetic shift, on 16-bit lanes.
//
// A horizontal pass mixes one source row across: for column i the pixels at
// x[i] and x[i] + 1 (and their alpha-plane bytes) at fraction f. The column
// tables hold a multiple of 8 columns (pad columns repeat a real one), and so
// do the mixed rows. 24- and 32-bit rows keep 4 lanes per column (bytes 0..2
// of the pixel, then the alpha byte); 16-bit rows (T a 16-bit PixelTraits)
// keep four planes of `stride` lanes (T::Split's components, then alpha). A
// vertical pass mixes two such rows down by fy and writes n whole pixels,
// nothing past them.

#include "engine/pixel/PixelTraits.h"
#include "engine/pixel/Sse2.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)

namespace pixel {
inline namespace VELKARO_PIXEL_ISA {
namespace sse2 {

// mulhi_epi16 reads f as f - 65536 from 32768 up; adding d back there makes
// the product the one of f as 0..65535.
inline __m128i LerpLanes(__m128i from, __m128i to, __m128i f, __m128i fHigh)
{
    const __m128i d = _mm_sub_epi16(to, from);
    return _mm_add_epi16(from, _mm_add_epi16(_mm_mulhi_epi16(d, f), _mm_and_si128(d, fHigh)));
}

inline __m128i LerpLanes(__m128i from, __m128i to, __m128i f)
{
    return LerpLanes(from, to, f, _mm_srai_epi16(f, 15));
}

// f4 holds each column's fraction four times.
template <bool kAlpha>
void MixRow32(
    const uint8_t* row, const uint8_t* alpha, const int32_t* x, const int16_t* f4, int32_t count, int16_t* out)
{
    const __m128i zero = _mm_setzero_si128();
    for (int32_t i = 0; i < count; i += 2) {
        const std::ptrdiff_t x0 = x[i], x1 = x[i + 1];
        const __m128i p = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + x0 * 4));
        const __m128i q = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + x1 * 4));
        const __m128i pq = _mm_unpacklo_epi32(p, q); // left i, left i + 1, right i, right i + 1
        __m128i left = _mm_unpacklo_epi8(pq, zero);
        __m128i right = _mm_unpackhi_epi8(pq, zero);
        if constexpr (kAlpha) {
            left = _mm_insert_epi16(_mm_insert_epi16(left, alpha[x0], 3), alpha[x1], 7);
            right = _mm_insert_epi16(_mm_insert_epi16(right, alpha[x0 + 1], 3), alpha[x1 + 1], 7);
        }
        Store128(out + 4 * i, LerpLanes(left, right, Load128(f4 + 4 * i)));
    }
}

template <bool kAlpha>
void MixRow24(
    const uint8_t* row, const uint8_t* alpha, const int32_t* x, const int16_t* f4, int32_t count, int16_t* out)
{
    const __m128i zero = _mm_setzero_si128();
    for (int32_t i = 0; i < count; i += 2) {
        const std::ptrdiff_t x0 = x[i], x1 = x[i + 1];
        const uint8_t* p = row + x0 * 3;
        const uint8_t* q = row + x1 * 3;
        // Two reads of four bytes inside the six of the pair.
        uint32_t pl = Load32(p) & 0xFFFFFF, pr = Load32(p + 2) >> 8;
        uint32_t ql = Load32(q) & 0xFFFFFF, qr = Load32(q + 2) >> 8;
        if constexpr (kAlpha) {
            pl |= uint32_t{alpha[x0]} << 24;
            pr |= uint32_t{alpha[x0 + 1]} << 24;
            ql |= uint32_t{alpha[x1]} << 24;
            qr |= uint32_t{alpha[x1 + 1]} << 24;
        }
        const __m128i pq =
            _mm_set_epi32(static_cast<int>(qr), static_cast<int>(pr), static_cast<int>(ql), static_cast<int>(pl));
        Store128(out + 4 * i, LerpLanes(_mm_unpacklo_epi8(pq, zero), _mm_unpackhi_epi8(pq, zero), Load128(f4 + 4 * i)));
    }
}

// f1 holds one fraction per column; out has four planes of stride lanes.
template <class T, bool kAlpha>
void MixRow16(const uint8_t* row, const uint8_t* alpha, const int32_t* x, const int16_t* f1, int32_t count,
    int32_t stride, int16_t* out)
{
    for (int32_t i = 0; i < count; i += 8) {
        const int32_t* c = x + i;
        auto pair = [&](int k) { return static_cast<int>(Load32(row + std::ptrdiff_t{c[k]} * 2)); };
        // Each 32-bit lane: the left pixel low, the right one high.
        const __m128i lo = _mm_set_epi32(pair(3), pair(2), pair(1), pair(0));
        const __m128i hi = _mm_set_epi32(pair(7), pair(6), pair(5), pair(4));
        const __m128i left =
            _mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(lo, 16), 16), _mm_srai_epi32(_mm_slli_epi32(hi, 16), 16));
        const __m128i right = _mm_packs_epi32(_mm_srai_epi32(lo, 16), _mm_srai_epi32(hi, 16));
        __m128i l[3], r[3];
        SplitFields<T>(left, l);
        SplitFields<T>(right, r);
        const __m128i f = Load128(f1 + i);
        const __m128i fHigh = _mm_srai_epi16(f, 15);
        for (int k = 0; k < 3; ++k)
            Store128(out + k * stride + i, LerpLanes(l[k], r[k], f, fHigh));
        if constexpr (kAlpha) {
            auto bytes = [&](int k) { return static_cast<short>(Load16(alpha + c[k])); };
            const __m128i a =
                _mm_set_epi16(bytes(7), bytes(6), bytes(5), bytes(4), bytes(3), bytes(2), bytes(1), bytes(0));
            const __m128i mask = _mm_set1_epi16(0xFF);
            Store128(out + 3 * stride + i, LerpLanes(_mm_and_si128(a, mask), _mm_srli_epi16(a, 8), f, fHigh));
        }
    }
}

// The vertical passes write count pixels to colour and, with kAlpha, count
// alpha bytes to sampled. Full groups are stored in place, the last partial
// group through a buffer.

template <bool kAlpha>
void DownRow32(const int16_t* top, const int16_t* bottom, int fy, int32_t count, uint8_t* colour, uint8_t* sampled)
{
    const __m128i f = _mm_set1_epi16(static_cast<short>(fy));
    const __m128i fHigh = _mm_srai_epi16(f, 15);
    const __m128i rgb = _mm_set1_epi32(0x00FFFFFF);
    for (int32_t i = 0; i < count; i += 4) {
        const __m128i lo = LerpLanes(Load128(top + 4 * i), Load128(bottom + 4 * i), f, fHigh);
        const __m128i hi = LerpLanes(Load128(top + 4 * i + 8), Load128(bottom + 4 * i + 8), f, fHigh);
        const __m128i px = _mm_packus_epi16(lo, hi);
        const __m128i out = _mm_and_si128(px, rgb);
        uint32_t a = 0;
        if constexpr (kAlpha) {
            __m128i v = _mm_srli_epi32(px, 24);
            v = _mm_packs_epi32(v, v);
            a = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(v, v)));
        }
        if (i + 4 <= count) {
            Store128(colour + 4 * i, out);
            if constexpr (kAlpha)
                Store32(sampled + i, a);
        } else {
            uint8_t buf[16];
            Store128(buf, out);
            std::memcpy(colour + 4 * i, buf, static_cast<size_t>(count - i) * 4);
            if constexpr (kAlpha)
                std::memcpy(sampled + i, &a, static_cast<size_t>(count - i));
        }
    }
}

template <bool kAlpha>
void DownRow24(const int16_t* top, const int16_t* bottom, int fy, int32_t count, uint8_t* colour, uint8_t* sampled)
{
    const __m128i f = _mm_set1_epi16(static_cast<short>(fy));
    const __m128i fHigh = _mm_srai_epi16(f, 15);
    const __m128i rgb = _mm_set1_epi32(0x00FFFFFF);
    const __m128i evenPixel = _mm_set_epi32(0, -1, 0, -1);
    const __m128i low8 = _mm_set_epi32(0, 0, -1, -1);
    for (int32_t i = 0; i < count; i += 4) {
        const __m128i lo = LerpLanes(Load128(top + 4 * i), Load128(bottom + 4 * i), f, fHigh);
        const __m128i hi = LerpLanes(Load128(top + 4 * i + 8), Load128(bottom + 4 * i + 8), f, fHigh);
        const __m128i px = _mm_packus_epi16(lo, hi);
        // Four 3-byte pixels in 12 bytes: each pair in six bytes of its
        // half, then the upper half moved down next to the lower.
        const __m128i c = _mm_and_si128(px, rgb);
        const __m128i pairs =
            _mm_or_si128(_mm_and_si128(c, evenPixel), _mm_srli_epi64(_mm_andnot_si128(evenPixel, c), 8));
        const __m128i out = _mm_or_si128(_mm_and_si128(pairs, low8), _mm_srli_si128(_mm_andnot_si128(low8, pairs), 2));
        uint32_t a = 0;
        if constexpr (kAlpha) {
            __m128i v = _mm_srli_epi32(px, 24);
            v = _mm_packs_epi32(v, v);
            a = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(v, v)));
        }
        if (i + 4 <= count) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(colour + 3 * i), out);
            Store32(colour + 3 * i + 8, static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(out, 8))));
            if constexpr (kAlpha)
                Store32(sampled + i, a);
        } else {
            uint8_t buf[16];
            Store128(buf, out);
            std::memcpy(colour + 3 * i, buf, static_cast<size_t>(count - i) * 3);
            if constexpr (kAlpha)
                std::memcpy(sampled + i, &a, static_cast<size_t>(count - i));
        }
    }
}

template <class T, bool kAlpha>
void DownRow16(
    const int16_t* top, const int16_t* bottom, int32_t stride, int fy, int32_t count, uint8_t* colour, uint8_t* sampled)
{
    const __m128i f = _mm_set1_epi16(static_cast<short>(fy));
    const __m128i fHigh = _mm_srai_epi16(f, 15);
    for (int32_t i = 0; i < count; i += 8) {
        __m128i c[3];
        for (int k = 0; k < 3; ++k)
            c[k] = LerpLanes(Load128(top + k * stride + i), Load128(bottom + k * stride + i), f, fHigh);
        const __m128i out = JoinFields<T>(c);
        __m128i a = _mm_setzero_si128();
        if constexpr (kAlpha) {
            a = LerpLanes(Load128(top + 3 * stride + i), Load128(bottom + 3 * stride + i), f, fHigh);
            a = _mm_packus_epi16(a, a);
        }
        if (i + 8 <= count) {
            Store128(colour + 2 * i, out);
            if constexpr (kAlpha)
                _mm_storel_epi64(reinterpret_cast<__m128i*>(sampled + i), a);
        } else {
            uint8_t buf[16];
            Store128(buf, out);
            std::memcpy(colour + 2 * i, buf, static_cast<size_t>(count - i) * 2);
            if constexpr (kAlpha) {
                _mm_storel_epi64(reinterpret_cast<__m128i*>(buf), a);
                std::memcpy(sampled + i, buf, static_cast<size_t>(count - i));
            }
        }
    }
}

// Point-sampled copies of count pixels: pixel i is the row's pixel x[i].
inline void PickRow32(const uint8_t* row, const int32_t* x, int32_t count, uint8_t* out)
{
    auto px = [&](int32_t i) { return static_cast<int>(Load32(row + std::ptrdiff_t{x[i]} * 4)); };
    int32_t i = 0;
    for (; i + 4 <= count; i += 4)
        Store128(out + 4 * i, _mm_set_epi32(px(i + 3), px(i + 2), px(i + 1), px(i)));
    for (; i < count; ++i)
        Store32(out + 4 * i, static_cast<uint32_t>(px(i)));
}

inline void PickRow16(const uint8_t* row, const int32_t* x, int32_t count, uint8_t* out)
{
    auto px = [&](int32_t i) { return static_cast<short>(Load16(row + std::ptrdiff_t{x[i]} * 2)); };
    int32_t i = 0;
    for (; i + 8 <= count; i += 8)
        Store128(out + 2 * i,
            _mm_set_epi16(px(i + 7), px(i + 6), px(i + 5), px(i + 4), px(i + 3), px(i + 2), px(i + 1), px(i)));
    for (; i < count; ++i)
        Store16(out + 2 * i, static_cast<uint16_t>(px(i)));
}

} // namespace sse2
} // namespace VELKARO_PIXEL_ISA
} // namespace pixel

#endif
