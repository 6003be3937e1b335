/*
 * Routes a stretch blit from a mode number to one of eight kernel entries, then reports the
 * touched rectangle to the destination. The mode picks a Blt function, which hands a table of four
 * entries to DispatchFamily; that checks the arguments and chooses the entry by the surfaces' blit
 * types. DispatchStretchNearest and DispatchStretchBilinear stop after drawing, while the Blt
 * functions go on to OnStretchBlt. Nothing is kept between calls.
 */
#include "engine/pixel/BltStretch.h"

#include "engine/graphics/ISurface.h"

#include <algorithm>

namespace {

using StretchEntry = void (*)(ISurface*, ISurface*, const RECT&, const RECT&, const RECT&, int32_t, int32_t);

struct StretchFamilies {
    StretchEntry opaque;
    StretchEntry key;
    StretchEntry alpha;
    StretchEntry alphaToAlpha;
};

// The initialisers are positional and share one signature, so a swapped pair would still compile
// and draw with the wrong kernel.
constexpr StretchFamilies kNearest{
    StretchNearestOpaque, StretchNearestKey, StretchNearestAlpha, StretchNearestAlphaToAlpha};
constexpr StretchFamilies kBilinear{
    StretchBilinearOpaque, StretchBilinearKey, StretchBilinearAlpha, StretchBilinearAlphaToAlpha};

// At least 2 x 2: every step divides by the destination length minus 1.
bool Stretchable(const RECT& r)
{
    // Widened before subtracting, since right - left can exceed 32 bits. An inverted rect gives a
    // negative size and is refused too, so swapping edges does not mirror.
    return static_cast<int64_t>(r.right) - r.left >= 2 && static_cast<int64_t>(r.bottom) - r.top >= 2;
}

void DispatchFamily(const StretchFamilies& families, ISurface* dest, ISurface* src, const RECT& dstRect,
    const RECT& srcRect, const RECT& clipRect, int32_t alpha, int32_t param2)
{
    if (!dest || !src)
        return;
    // Only the kernel gets the clamped value (300 becomes 255, -5 becomes 0); the Blt functions
    // notify with the caller's alpha.
    const int32_t a = std::clamp(alpha, 0, 255);
    if (!Stretchable(srcRect) || !Stretchable(dstRect))
        return;
    StretchEntry entry = nullptr;
    switch (src->GetBlitType() & 3) {
    case 0:
        entry = families.opaque;
        break;
    case 1:
        entry = families.key;
        break;
    case 2:
        // The destination's type matters here only for an alpha-plane source, where it decides
        // whether a plane is written as well.
        switch (dest->GetBlitType() & 3) {
        case 0:
        case 1:
            entry = families.alpha;
            break;
        case 2:
            entry = families.alphaToAlpha;
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
    // Still null when a switch fell to its default, and then nothing is drawn.
    if (entry)
        entry(dest, src, dstRect, srcRect, clipRect, a, param2);
}

} // namespace

void DispatchStretchNearest(ISurface* dest, ISurface* src, const RECT& dstRect, const RECT& srcRect,
    const RECT& clipRect, int32_t alpha, int32_t param2)
{
    DispatchFamily(kNearest, dest, src, dstRect, srcRect, clipRect, alpha, param2);
}

void DispatchStretchBilinear(ISurface* dest, ISurface* src, const RECT& dstRect, const RECT& srcRect,
    const RECT& clipRect, int32_t alpha, int32_t param2)
{
    DispatchFamily(kBilinear, dest, src, dstRect, srcRect, clipRect, alpha, param2);
}

RECT CalcStretchRect(ISurface*, ISurface*, const RECT& dstRect, const RECT&, const RECT& clipRect, int32_t, int32_t)
{
    // For example, dstRect {10, 10, 50, 50} with clipRect {0, 0, 30, 100} gives {10, 10, 30, 50}.
    // The surfaces are not looked at, so null ones are accepted.
    const RECT r{std::max(dstRect.left, clipRect.left), std::max(dstRect.top, clipRect.top),
        std::min(dstRect.right, clipRect.right), std::min(dstRect.bottom, clipRect.bottom)};
    if (r.left >= r.right || r.top >= r.bottom)
        return RECT{0, 0, 0, 0};
    return r;
}

void BltStretchNearest(ISurface* dest, ISurface* src, const RECT& dstRect, const RECT& srcRect, const RECT& clipRect,
    int32_t alpha, int32_t param2)
{
    DispatchStretchNearest(dest, src, dstRect, srcRect, clipRect, alpha, param2);
    const RECT touched = CalcStretchRect(dest, src, dstRect, srcRect, clipRect, alpha, param2);
    // Reached even when DispatchFamily refused the call, so src may be null in the notification.
    if (dest)
        dest->OnStretchBlt(src, &dstRect, &srcRect, &clipRect, alpha, param2, touched);
}

void BltStretchBilinear(ISurface* dest, ISurface* src, const RECT& dstRect, const RECT& srcRect, const RECT& clipRect,
    int32_t alpha, int32_t param2)
{
    DispatchStretchBilinear(dest, src, dstRect, srcRect, clipRect, alpha, param2);
    const RECT touched = CalcStretchRect(dest, src, dstRect, srcRect, clipRect, alpha, param2);
    if (dest)
        dest->OnStretchBlt(src, &dstRect, &srcRect, &clipRect, alpha, param2, touched);
}

void DispatchStretch(int32_t mode, ISurface* dest, ISurface* src, const RECT& dstRect, const RECT& srcRect,
    const RECT& clipRect, int32_t alpha, int32_t param2)
{
    if (mode == 0)
        BltStretchNearest(dest, src, dstRect, srcRect, clipRect, alpha, param2);
    else if (mode == 1)
        BltStretchBilinear(dest, src, dstRect, srcRect, clipRect, alpha, param2);
}

RECT GetStretchRect(int32_t mode, ISurface* dest, ISurface* src, const RECT& dstRect, const RECT& srcRect,
    const RECT& clipRect, int32_t alpha, int32_t param2)
{
    // Must accept the same modes as DispatchStretch, or the predicted rect and the reported one
    // would disagree.
    if (mode == 0 || mode == 1)
        return CalcStretchRect(dest, src, dstRect, srcRect, clipRect, alpha, param2);
    return RECT{0, 0, 0, 0};
}
