#include "engine/graphics/ISurface.h"
#include "engine/pixel/BlendPixel.h"
#include "engine/pixel/BltClip.h"
#include "engine/pixel/BltEffects.h"
#include "engine/pixel/CBltFunctor.h"
#include "engine/pixel/CCpuInfo.h"
#include "engine/pixel/CSurfaceLockGuard.h"
#include "engine/pixel/PixelTraits.h"
#include "engine/pixel/SourceCopy.h"
#include "engine/pixel/Sse2.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace {

// The clipped blit of one mosaic; (phaseX, phaseY) is the clipped point less
// the unclipped one (never negative).
struct MosaicRows {
    uint8_t* dst;
    std::ptrdiff_t dstPitch;
    const uint8_t* src;
    std::ptrdiff_t srcPitch;
    int32_t width;
    int32_t height;
    int64_t phaseX;
    int64_t phaseY;
};

#if defined(__SSE2__)
// The pixel at p in every lane of a 2- or 4-byte format.
template <int B>
inline __m128i Broadcast(const uint8_t* p)
{
    if constexpr (B == 2)
        return _mm_set1_epi16(static_cast<short>(pixel::Load16(p)));
    else
        return _mm_set1_epi32(static_cast<int>(pixel::Load32(p)));
}
#endif

// Fills count pixels at d with the pixel at colour, and nothing past them.
template <class T>
void FillRun(uint8_t* d, const uint8_t* colour, int32_t count, bool simd)
{
    constexpr int B = T::kBytes;
    int32_t i = 0;
#if defined(__SSE2__)
    if (simd) {
        const int32_t bytes = count * B;
        int32_t at = 0;
        if constexpr (B == 3) {
            // 16 pixels of 3 bytes fill three steps in turn.
            if (bytes >= 48) {
                alignas(16) uint8_t pattern[48];
                for (int b = 0; b < 48; ++b)
                    pattern[b] = colour[b % 3];
                const __m128i steps[3] = {pixel::sse2::Load128(pattern), pixel::sse2::Load128(pattern + 16),
                    pixel::sse2::Load128(pattern + 32)};
                for (; at + 48 <= bytes; at += 48)
                    for (int k = 0; k < 3; ++k)
                        pixel::sse2::Store128(d + at + 16 * k, steps[k]);
            }
        } else {
            const __m128i v = Broadcast<B>(colour);
            for (; at + 16 <= bytes; at += 16)
                pixel::sse2::Store128(d + at, v);
        }
        i = at / B;
    }
#else
    (void)simd;
#endif
    const typename T::Storage v = T::Load(colour);
    for (; i < count; ++i)
        T::Store(d + static_cast<std::ptrdiff_t>(i) * B, v);
}

// The colours of one band's columns from its first source row s: column i
// takes source pixel L + k, k the last column at or before i whose phase
// (p0 + k) mod c is 0, or L for the columns before the first such one.
template <class T>
void ColourRow(uint8_t* out, const uint8_t* s, int32_t w, int64_t p0, int32_t c, bool simd)
{
    constexpr int B = T::kBytes;
    if (c == 1) {
        std::memcpy(out, s, static_cast<size_t>(w) * B);
        return;
    }
    const int64_t firstBoundary = (c - p0) % c;
    const auto lead = static_cast<int32_t>(std::min<int64_t>(firstBoundary, w));
    if (lead > 0)
        FillRun<T>(out, s, lead, simd);
    int64_t i = firstBoundary;
#if defined(__SSE2__)
    // Whole blocks of whole 16-byte steps (8 pixels at 2 bytes, say): one
    // broadcast and its stores each.
    if constexpr (B != 3) {
        const int64_t steps = static_cast<int64_t>(c) * B / 16;
        if (simd && static_cast<int64_t>(c) * B % 16 == 0) {
            if (steps == 1) {
                for (; i + c <= w; i += c)
                    pixel::sse2::Store128(out + i * B, Broadcast<B>(s + i * B));
            } else {
                for (; i + c <= w; i += c) {
                    const __m128i v = Broadcast<B>(s + i * B);
                    for (int64_t k = 0; k < steps; ++k)
                        pixel::sse2::Store128(out + i * B + 16 * k, v);
                }
            }
        }
    }
#endif
    for (; i < w; i += c) {
        const auto at = static_cast<std::ptrdiff_t>(i) * B;
        FillRun<T>(out + at, s + at, static_cast<int32_t>(std::min<int64_t>(c, w - i)), simd);
    }
}

