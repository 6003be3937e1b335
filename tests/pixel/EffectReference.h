#pragma once

// The effect blits and dissolve transitions written out from their formulas,
// pixel by pixel, for differential tests: the ordered and random dissolves,
// the mosaic, the scatter and the smear. The clipping is the pipeline's own
// (ClipBlt, ClipTransition), tested on its own; the random effects draw from
// a CRandom seeded with the clock value the kernel sees.

#include "engine/pixel/BltClip.h"
#include "engine/pixel/TransitionClip.h"
#include "engine/system/CRandom.h"
#include "tests/pixel/PixelReference.h"
#include "tests/support/TestSurface.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace effect_ref {

// The two threshold tables, cell 4r + c, and the offsets from their values
// at which a cell shows.
inline constexpr int32_t kTableA[16] = {
    256, 640, 128, 768, 896, 512, 1024, 384, 128, 768, 256, 640, 1024, 384, 896, 512};
inline constexpr int32_t kTableB[16] = {64, 128, 192, 256, 768, 832, 896, 320, 704, 1024, 960, 384, 640, 576, 512, 448};

struct Pattern {
    const int32_t* table;
    int offset;
};
inline constexpr Pattern kPatternA{kTableA, 64};
inline constexpr Pattern kPatternB{kTableB, 32};

// Empty when the two surfaces hold the same bytes (padding and canaries
// included); otherwise the first differing pixel and how many bytes differ.
inline std::string Difference(TestSurface& got, TestSurface& want)
{
    int32_t w = 0, h = 0;
    got.GetSize(w, h);
    const int pitch = got.GetPitch();
    const uint8_t* a = got.GetBits();
    const uint8_t* b = want.GetBits();
    if (std::memcmp(a, b, static_cast<size_t>(pitch) * h) == 0)
        return std::string();
    int count = 0;
    std::string first;
    for (int y = 0; y < h; ++y)
        for (int i = 0; i < pitch; ++i)
            if (a[y * pitch + i] != b[y * pitch + i] && count++ == 0)
                first = "pixel (" + std::to_string(i / got.Bytes()) + ", " + std::to_string(y) + ") byte " +
                    std::to_string(i % got.Bytes()) + ": " + std::to_string(a[y * pitch + i]) + " instead of " +
                    std::to_string(b[y * pitch + i]);
    return first + " (" + std::to_string(count) + " bytes differ)";
}

inline int ClampProgress(int p)
{
    return p < 0 ? 0 : p >= 1023 ? 1024 : p;
}

inline int ClampOpacity(int a)
{
    return std::clamp(a, 0, 255);
}

inline bool CellShown(const Pattern& pattern, int progress, int r, int c)
{
    return ClampProgress(progress) >= pattern.table[4 * (r & 3) + (c & 3)] - pattern.offset;
}

// Modes 7 and 8: pixel i of clipped row j has row index (Y - dy + j) and
// column index (X - dx + j * W + i), both mod 4.
inline void Dither(TestSurface& dst, TestSurface& src, POINT at, RECT from, RECT clip, int opacity, int progress,
    const Pattern& pattern)
{
    const pixel_ref::Fmt f = pixel_ref::FormatOf(src.GetBpp());
    POINT p = at;
    RECT s = from;
    ClipBlt(&dst, &src, p, s, clip, 0, 0);
    const int w = s.right - s.left, h = s.bottom - s.top;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            const int64_t r = static_cast<int64_t>(p.y) - at.y + j;
            const int64_t c = static_cast<int64_t>(p.x) - at.x + static_cast<int64_t>(j) * w + i;
            if (CellShown(pattern, progress, static_cast<int>(r & 3), static_cast<int>(c & 3)))
                pixel_ref::BlendPixel(
                    f, dst.Pixel(p.x + i, p.y + j), src.Pixel(s.left + i, s.top + j), ClampOpacity(opacity));
        }
}

// Kinds 15 and 16.
inline void TransDither(TestSurface& dst, TestSurface& oldS, TestSurface& newS, POINT d, POINT o, POINT n, SIZE size,
    RECT clip, int progress, const Pattern& pattern)
{
    const int bytes = dst.Bytes();
    POINT cd = d, co = o, cn = n;
    SIZE s = size;
    ClipTransition(&dst, &oldS, &newS, cd, co, cn, s, clip);
    for (int j = 0; j < s.cy; ++j)
        for (int i = 0; i < s.cx; ++i) {
            const int64_t r = static_cast<int64_t>(cd.y) - d.y + j;
            const int64_t c = static_cast<int64_t>(cd.x) - d.x + static_cast<int64_t>(j) * s.cx + i;
            const bool showNew = CellShown(pattern, progress, static_cast<int>(r & 3), static_cast<int>(c & 3));
            std::memcpy(dst.Pixel(cd.x + i, cd.y + j),
                showNew ? newS.Pixel(cn.x + i, cn.y + j) : oldS.Pixel(co.x + i, co.y + j), bytes);
        }
}

// The blocks of a random dissolve over w x h in the order their numbers are
// drawn: visit(x, y, width, height, number).
inline void RandomBlocks(int w, int h, uint32_t seed, const std::function<void(int, int, int, int, int)>& visit)
{
    CRandom random;
    random.Seed(seed);
    for (int y = 0; y + 1 < h; y += 2) {
        for (int x = 0; x + 1 < w; x += 2)
            visit(x, y, 2, 2, static_cast<int>(random.NextInt(1024)));
        if (w % 2)
            visit(w - 1, y, 1, 2, static_cast<int>(random.NextInt(1024)));
    }
    if (h % 2) {
        for (int x = 0; x + 1 < w; x += 2)
            visit(x, h - 1, 2, 1, static_cast<int>(random.NextInt(1024)));
        if (w % 2)
            visit(w - 1, h - 1, 1, 1, static_cast<int>(random.NextInt(1024)));
    }
}

