/*
 * Turns a rectangle of pixels by first working out which destination pixels it could reach, then
 * leaving the drawing to one of four kernels. BltRotate takes the box from CalcRotatedBounds, has
 * ClipRotateRects cut it down to a scan rect, and picks the kernel from the two surfaces' blit
 * types. Coordinates are worked in 64 bits or double and saturated on the way back to 32.
 */
#include "engine/pixel/BltRotate.h"

#include "engine/graphics/ISurface.h"
#include "engine/system/CSinTable.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

int32_t Saturate(int64_t v)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Truncates toward zero, saturated to 32 bits.
int32_t ToInt(double v)
{
    // The negated tests also send NaN to the minimum; casting a double outside the 32-bit range
    // would be undefined.
    if (!(v > std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (!(v < std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(v);
}

} // namespace

RECT CalcRotatedBounds(
    ISurface*, ISurface*, const POINT& dstPt, const RECT& srcRect, const RECT&, int32_t, int32_t param2)
{
    const int32_t angle = std::clamp(param2, 0, 1023);
    // Two neighbouring angles share a step of 512 to the turn, and the steps run backwards: angles
    // 0 and 1 give 511, 1023 gives 0. Adding 128, a quarter turn, makes the sine table yield the
    // cosine.
    const int32_t k = (1023 - angle) >> 1;
    const int64_t s = CSinTable::Get(k);
    const int64_t c = CSinTable::Get(k + 128);
    const int64_t w = static_cast<int64_t>(srcRect.right) - srcRect.left;
    const int64_t h = static_cast<int64_t>(srcRect.bottom) - srcRect.top;
    // An odd size puts the extra pixel right of and below the centre: w = 5 gives corners at -2
    // and 3.
    const int64_t a = w >> 1, b = h >> 1;
    const int64_t cx = dstPt.x + a, cy = dstPt.y + b;
    const int64_t corners[4][2] = {{-a, -b}, {w - a, -b}, {w - a, h - b}, {-a, h - b}};
    int64_t minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (int i = 0; i < 4; ++i) {
        const int64_t dx = corners[i][0], dy = corners[i][1];
        const int64_t x = cx + ((c * dx - s * dy) >> 16);
        const int64_t y = cy + ((s * dx + c * dy) >> 16);
        minX = i == 0 ? x : std::min(minX, x);
        minY = i == 0 ? y : std::min(minY, y);
        maxX = i == 0 ? x : std::max(maxX, x);
        maxY = i == 0 ? y : std::max(maxY, y);
    }
    return RECT{Saturate(minX - 2), Saturate(minY - 2), Saturate(maxX + 3), Saturate(maxY + 3)};
}

void ClipRotateRects(ISurface* dest, ISurface* src, RECT& dstRect, RECT& srcRect, const RECT& clipRect)
{
    const int64_t dl = dstRect.left, dt = dstRect.top, dr = dstRect.right, db = dstRect.bottom;
    const int64_t sl = srcRect.left, st = srcRect.top, sr = srcRect.right, sb = srcRect.bottom;
    // The ratios below divide by each extent less 1, in both directions, so an extent of 1 would
    // divide by zero.
    if (dr - dl <= 1 || db - dt <= 1 || sr - sl <= 1 || sb - st <= 1) {
        dstRect = RECT{0, 0, 0, 0};
        srcRect = RECT{0, 0, 0, 0};
        return;
    }
    if (clipRect.right < 0 || clipRect.bottom < 0) {
        dstRect = RECT{0, 0, 0, 0};
        return;
    }
    int32_t dw = 0, dh = 0, sw = 0, sh = 0;
    if (dest)
        dest->GetSize(dw, dh);
    if (src)
        src->GetSize(sw, sh);

    int32_t nl = dstRect.left, nt = dstRect.top, nr = dstRect.right, nb = dstRect.bottom;
    int32_t ml = srcRect.left, mt = srcRect.top, mr = srcRect.right, mb = srcRect.bottom;
    // With a dstRect 101 wide and a srcRect 51 wide, rx is 50 / 100 = 0.5, so cutting 20 columns
    // off the left moves the source edge by 10.
    const double rx = static_cast<double>(sr - sl - 1) / static_cast<double>(dr - dl - 1);
    const double ry = static_cast<double>(sb - st - 1) / static_cast<double>(db - dt - 1);

    // Each edge: cut to the clip, then to the destination surface, the
    // source edge following by the ratio.
    auto clipLow = [](int32_t& n, int32_t& m, int64_t d, int64_t s, int32_t clip, double ratio) {
        const bool clipped = d < clip;
        if (clipped)
            n = clip;
        // The source edge is worked from the original d and s, so an edge cut by both clip and
        // surface is truncated only once.
        if (n < 0) {
            n = 0;
            m = ToInt(static_cast<double>(0 - d) * ratio + static_cast<double>(s));
        } else if (clipped) {
            m = ToInt(static_cast<double>(n - d) * ratio + static_cast<double>(s));
        }
    };
    auto clipHigh = [](int32_t& n, int32_t& m, int64_t d, int64_t s, int32_t clip, int32_t size, double ratio) {
        const bool clipped = clip < d;
        if (clipped)
            n = clip;
        if (size < n) {
            n = size;
            m = ToInt(static_cast<double>(n - d) * ratio + static_cast<double>(s));
        } else if (clipped) {
            m = ToInt(static_cast<double>(n - d) * ratio + static_cast<double>(s));
        }
    };
    clipLow(nl, ml, dl, sl, clipRect.left, rx);
    clipLow(nt, mt, dt, st, clipRect.top, ry);
    clipHigh(nr, mr, dr, sr, clipRect.right, dw, rx);
    clipHigh(nb, mb, db, sb, clipRect.bottom, dh, ry);

    // Back from the source side.
    const double ux = static_cast<double>(dr - dl - 1) / static_cast<double>(sr - sl - 1);
    const double uy = static_cast<double>(db - dt - 1) / static_cast<double>(sb - st - 1);
    if (ml < 0) {
        // Here ml is negative, so the edge moves inwards: ml = -10 at ux = 2 takes nl from 0 to
        // 20.
        nl = ToInt(nl - ml * ux);
        ml = 0;
    }
    if (mt < 0) {
        nt = ToInt(nt - mt * uy);
        mt = 0;
    }
    if (mr > sw) {
        nr = ToInt(nr + (static_cast<double>(sw) - mr) * ux);
        mr = sw;
    }
    if (mb > sh) {
        nb = ToInt(nb + (static_cast<double>(sh) - mb) * uy);
        mb = sh;
    }
    dstRect = RECT{nl, nt, nr, nb};
    srcRect = RECT{ml, mt, mr, mb};
}

void BltRotate(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect,
    int32_t param1, int32_t param2)
{
    if (!dest || !src)
        return;
    RECT scan = CalcRotatedBounds(dest, src, dstPt, srcRect, clipRect, param1, param2);
    // A copy, because ClipRotateRects moves it along with the scan rect; the kernel gets the
    // caller's srcRect.
    RECT source = srcRect;
    ClipRotateRects(dest, src, scan, source, clipRect);
    // A box wholly left of or above the clip comes back with crossed edges: 0..50 against a clip
    // starting at 100 gives left 100, right 50.
    if (scan.right <= clipRect.left || scan.bottom <= clipRect.top)
        return;
    const int32_t opacity = std::clamp(param1, 0, 255);
    const int32_t angle = std::clamp(param2, 0, 1023);

    using Entry = void (*)(ISurface*, ISurface*, const POINT&, const RECT&, const RECT&, int32_t, int32_t, const RECT&);
    const int32_t destKind = dest->GetBlitType() & 3;
    if (destKind == 3)
        return;
    Entry entry = nullptr;
    switch (src->GetBlitType() & 3) {
    case 0:
        entry = RotateOpaque;
        break;
    case 1:
        entry = RotateKey;
        break;
    case 2:
        // Of the source kinds, only this one depends on the destination's kind.
        entry = destKind == 2 ? RotateAlphaToAlpha : RotateAlpha;
        break;
    default:
        return;
    }
    entry(dest, src, dstPt, srcRect, clipRect, opacity, angle, scan);
}