// Opacity 255 fills each band's first row with its colours and copies it to
// the others; below, BlendPixel mixes the colours in (opacity 1..254).
template <class T>
void MosaicKernel(const MosaicRows& r, int32_t c, int a, bool simd)
{
    constexpr int B = T::kBytes;
    const int64_t half = c >> 1;
    const int64_t p0 = (half + r.phaseX) % c;
    const int64_t f = c - (half + r.phaseY) % c;
    const size_t rowBytes = static_cast<size_t>(r.width) * B;
    std::vector<uint8_t> colours(a == 255 ? 0 : rowBytes);
    int64_t done = 0;
    auto band = [&](int64_t rows) {
        const uint8_t* from = r.src + done * r.srcPitch;
        uint8_t* first = r.dst + done * r.dstPitch;
        if (a == 255) {
            ColourRow<T>(first, from, r.width, p0, c, simd);
            for (int64_t j = done + 1; j < done + rows; ++j)
                std::memcpy(r.dst + j * r.dstPitch, first, rowBytes);
        } else {
            ColourRow<T>(colours.data(), from, r.width, p0, c, simd);
            for (int64_t j = done; j < done + rows; ++j) {
                uint8_t* d = r.dst + j * r.dstPitch;
                for (int32_t i = 0; i < r.width; ++i)
                    pixel::BlendPixelPartial<T>(d + i * B, colours.data() + i * B, static_cast<uint32_t>(a));
            }
        }
        done += rows;
    };
    // A band of f rows, then bands of c rows while more than c rows are left;
    // the last 1..c rows form the last band. H <= c is one band.
    if (r.height > c) {
        band(f);
        while (done < r.height - c)
            band(c);
    }
    band(r.height - done);
}

void DrawMosaic(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect,
    int32_t opacity, int32_t size)
{
    if (!dest || !src)
        return;
    const int a = std::clamp(opacity, 0, 255);
    if (size <= 0) {
        BltNormal(dest, src, dstPt, srcRect, clipRect, a, 0);
        return;
    }
    POINT p = dstPt;
    RECT s = srcRect;
    ClipBlt(dest, src, p, s, clipRect, opacity, size);
    if ((src->GetBlitType() & 3) != 0)
        return;

    CSurfaceLockGuard destLock(dest);
    if (!destLock.IsLocked())
        return;
    CSurfaceLockGuard srcLock(src);
    if (!srcLock.IsLocked())
        return;
    const int bpp = src->GetBpp();
    const int bytes = pixel::BytesPerPixel(bpp);
    if (bytes == 0 || dest->GetBpp() != bpp)
        return;
    MosaicRows r{};
    r.width = s.right - s.left;
    r.height = s.bottom - s.top;
    if (r.width <= 0 || r.height <= 0 || a == 0)
        return;
    uint8_t* destBits = dest->GetBits();
    const uint8_t* srcBits = src->GetBits();
    if (!destBits || !srcBits)
        return;
    r.dstPitch = dest->GetPitch();
    r.srcPitch = src->GetPitch();
    r.dst = destBits + p.y * r.dstPitch + static_cast<std::ptrdiff_t>(p.x) * bytes;
    r.src = srcBits + s.top * r.srcPitch + static_cast<std::ptrdiff_t>(s.left) * bytes;
    r.phaseX = static_cast<int64_t>(p.x) - dstPt.x;
    r.phaseY = static_cast<int64_t>(p.y) - dstPt.y;
    // A band may overwrite source rows of a later band: read from a copy.
    pixel::SourceCopy copy;
    if (destBits == srcBits && pixel::Overlaps(RECT{p.x, p.y, p.x + r.width, p.y + r.height}, s)) {
        r.src = copy.Take(r.src, r.srcPitch, r.width * bytes, r.height);
        r.srcPitch = copy.Pitch();
    }
    const bool simd = (GetCpuFlags() & kCpuSse2) != 0;
    pixel::WithPixelTraits(bpp, [&]<class T>() { MosaicKernel<T>(r, size, a, simd); });
}

} // namespace

void BltMosaic(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect,
    int32_t opacity, int32_t size)
{
    DrawMosaic(dest, src, dstPt, srcRect, clipRect, opacity, size);
    if (dest)
        dest->OnBlt(src, &dstPt, &srcRect, &clipRect, opacity, size,
            CalcBltRect(dest, src, dstPt, srcRect, clipRect, opacity, size));
}
