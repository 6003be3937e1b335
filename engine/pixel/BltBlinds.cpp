#include "engine/graphics/ISurface.h"
#include "engine/pixel/BlendKernels.h"
#include "engine/pixel/BltClip.h"
#include "engine/pixel/BltEffects.h"
#include "engine/pixel/CBltFunctor.h"
#include "engine/pixel/DissolvePattern.h"
#include "engine/pixel/HeldSource.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

constexpr int64_t kBand = 32;

// BltNormal of one band, reading the source from held when it is given.
void BandBlt(const HeldSource* held, ISurface* dest, ISurface* src, const POINT& at, const RECT& band,
    const RECT& clipRect, int32_t opacity)
{
    if (!held) {
        BltNormal(dest, src, at, band, clipRect, opacity, 0);
        return;
    }
    DispatchBlendKernelFrom(*held, dest, src, at, band, clipRect, opacity, 0);
    dest->OnBlt(src, &at, &band, &clipRect, opacity, 0, CalcBltRect(dest, src, at, band, clipRect, opacity, 0));
}

// Rows: bands of rows (mode 5), else of columns (mode 6).
template <bool Rows>
void Blinds(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect,
    int32_t opacity, int32_t progress)
{
    if (!dest || !src)
        return;
    const int64_t n = pixel::ClampProgress(progress) >> 5;
    const int64_t first = Rows ? srcRect.top : srcRect.left;
    const int64_t end = Rows ? srcRect.bottom : srcRect.right;
    const int64_t at = Rows ? dstPt.y : dstPt.x;
    // A source drawn onto its own pixels: every band reads the source as it
    // was before the first band.
    CHeldSourceCopy held;
    if (n > 0)
        held.Hold(dest, src, srcRect, CalcBltRect(dest, src, dstPt, srcRect, clipRect, opacity, 0));
    for (int64_t k = 0; kBand * k < end - first; ++k) {
        const int64_t offset = kBand * k;
        // This band and the ones after it lie past every destination.
        if (at + offset > std::numeric_limits<int32_t>::max())
            break;
        const auto bandStart = static_cast<int32_t>(first + offset);
        const auto bandEnd = static_cast<int32_t>(std::min(first + offset + n, end));
        const auto bandAt = static_cast<int32_t>(at + offset);
        const RECT band = Rows ? RECT{srcRect.left, bandStart, srcRect.right, bandEnd}
                               : RECT{bandStart, srcRect.top, bandEnd, srcRect.bottom};
        const POINT point = Rows ? POINT{dstPt.x, bandAt} : POINT{bandAt, dstPt.y};
        BandBlt(held.Get(), dest, src, point, band, clipRect, opacity);
    }
}

} // namespace

void BltBlindsHorizontal(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect,
    int32_t opacity, int32_t progress)
{
    Blinds<true>(dest, src, dstPt, srcRect, clipRect, opacity, progress);
}

void BltBlindsVertical(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect,
    int32_t opacity, int32_t progress)
{
    Blinds<false>(dest, src, dstPt, srcRect, clipRect, opacity, progress);
}
