#include "engine/pixel/BltClip.h"

#include "engine/graphics/ISurface.h"

void ClipBlt(ISurface* dest, ISurface* src, POINT& dstPt, RECT& srcRect, const RECT& clipRect, int32_t, int32_t)
{
    if (clipRect.right < 0 || clipRect.bottom < 0) {
        srcRect.right = srcRect.left;
        srcRect.bottom = srcRect.top;
        return;
    }
    int32_t w = 0, h = 0, sw = 0, sh = 0;
    if (dest)
        dest->GetSize(w, h);
    if (src)
        src->GetSize(sw, sh);

    int64_t x = dstPt.x, y = dstPt.y;
    int64_t l = srcRect.left, t = srcRect.top, r = srcRect.right, b = srcRect.bottom;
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

    // An empty result may leave values outside 32 bits; it is drawn nowhere.
    if (r <= l || b <= t) {
        srcRect = RECT{0, 0, 0, 0};
        dstPt = POINT{0, 0};
        return;
    }
    dstPt.x = static_cast<int32_t>(x);
    dstPt.y = static_cast<int32_t>(y);
    srcRect = RECT{static_cast<int32_t>(l), static_cast<int32_t>(t), static_cast<int32_t>(r), static_cast<int32_t>(b)};
}

RECT CalcBltRect(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect,
    int32_t param1, int32_t param2)
{
    if (!dest || !src)
        return RECT{0, 0, 0, 0};
    POINT p = dstPt;
    RECT s = srcRect;
    ClipBlt(dest, src, p, s, clipRect, param1, param2);
    if (s.right - s.left <= 0 || s.bottom - s.top <= 0)
        return RECT{0, 0, 0, 0};
    return RECT{p.x, p.y, p.x + (s.right - s.left), p.y + (s.bottom - s.top)};
}

RECT CalcBltRectOf(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect,
    int32_t param1, int32_t param2)
{
    return CalcBltRect(dest, src, dstPt, srcRect, clipRect, param1, param2);
}
