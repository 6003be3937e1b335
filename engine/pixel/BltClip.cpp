#include "engine/pixel/BltClip.h"

#include "engine/graphics/ISurface.h"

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
    return WideBltRect(dest, src,
        WideBlt{dstPt.x - n / 2, dstPt.y - n / 2, srcRect.left, srcRect.top, srcRect.right + n, srcRect.bottom + n},
        clipRect);
}

RECT CalcBltRectOf(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect,
    int32_t param1, int32_t param2)
{
    return CalcBltRect(dest, src, dstPt, srcRect, clipRect, param1, param2);
}
