#include "engine/pixel/CrossFadeKernels.h"

#include "engine/graphics/ISurface.h"
#include "engine/pixel/BlendPixel.h"
#include "engine/pixel/CCpuInfo.h"
#include "engine/pixel/CSurfaceLockGuard.h"
#include "engine/pixel/CrossFadePixel.h"
#include "engine/pixel/CrossFadeSimd.h"
#include "engine/pixel/PixelTraits.h"
#include "engine/pixel/PlaneRows.h"
#include "engine/pixel/SourceCopy.h"
#include "engine/pixel/Sse2.h"
#include "engine/pixel/TransitionClip.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

using pixel::CrossFadePartial;
using pixel::CrossFadePixel;
using pixel::ForEachRow;
using pixel::Load16;
using pixel::MixValue;
using pixel::Store16;
using pixel::sse2::MixByteStream;
using pixel::sse2::PrefetchAhead;
#if defined(__SSE2__)
using pixel::sse2::Load128;
using pixel::sse2::Store128;
#endif

// The clipped region of one kernel call, with each picture's first pixel.
struct FadeRows {
    pixel::PlaneRows<uint8_t> dst;
    pixel::PlaneRows<const uint8_t> oldRows;
    pixel::PlaneRows<const uint8_t> newRows;
    int32_t width;
    int32_t height;
};

// The plain path's weight: progress >> 2 clamped to 0..255.
inline int PlainWeight(int32_t progress)
{
    return std::clamp(progress >> 2, 0, 255);
}

// The multiplying path's factor: progress >> 2, 0 below 0 and 256 from 255
// on, so it never is 255.
inline uint32_t MmxFactor(int32_t progress)
{
    const int32_t k = progress >> 2;
    return k < 0 ? 0 : k >= 255 ? 256 : static_cast<uint32_t>(k);
}

// The plain path at weight 0 (every pixel the old one) or 255 (the new one),
// pixel by pixel; 32-bit rows move four pixels a step, as CrossFade4x32 does.
template <class T, bool New>
void CopyPicture(const FadeRows& r)
{
    constexpr int B = T::kBytes;
    ForEachRow(r.height, r.dst, New ? r.newRows : r.oldRows, [&](uint8_t* d, const uint8_t* s) {
        int32_t x = 0;
#if defined(__SSE2__)
        if constexpr (B == 4) {
            for (; x + 4 <= r.width; x += 4)
                Store128(d + x * 4, Load128(s + x * 4));
        }
#endif
        for (; x < r.width; ++x)
            std::memmove(d + x * B, s + x * B, B);
    });
}

// The plain path at weight a (1..254): every pixel by CrossFadePartial,
// 32-bit rows four pixels a step.
template <class T>
void FadePicture(const FadeRows& r, uint32_t a)
{
    constexpr int B = T::kBytes;
    ForEachRow(r.height, r.dst, r.oldRows, r.newRows, [&](uint8_t* d, const uint8_t* o, const uint8_t* n) {
        int32_t x = 0;
#if defined(__SSE2__)
        if constexpr (B == 4) {
            const uint32_t weights = a * 0x01010101u;
            for (; x + 4 <= r.width; x += 4) {
                Store128(d + x * 4,
                    pixel::sse2::CrossFade4x32(Load128(o + x * 4), Load128(n + x * 4), Load128(d + x * 4), weights));
            }
        }
#endif
        for (; x < r.width; ++x)
            CrossFadePartial<T>(d + x * B, o + x * B, n + x * B, a);
    });
}

template <class T>
void CrossFadePlain(const FadeRows& r, int32_t progress)
{
    const int a = PlainWeight(progress);
    if (a == 0)
        CopyPicture<T, false>(r);
    else if (a == 255)
        CopyPicture<T, true>(r);
    else
        FadePicture<T>(r, static_cast<uint32_t>(a));
}

// 15 and 16 bits: groups of four pixels mixed per field, the last w & 3
// pixels by the table rule.
template <class T, bool Prefetch>
void MultiplyKernel16(const FadeRows& r, int32_t progress)
{
    const uint32_t k = MmxFactor(progress);
    const int tailWeight = static_cast<int>(std::min<uint32_t>(k, 255));
    const int32_t steps = r.width & ~3;
    ForEachRow(r.height, r.dst, r.oldRows, r.newRows, [&](uint8_t* d, const uint8_t* o, const uint8_t* n) {
        int32_t x = 0;
#if defined(__SSE2__)
        const __m128i kv = _mm_set1_epi16(static_cast<short>(k));
        for (; x + 8 <= steps; x += 8) {
            PrefetchAhead<Prefetch>(o + x * 2);
            PrefetchAhead<Prefetch>(n + x * 2);
            Store128(d + x * 2, pixel::sse2::MixFields<T>(Load128(o + x * 2), Load128(n + x * 2), kv));
        }
#endif
        for (; x < steps; x += 4) {
            PrefetchAhead<Prefetch>(o + x * 2);
            PrefetchAhead<Prefetch>(n + x * 2);
            for (int i = x; i < x + 4; ++i)
                Store16(d + i * 2, pixel::MixFields<T>(Load16(o + i * 2), Load16(n + i * 2), k));
        }
        for (; x < r.width; ++x)
            CrossFadePixel<T>(d + x * 2, o + x * 2, n + x * 2, tailWeight);
    });
}

