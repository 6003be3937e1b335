#include "engine/graphics/ISurface.h"
#include "engine/pixel/BlendPixel.h"
#include "engine/pixel/BltClip.h"
#include "engine/pixel/BltEffects.h"
#include "engine/pixel/CBltFunctor.h"
#include "engine/pixel/CSurfaceLockGuard.h"
#include "engine/pixel/PixelTraits.h"
#include "engine/pixel/SourceCopy.h"
#include "engine/system/CRandom.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

// One scatter or smear: the destination row of clipped source row T + j is
// row j at dst; src is source row T, full width.
struct SpreadRows {
    uint8_t* dst; // destination column 0 of the first row
    std::ptrdiff_t dstPitch;
    const uint8_t* src; // source column 0 of the first row
    std::ptrdiff_t srcPitch;
    int32_t x;     // the clipped destination point's column
    int32_t left;  // the clipped source rect's left
    int32_t width; // the clipped size
    int32_t height;
    int32_t srcW;  // the source's width
    int32_t begin; // the destination columns [begin, end) that may be written:
    int32_t end;   // inside the clip rect and the destination
};

template <class T>
inline void Put(uint8_t* d, const uint8_t* s, int a)
{
    if (a == 255)
        std::memcpy(d, s, T::kBytes);
    else
        pixel::BlendPixelPartial<T>(d, s, static_cast<uint32_t>(a));
}

// For each row, spans from u = NextInt(s) - s / 2 while u < width + s: a
// number v (0 and 1 become 2) moves source pixel left + u + v / 2 to
// destination columns x + u and x + u + v (scatter) or x + u .. x + u + v - 1
// (smear), each only inside the writable columns, and u moves on by v / 2.
template <class T, bool Smear>
void SpreadKernel(const SpreadRows& r, int32_t s, int a)
{
    constexpr int B = T::kBytes;
    CRandom random;
    const int64_t limit = static_cast<int64_t>(r.width) + s;
    for (int32_t j = 0; j < r.height; ++j) {
        uint8_t* d = r.dst + j * r.dstPitch;
        const uint8_t* row = r.src + j * r.srcPitch;
        int64_t u = static_cast<int64_t>(random.NextInt(static_cast<uint32_t>(s))) - s / 2;
        while (u < limit) {
            uint32_t v = random.NextInt(static_cast<uint32_t>(s));
            if (v / 2 < 1)
                v = 2;
            const int64_t h = v / 2;
            const int64_t sc = r.left + u + h;
            if (sc >= 0 && sc < r.srcW) {
                const uint8_t* p = row + static_cast<std::ptrdiff_t>(sc) * B;
                const int64_t at = r.x + u;
                if constexpr (Smear) {
                    const int64_t from = std::max<int64_t>(at, r.begin);
                    const int64_t to = std::min<int64_t>(at + v, r.end);
                    for (int64_t c = from; c < to; ++c)
                        Put<T>(d + static_cast<std::ptrdiff_t>(c) * B, p, a);
                } else {
                    for (const int64_t c : {at, at + v})
                        if (c >= r.begin && c < r.end)
                            Put<T>(d + static_cast<std::ptrdiff_t>(c) * B, p, a);
                }
            }
            u += h;
        }
    }
}

template <bool Smear>
void DrawSpread(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect,
    int32_t opacity, int32_t size)
{
    if (!dest || !src)
        return;
    const int32_t s = std::max(size, 0);
    const int a = std::clamp(opacity, 0, 255);
    if (s == 0) {
        BltNormal(dest, src, dstPt, srcRect, clipRect, a, 0);
        return;
    }
    POINT p = dstPt;
    RECT clipped = srcRect;
    ClipBlt(dest, src, p, clipped, clipRect, opacity, size);
    const int bpp = src->GetBpp();
    if (dest->GetBpp() != bpp)
        return;
    int32_t dw = 0, dh = 0, sw = 0, sh = 0;
    dest->GetSize(dw, dh);
    src->GetSize(sw, sh);
    CSurfaceLockGuard destLock(dest);
    if (!destLock.IsLocked())
        return;
    CSurfaceLockGuard srcLock(src);
    if (!srcLock.IsLocked())
        return;
    const int bytes = pixel::BytesPerPixel(bpp);
    if ((src->GetBlitType() & 3) != 0 || bytes == 0)
        return;
    SpreadRows r{};
    r.width = clipped.right - clipped.left;
    r.height = clipped.bottom - clipped.top;
    r.begin = std::max(clipRect.left, 0);
    r.end = std::min(clipRect.right, dw);
    if (r.width <= 0 || r.height <= 0 || r.end <= r.begin || a == 0)
        return;
    uint8_t* destBits = dest->GetBits();
    const uint8_t* srcBits = src->GetBits();
    if (!destBits || !srcBits)
        return;
    r.dstPitch = dest->GetPitch();
    r.srcPitch = src->GetPitch();
    r.dst = destBits + p.y * r.dstPitch;
    r.src = srcBits + clipped.top * r.srcPitch;
    r.x = p.x;
    r.left = clipped.left;
    r.srcW = sw;
    // Rows read anywhere across the source, written anywhere in the
    // writable columns: a source sharing the destination's pixels is read
    // from a copy of its clipped rows.
    pixel::SourceCopy copy;
    const RECT read{0, clipped.top, sw, clipped.bottom};
    const RECT written{r.begin, p.y, r.end, p.y + r.height};
    if (destBits == srcBits && pixel::Overlaps(read, written)) {
        r.src = copy.Take(r.src, r.srcPitch, sw * bytes, r.height);
        r.srcPitch = copy.Pitch();
    }
    pixel::WithPixelTraits(bpp, [&]<class T>() { SpreadKernel<T, Smear>(r, s, a); });
}

template <bool Smear>
void Spread(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect,
    int32_t opacity, int32_t size)
{
    DrawSpread<Smear>(dest, src, dstPt, srcRect, clipRect, opacity, size);
    if (dest)
        dest->OnBlt(src, &dstPt, &srcRect, &clipRect, opacity, size,
            CalcBltRect(dest, src, dstPt, srcRect, clipRect, opacity, size));
}

} // namespace

void BltScatter(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect,
    int32_t opacity, int32_t size)
{
    Spread<false>(dest, src, dstPt, srcRect, clipRect, opacity, size);
}

void BltSmear(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect,
    int32_t opacity, int32_t size)
{
    Spread<true>(dest, src, dstPt, srcRect, clipRect, opacity, size);
}