// Mode 9 at clock value seed.
inline void RandomDissolve(
    TestSurface& dst, TestSurface& src, POINT at, RECT from, RECT clip, int opacity, int progress, uint32_t seed)
{
    const pixel_ref::Fmt f = pixel_ref::FormatOf(src.GetBpp());
    POINT p = at;
    RECT s = from;
    ClipBlt(&dst, &src, p, s, clip, 0, 0);
    const int w = s.right - s.left, h = s.bottom - s.top;
    if (w <= 0 || h <= 0)
        return;
    RandomBlocks(w, h, seed, [&](int x, int y, int bw, int bh, int number) {
        if (number > ClampProgress(progress))
            return;
        for (int j = y; j < y + bh; ++j)
            for (int i = x; i < x + bw; ++i)
                pixel_ref::BlendPixel(
                    f, dst.Pixel(p.x + i, p.y + j), src.Pixel(s.left + i, s.top + j), ClampOpacity(opacity));
    });
}

// Kind 17 at clock value seed.
inline void TransRandom(TestSurface& dst, TestSurface& oldS, TestSurface& newS, POINT d, POINT o, POINT n, SIZE size,
    RECT clip, int progress, uint32_t seed)
{
    SIZE s = size;
    ClipTransition(&dst, &oldS, &newS, d, o, n, s, clip);
    if (s.cx <= 0 || s.cy <= 0)
        return;
    RandomBlocks(s.cx, s.cy, seed, [&](int x, int y, int bw, int bh, int number) {
        const bool showNew = number <= ClampProgress(progress);
        for (int j = y; j < y + bh; ++j)
            for (int i = x; i < x + bw; ++i)
                std::memcpy(dst.Pixel(d.x + i, d.y + j),
                    showNew ? newS.Pixel(n.x + i, n.y + j) : oldS.Pixel(o.x + i, o.y + j), dst.Bytes());
    });
}

// Mode 11 for size c >= 1: every pixel of the clipped area takes, from the
// first row of its band, the source pixel of the last column at or before it
// whose phase is 0 (the area's first column before the first such one).
inline void Mosaic(TestSurface& dst, TestSurface& src, POINT at, RECT from, RECT clip, int opacity, int c)
{
    const pixel_ref::Fmt f = pixel_ref::FormatOf(src.GetBpp());
    POINT p = at;
    RECT s = from;
    ClipBlt(&dst, &src, p, s, clip, 0, 0);
    const int w = s.right - s.left, h = s.bottom - s.top;
    if (w <= 0 || h <= 0)
        return;
    // The first row of each row's band.
    std::vector<int> bandStart(h);
    const int64_t firstBand = c - (c / 2 + (static_cast<int64_t>(p.y) - at.y)) % c;
    int done = 0;
    auto band = [&](int rows) {
        for (int j = done; j < done + rows; ++j)
            bandStart[j] = done;
        done += rows;
    };
    if (h > c) {
        band(static_cast<int>(firstBand));
        while (done < h - c)
            band(c);
    }
    band(h - done);
    const int64_t p0 = (c / 2 + (static_cast<int64_t>(p.x) - at.x)) % c;
    for (int j = 0; j < h; ++j) {
        int colour = 0;
        for (int i = 0; i < w; ++i) {
            if ((p0 + i) % c == 0)
                colour = i;
            pixel_ref::BlendPixel(f, dst.Pixel(p.x + i, p.y + j), src.Pixel(s.left + colour, s.top + bandStart[j]),
                ClampOpacity(opacity));
        }
    }
}

// Modes 12 (smear false) and 13 for s >= 1 at clock value seed.
inline void Spread(
    TestSurface& dst, TestSurface& src, POINT at, RECT from, RECT clip, int opacity, int s, bool smear, uint32_t seed)
{
    const pixel_ref::Fmt f = pixel_ref::FormatOf(src.GetBpp());
    POINT p = at;
    RECT r = from;
    ClipBlt(&dst, &src, p, r, clip, 0, 0);
    const int w = r.right - r.left;
    int32_t dw = 0, dh = 0, sw = 0, sh = 0;
    dst.GetSize(dw, dh);
    src.GetSize(sw, sh);
    auto put = [&](int64_t column, int y, const uint8_t* pixel) {
        if (column >= 0 && column < dw && column >= clip.left && column < clip.right)
            pixel_ref::BlendPixel(f, dst.Pixel(static_cast<int>(column), y), pixel, ClampOpacity(opacity));
    };
    CRandom random;
    random.Seed(seed);
    for (int y = r.top; y < r.bottom; ++y) {
        const int dy = p.y + y - r.top;
        int64_t u = static_cast<int64_t>(random.NextInt(s)) - s / 2;
        while (u < w + s) {
            int64_t v = random.NextInt(s);
            if (v / 2 < 1)
                v = 2;
            const int64_t h = v / 2;
            const int64_t sc = r.left + u + h;
            if (sc >= 0 && sc < sw) {
                const uint8_t* pixel = src.Pixel(static_cast<int>(sc), y);
                if (smear) {
                    for (int64_t k = 0; k < v; ++k)
                        put(p.x + u + k, dy, pixel);
                } else {
                    put(p.x + u, dy, pixel);
                    put(p.x + u + v, dy, pixel);
                }
            }
            u += h;
        }
    }
}

} // namespace effect_ref