// 24 bits: the row as a stream of bytes, eight a step, every byte mixed the
// same way (the last (3w) & 7 bytes one by one).
template <bool Prefetch>
void MultiplyKernel24(const FadeRows& r, int32_t progress)
{
    const uint32_t k = MmxFactor(progress);
    const int32_t bytes = r.width * 3;
    const int32_t steps = bytes & ~7;
    ForEachRow(r.height, r.dst, r.oldRows, r.newRows, [&](uint8_t* d, const uint8_t* o, const uint8_t* n) {
        MixByteStream<Prefetch>(d, o, n, steps, k);
        for (int32_t i = steps; i < bytes; ++i)
            d[i] = static_cast<uint8_t>(MixValue(o[i], n[i], k));
    });
}

// 32 bits: pairs of pixels with all four bytes mixed, the last pixel of an
// odd row by the table rule.
template <bool Prefetch>
void MultiplyKernel32(const FadeRows& r, int32_t progress)
{
    const uint32_t k = MmxFactor(progress);
    const int tailWeight = static_cast<int>(std::min<uint32_t>(k, 255));
    const int32_t steps = r.width & ~1;
    ForEachRow(r.height, r.dst, r.oldRows, r.newRows, [&](uint8_t* d, const uint8_t* o, const uint8_t* n) {
        MixByteStream<Prefetch>(d, o, n, steps * 4, k);
        if (steps < r.width)
            CrossFadePixel<pixel::Pixel32>(d + steps * 4, o + steps * 4, n + steps * 4, tailWeight);
    });
}

template <class T, bool Prefetch>
void CrossFadeMultiply(const FadeRows& r, int32_t progress)
{
    if constexpr (T::kBytes == 2)
        MultiplyKernel16<T, Prefetch>(r, progress);
    else if constexpr (T::kBytes == 3)
        MultiplyKernel24<Prefetch>(r, progress);
    else
        MultiplyKernel32<Prefetch>(r, progress);
}

uint8_t* PixelAt(uint8_t* bits, int32_t pitch, const POINT& p, int bytes)
{
    return bits + static_cast<ptrdiff_t>(p.y) * pitch + static_cast<ptrdiff_t>(p.x) * bytes;
}

} // namespace

void TransCrossFade(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt, const POINT& oldPt,
    const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress)
{
    if (!dest || !oldPicture || !newPicture)
        return;
    const int bpp = oldPicture->GetBpp();
    if (dest->GetBpp() != bpp || newPicture->GetBpp() != bpp)
        return;
    POINT d = dstPt, o = oldPt, n = newPt;
    SIZE s = size;
    ClipTransition(dest, oldPicture, newPicture, d, o, n, s, clip);
    if (s.cx <= 0 || s.cy <= 0)
        return;

    CSurfaceLockGuard destLock(dest);
    if (!destLock.IsLocked())
        return;
    CSurfaceLockGuard oldLock(oldPicture);
    if (!oldLock.IsLocked())
        return;
    CSurfaceLockGuard newLock(newPicture);
    if (!newLock.IsLocked())
        return;
    if ((oldPicture->GetBlitType() & 3) != 0)
        return;
    const int bytes = pixel::BytesPerPixel(bpp);
    if (bytes == 0)
        return;
    uint8_t* destBits = dest->GetBits();
    uint8_t* oldBits = oldPicture->GetBits();
    uint8_t* newBits = newPicture->GetBits();
    if (!destBits || !oldBits || !newBits)
        return;

    const int32_t dp = dest->GetPitch();
    int32_t op = oldPicture->GetPitch(), np = newPicture->GetPitch();
    const uint8_t* oldRow = PixelAt(oldBits, op, o, bytes);
    const uint8_t* newRow = PixelAt(newBits, np, n, bytes);
    // A picture that is the destination itself, at a region that meets the
    // one drawn elsewhere, is read from a copy. At the same place every pixel
    // is read before it is written, so it needs none.
    const RECT drawn{d.x, d.y, d.x + s.cx, d.y + s.cy};
    pixel::SourceCopy oldCopy, newCopy;
    if (oldBits == destBits && pixel::ShiftedOverlap(drawn, o)) {
        oldRow = oldCopy.Take(oldRow, op, s.cx * bytes, s.cy);
        op = oldCopy.Pitch();
    }
    if (newBits == destBits && pixel::ShiftedOverlap(drawn, n)) {
        newRow = newCopy.Take(newRow, np, s.cx * bytes, s.cy);
        np = newCopy.Pitch();
    }
    const FadeRows rows{{PixelAt(destBits, dp, d, bytes), dp}, {oldRow, op}, {newRow, np}, s.cx, s.cy};
    const uint32_t path = GetCpuFlags() & 3;
    pixel::WithPixelTraits(bpp, [&]<class T>() {
        if (path == 0)
            CrossFadePlain<T>(rows, progress);
        else if (path == 1)
            CrossFadeMultiply<T, false>(rows, progress);
        else
            CrossFadeMultiply<T, true>(rows, progress);
    });
}
