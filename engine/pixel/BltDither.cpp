#include "engine/graphics/ISurface.h"
#include "engine/pixel/BlendPixel.h"
#include "engine/pixel/BltClip.h"
#include "engine/pixel/BltEffects.h"
#include "engine/pixel/CCpuInfo.h"
#include "engine/pixel/CSurfaceLockGuard.h"
#include "engine/pixel/DissolvePattern.h"
#include "engine/pixel/PixelTraits.h"
#include "engine/pixel/SourceCopy.h"
#include "engine/system/CRandom.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

// The clipped rows of one dissolve blit.
struct Rows {
    uint8_t* dst;
    std::ptrdiff_t dstPitch;
    const uint8_t* src;
    std::ptrdiff_t srcPitch;
    int32_t width;
    int32_t height;
};

// Locks the two surfaces (the guards stay with the caller), checks the
// source (opaque, 15/16/24/32 bits, the destination's depth) and finds the
// rows of the clipped blit p, s; false draws nothing. A source rect that
// meets the area drawn on the same pixels is read from a copy.
bool LockRows(ISurface* dest, ISurface* src, const POINT& p, const RECT& s, CSurfaceLockGuard& destLock,
    CSurfaceLockGuard& srcLock, pixel::SourceCopy& copy, Rows& rows, int& bpp)
{
    if (!destLock.IsLocked() || !srcLock.IsLocked())
        return false;
    bpp = src->GetBpp();
    const int bytes = pixel::BytesPerPixel(bpp);
    if ((src->GetBlitType() & 3) != 0 || bytes == 0 || dest->GetBpp() != bpp)
        return false;
    rows.width = s.right - s.left;
    rows.height = s.bottom - s.top;
    if (rows.width <= 0 || rows.height <= 0)
        return false;
    uint8_t* destBits = dest->GetBits();
    const uint8_t* srcBits = src->GetBits();
    if (!destBits || !srcBits)
        return false;
    rows.dstPitch = dest->GetPitch();
    rows.srcPitch = src->GetPitch();
    rows.dst = destBits + p.y * rows.dstPitch + static_cast<std::ptrdiff_t>(p.x) * bytes;
    rows.src = srcBits + s.top * rows.srcPitch + static_cast<std::ptrdiff_t>(s.left) * bytes;
    if (destBits == srcBits && pixel::Overlaps(RECT{p.x, p.y, p.x + rows.width, p.y + rows.height}, s)) {
        rows.src = copy.Take(rows.src, rows.srcPitch, rows.width * bytes, rows.height);
        rows.srcPitch = copy.Pitch();
    }
    return true;
}

// The shown pixels of each row: copied at opacity 255, mixed by BlendPixel
// below. Row j has row index r0 + j and its first pixel column index c0 +
// j * width (mod 4).
template <class T>
void DitherKernel(const Rows& r, uint32_t shown, uint32_t r0, uint32_t c0, int a, bool simd)
{
    constexpr int B = T::kBytes;
    uint8_t* d = r.dst;
    const uint8_t* s = r.src;
    uint32_t c = c0;
    for (int32_t j = 0; j < r.height; ++j, d += r.dstPitch, s += r.srcPitch) {
        const uint32_t cells = pixel::PixelCells(pixel::RowCells(shown, r0 + j), c);
        c = (c + static_cast<uint32_t>(r.width)) & 3;
        if (a == 255) {
            pixel::SelectRow<T>(d, s, nullptr, r.width, cells, simd);
            continue;
        }
        if (cells == 0)
            continue;
        for (int32_t i = 0; i < r.width; ++i)
            if ((cells >> (i & 3)) & 1)
                pixel::BlendPixelPartial<T>(d + i * B, s + i * B, static_cast<uint32_t>(a));
    }
}

