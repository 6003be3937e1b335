#pragma once

#include "engine/pixel/PixelTraits.h"
#include "engine/pixel/Sse2.h"

#include <array>
#include <cstdint>
#include <cstring>

// The thresholds of the ordered dissolves, cell 4r + c for row r, column c of
// a 4 x 4 pattern anchored at the destination point: a cell of table A is
// shown from progress value - 64 on, a cell of table B (a clockwise spiral
// from the top-left corner) from value - 32 on.
inline constexpr int32_t DitherTableA[16] = {
    256, 640, 128, 768,  //
    896, 512, 1024, 384, //
    128, 768, 256, 640,  //
    1024, 384, 896, 512, //
};
inline constexpr int32_t DitherTableB[16] = {
    64, 128, 192, 256,   //
    768, 832, 896, 320,  //
    704, 1024, 960, 384, //
    640, 576, 512, 448,  //
};
inline constexpr int32_t kDitherOffsetA = 64;
inline constexpr int32_t kDitherOffsetB = 32;

namespace pixel {
inline namespace VELKARO_PIXEL_ISA {

// Progress clamped to 0..1024; 1023 and above become 1024.
inline int32_t ClampProgress(int32_t progress)
{
    return progress < 0 ? 0 : progress >= 1023 ? 1024 : progress;
}

// The cells shown at progress (clamped here), bit 4r + c for cell (r, c).
inline uint32_t ShownCells(const int32_t (&table)[16], int32_t offset, int32_t progress)
{
    const int32_t p = ClampProgress(progress);
    uint32_t shown = 0;
    for (int i = 0; i < 16; ++i)
        if (p >= table[i] - offset)
            shown |= 1u << i;
    return shown;
}

// The cells of row index r (taken mod 4) as bits 0..3, column c in bit c.
inline uint32_t RowCells(uint32_t shown, uint32_t r)
{
    return (shown >> (4 * (r & 3))) & 0xF;
}

// The cells of a row as they fall on its pixels: bit k (0..3) tells whether
// pixels k, k + 4, k + 8, ... of a row whose first pixel has column index
// phase lie in a shown column.
inline uint32_t PixelCells(uint32_t cells, uint32_t phase)
{
    uint32_t out = 0;
    for (uint32_t k = 0; k < 4; ++k)
        out |= ((cells >> ((phase + k) & 3)) & 1) << k;
    return out;
}

// Byte masks of 16 pixels for each of the 16 pixel-cell patterns: 0xFF on
// the bytes of pixels in shown columns (48 bytes at 3 bytes a pixel, 32 at 2,
// 64 at 4); the vector rows read the first 16 (2 and 4 bytes) or 48 bytes.
template <int B>
inline constexpr auto kCellMasks = [] {
    std::array<std::array<uint8_t, 16 * B>, 16> masks{};
    for (uint32_t pattern = 0; pattern < 16; ++pattern)
        for (int b = 0; b < 16 * B; ++b)
            masks[pattern][b] = (pattern >> ((b / B) & 3)) & 1 ? 0xFF : 0;
    return masks;
}();

// One row of a dissolve: pixel i (0..w-1) is taken from on where bit (i & 3)
// of pixelCells is set and from off elsewhere; a null off leaves those
// destination pixels as they are. on and off may be d itself (the same
// pixels), not a shifted view of it. Simd takes the SSE2 form, which writes
// the same bytes.
template <class T>
inline void SelectRow(uint8_t* d, const uint8_t* on, const uint8_t* off, int32_t w, uint32_t pixelCells, bool simd)
{
    constexpr int B = T::kBytes;
    const size_t rowBytes = static_cast<size_t>(w) * B;
    if (pixelCells == 0xF) {
        std::memmove(d, on, rowBytes);
        return;
    }
    if (pixelCells == 0) {
        if (off)
            std::memmove(d, off, rowBytes);
        return;
    }
    int32_t i = 0;
#if defined(__SSE2__)
    if (simd) {
        const uint8_t* mask = kCellMasks<B>[pixelCells].data();
        const uint8_t* other = off ? off : d;
        // 16 bytes hold 8 or 4 whole periods' pixels at 2 and 4 bytes; at 3
        // bytes 48 bytes hold 16 pixels, four periods.
        constexpr int32_t kStep = B == 3 ? 16 : 16 / B;
        constexpr int kVectors = B == 3 ? 3 : 1;
        __m128i m[kVectors];
        for (int k = 0; k < kVectors; ++k)
            m[k] = sse2::Load128(mask + 16 * k);
        for (; i + kStep <= w; i += kStep) {
            for (int k = 0; k < kVectors; ++k) {
                const size_t at = static_cast<size_t>(i) * B + 16 * k;
                sse2::Store128(d + at, sse2::Select(m[k], sse2::Load128(on + at), sse2::Load128(other + at)));
            }
        }
    }
#else
    (void)simd;
#endif
    for (; i < w; ++i) {
        const size_t at = static_cast<size_t>(i) * B;
        if ((pixelCells >> (i & 3)) & 1)
            T::Store(d + at, T::Load(on + at));
        else if (off)
            T::Store(d + at, T::Load(off + at));
    }
}

// Visits the blocks of a random dissolve over a w x h area (w, h > 0), in
// the order that draws their numbers: each pair of rows from the top, in it
// the 2 x 2 blocks from the left and then the 1 x 2 block of an odd last
// column; then the 2 x 1 blocks of an odd last row and the 1 x 1 corner.
// body(x, y, width, height) gets each block's place in the area.
template <class Body>
inline void ForEachDissolveBlock(int32_t w, int32_t h, Body&& body)
{
    const int32_t evenW = w & ~1;
    const int32_t evenH = h & ~1;
    for (int32_t y = 0; y < evenH; y += 2) {
        for (int32_t x = 0; x < evenW; x += 2)
            body(x, y, 2, 2);
        if (w & 1)
            body(evenW, y, 1, 2);
    }
    if (h & 1) {
        for (int32_t x = 0; x < evenW; x += 2)
            body(x, evenH, 2, 1);
        if (w & 1)
            body(evenW, evenH, 1, 1);
    }
}

} // namespace VELKARO_PIXEL_ISA
} // namespace pixel
