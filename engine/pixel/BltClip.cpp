#include "engine/pixel/BltClip.h"

#include "engine/graphics/ISurface.h"

#include <algorithm>

namespace {

// A destination point and a source rect in 64 bits: no step of the clipping
// can overflow, and a point or rect given past the 32-bit range still clips
// to what lies inside.
struct WideBlt {
    int64_t x, y, l, t, r, b;
};

// The steps of ClipBlt; false when the result is empty.
bool ClipWide(ISurface* dest, ISurface* src, WideBlt& blt, const RECT& clipRect)
{
    if (clipRect.right < 0 || clipRect.bottom < 0)
        return false;
    int32_t w = 0, h = 0, sw = 0, sh = 0;
    if (dest)
        dest->GetSize(w, h);
    if (src)
        src->GetSize(sw, sh);

    int64_t& x = blt.x;
    int64_t& y = blt.y;
    int64_t& l = blt.l;
    int64_t& t = blt.t;
    int64_t& r = blt.r;
    int64_t& b = blt.b;
    int64_t right = x + (r - l), bottom = y + (b - t);

    if (x < clipRect.left) {
        l += clipRect.left - x;
        x = clipRect.left;
    }
    if (y < clipRect.top) {
        t += clipRect.top - y;
        y = clipRect.top;
    }
    if (right > clipRect.right) {
        r -= right - clipRect.right;
        right = clipRect.right;
    }
    if (bottom > clipRect.bottom) {
        b -= bottom - clipRect.bottom;
        bottom = clipRect.bottom;
    }

    if (l < 0) {
        x -= l;
        l = 0;
    }
    if (t < 0) {
        y -= t;
        t = 0;
    }
    if (r > sw) {
        right -= r - sw;
        r = sw;
    }
    if (b > sh) {
        bottom -= b - sh;
        b = sh;
    }

    if (x < 0) {
        l -= x;
        x = 0;
    }
    if (y < 0) {
        t -= y;
        y = 0;
    }
    if (right > w)
        r -= right - w;
    if (bottom > h)
        b -= bottom - h;
    // Non-empty, the rect lies inside both surfaces: every value fits 32 bits.
    return r > l && b > t;
}

RECT WideBltRect(ISurface* dest, ISurface* src, WideBlt blt, const RECT& clipRect)
{
    if (!dest || !src || !ClipWide(dest, src, blt, clipRect))
        return RECT{0, 0, 0, 0};
    return RECT{static_cast<int32_t>(blt.x), static_cast<int32_t>(blt.y), static_cast<int32_t>(blt.x + (blt.r - blt.l)),
        static_cast<int32_t>(blt.y + (blt.b - blt.t))};
}

// On one axis: the destination span that copies of the source span [s0, s1)
// drawn at d + k, for every k in first..last, cover after clipping against
// the source's extent, the clip span [c0, c1) and the destination's extent;
// false when no copy draws. Each copy's span is the intersection of its own
// with the fixed ones, and the copies' own spans join up, so their union is
// one span.
bool CopiesSpan(int64_t d, int64_t first, int64_t last, int64_t s0, int64_t s1, int64_t srcExtent, int64_t c0,
    int64_t c1, int64_t destExtent, int64_t& lo, int64_t& hi)
{
    const int64_t a = std::max<int64_t>(s0, 0);
    const int64_t b = std::min(s1, srcExtent);
    if (b <= a)
        return false;
    lo = std::max({d + first + (a - s0), c0, int64_t{0}});
    hi = std::min({d + last + (b - s0), c1, destExtent});
    return hi > lo;
}

} // namespace

void ClipBlt(ISurface* dest, ISurface* src, POINT& dstPt, RECT& srcRect, const RECT& clipRect, int32_t, int32_t)
{
    if (clipRect.right < 0 || clipRect.bottom < 0) {
        srcRect.right = srcRect.left;
        srcRect.bottom = srcRect.top;
        return;
    }
    WideBlt blt{dstPt.x, dstPt.y, srcRect.left, srcRect.top, srcRect.right, srcRect.bottom};
    // An empty result may leave values outside 32 bits; it is drawn nowhere.
    if (!ClipWide(dest, src, blt, clipRect)) {
        srcRect = RECT{0, 0, 0, 0};
        dstPt = POINT{0, 0};
        return;
    }
    dstPt.x = static_cast<int32_t>(blt.x);
    dstPt.y = static_cast<int32_t>(blt.y);
    srcRect = RECT{static_cast<int32_t>(blt.l), static_cast<int32_t>(blt.t), static_cast<int32_t>(blt.r),
        static_cast<int32_t>(blt.b)};
}

RECT CalcBltRect(
    ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect, int32_t, int32_t)
{
    return WideBltRect(
        dest, src, WideBlt{dstPt.x, dstPt.y, srcRect.left, srcRect.top, srcRect.right, srcRect.bottom}, clipRect);
}

RECT CalcBlurRect(
    ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect, int32_t, int32_t size)
{
    const int64_t n = size;
    const RECT grown = WideBltRect(dest, src,
        WideBlt{dstPt.x - n / 2, dstPt.y - n / 2, srcRect.left, srcRect.top, srcRect.right + n, srcRect.bottom + n},
        clipRect);
    if (!dest || !src || clipRect.right < 0 || clipRect.bottom < 0)
        return grown;
    // The copies of the blur (one, at the point, for n <= 1): the grown rect
    // is cut to the source and misses the last n - 1 columns and rows they
    // draw where the source rect reaches the source's right or bottom edge.
    const int64_t first = n <= 1 ? 0 : -(n / 2);
    const int64_t last = n <= 1 ? 0 : n - n / 2 - 1;
    int32_t w = 0, h = 0, sw = 0, sh = 0;
    dest->GetSize(w, h);
    src->GetSize(sw, sh);
    int64_t left, top, right, bottom;
    if (!CopiesSpan(
            dstPt.x, first, last, srcRect.left, srcRect.right, sw, clipRect.left, clipRect.right, w, left, right) ||
        !CopiesSpan(
            dstPt.y, first, last, srcRect.top, srcRect.bottom, sh, clipRect.top, clipRect.bottom, h, top, bottom))
        return grown;
    // Both spans lie inside the destination: they fit 32 bits.
    const RECT copies{static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right),
        static_cast<int32_t>(bottom)};
    if (grown.right <= grown.left || grown.bottom <= grown.top)
        return copies;
    return RECT{std::min(grown.left, copies.left), std::min(grown.top, copies.top), std::max(grown.right, copies.right),
        std::max(grown.bottom, copies.bottom)};
}

RECT CalcBltRectOf(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect,
    int32_t param1, int32_t param2)
{
    return CalcBltRect(dest, src, dstPt, srcRect, clipRect, param1, param2);
}