void BltDither(const int32_t (&table)[16], int32_t offset, ISurface* dest, ISurface* src, const POINT& dstPt,
    const RECT& srcRect, const RECT& clipRect, int32_t opacity, int32_t progress)
{
    if (!dest || !src)
        return;
    CSurfaceLockGuard destLock(dest);
    if (!destLock.IsLocked())
        return;
    CSurfaceLockGuard srcLock(src);
    POINT p = dstPt;
    RECT s = srcRect;
    ClipBlt(dest, src, p, s, clipRect, opacity, progress);
    pixel::SourceCopy copy;
    Rows rows{};
    int bpp = 0;
    if (!LockRows(dest, src, p, s, destLock, srcLock, copy, rows, bpp))
        return;
    const int a = std::clamp(opacity, 0, 255);
    const uint32_t shown = pixel::ShownCells(table, offset, progress);
    if (a == 0 || shown == 0)
        return;
    // The pattern keeps its phase at the unclipped point; clipping only moves
    // the point right and down.
    const auto r0 = static_cast<uint32_t>((static_cast<int64_t>(p.y) - dstPt.y) & 3);
    const auto c0 = static_cast<uint32_t>((static_cast<int64_t>(p.x) - dstPt.x) & 3);
    const bool simd = (GetCpuFlags() & kCpuSse2) != 0;
    pixel::WithPixelTraits(bpp, [&]<class T>() { DitherKernel<T>(rows, shown, r0, c0, a, simd); });
}

// The blocks of a random dissolve whose number is at most progress: copied at
// opacity 255, mixed by BlendPixel below.
template <class T>
void RandomDissolveKernel(const Rows& r, int32_t progress, int a)
{
    constexpr int B = T::kBytes;
    CRandom random;
    const int32_t p = pixel::ClampProgress(progress);
    pixel::ForEachDissolveBlock(r.width, r.height, [&](int32_t x, int32_t y, int32_t bw, int32_t bh) {
        // NextInt(1024), without the division.
        const auto number = static_cast<int32_t>(random.Next() & 1023);
        const bool drawn = p - number >= 0;
        for (int32_t j = y; j < y + bh; ++j) {
            uint8_t* d = r.dst + j * r.dstPitch + static_cast<std::ptrdiff_t>(x) * B;
            const uint8_t* s = r.src + j * r.srcPitch + static_cast<std::ptrdiff_t>(x) * B;
            if (a == 255) {
                // A block not drawn is copied onto itself: no branch on a
                // coin's throw.
                const uint8_t* from = drawn ? s : d;
                for (int32_t i = 0; i < bw; ++i)
                    T::Store(d + i * B, T::Load(from + i * B));
            } else if (drawn) {
                for (int32_t i = 0; i < bw; ++i)
                    pixel::BlendPixel<T>(d + i * B, s + i * B, a);
            }
        }
    });
}

} // namespace

void BltDitherA(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect,
    int32_t opacity, int32_t progress)
{
    BltDither(DitherTableA, kDitherOffsetA, dest, src, dstPt, srcRect, clipRect, opacity, progress);
}

void BltDitherB(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect,
    int32_t opacity, int32_t progress)
{
    BltDither(DitherTableB, kDitherOffsetB, dest, src, dstPt, srcRect, clipRect, opacity, progress);
}

void BltRandomDissolve(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect,
    int32_t opacity, int32_t progress)
{
    if (!dest || !src)
        return;
    POINT p = dstPt;
    RECT s = srcRect;
    ClipBlt(dest, src, p, s, clipRect, opacity, progress);
    CSurfaceLockGuard destLock(dest);
    if (!destLock.IsLocked())
        return;
    CSurfaceLockGuard srcLock(src);
    pixel::SourceCopy copy;
    Rows rows{};
    int bpp = 0;
    if (!LockRows(dest, src, p, s, destLock, srcLock, copy, rows, bpp))
        return;
    const int a = std::clamp(opacity, 0, 255);
    pixel::WithPixelTraits(bpp, [&]<class T>() { RandomDissolveKernel<T>(rows, progress, a); });
}
