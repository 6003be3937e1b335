#include "engine/graphics/ISurface.h"
#include "engine/pixel/BlendKernels.h"
#include "engine/pixel/BltClip.h"
#include "engine/pixel/BltEffects.h"
#include "engine/pixel/HeldSource.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

bool FitsInt32(int64_t v)
{
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

} // namespace

void BltBlur(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect,
    int32_t opacity, int32_t n)
{
    if (n <= 1) {
        DispatchBlendKernel(dest, src, dstPt, srcRect, clipRect, opacity, n);
        return;
    }
    if (!dest || !src)
        return;
    // In 64 bits: n * n overflows 32 bits from n = 46341 on.
    const int64_t size = n;
    const int64_t a = opacity / (size * size);
    // Copies at opacity 0 or less would change nothing.
    if (a <= 0)
        return;
    const int64_t lo = -(size / 2);
    const int64_t hi = size - size / 2;
    // The source rect cut to the source first, as every copy's clipping
    // would: the copies' points then lie past the 32-bit range only where
    // they are outside every destination.
    int32_t sw = 0, sh = 0;
    src->GetSize(sw, sh);
    const int64_t l = std::max(srcRect.left, 0), t = std::max(srcRect.top, 0);
    const int64_t r = std::min(srcRect.right, sw), b = std::min(srcRect.bottom, sh);
    if (r <= l || b <= t)
        return;
    const RECT inside{
        static_cast<int32_t>(l), static_cast<int32_t>(t), static_cast<int32_t>(r), static_cast<int32_t>(b)};
    const int64_t x0 = dstPt.x + (l - srcRect.left), y0 = dstPt.y + (t - srcRect.top);
    // A source drawn onto its own pixels: every copy reads the source as it
    // was before the first.
    CHeldSourceCopy held;
    held.Hold(dest, src, inside, CalcBlurRect(dest, src, dstPt, srcRect, clipRect, opacity, n));
    for (int64_t i = lo; i < hi; ++i) {
        for (int64_t j = lo; j < hi; ++j) {
            const int64_t x = x0 + j, y = y0 + i;
            if (!FitsInt32(x) || !FitsInt32(y))
                continue;
            const POINT at{static_cast<int32_t>(x), static_cast<int32_t>(y)};
            if (held.Get())
                DispatchBlendKernelFrom(*held.Get(), dest, src, at, inside, clipRect, static_cast<int32_t>(a), n);
            else
                DispatchBlendKernel(dest, src, at, inside, clipRect, static_cast<int32_t>(a), n);
        }
    }
}
