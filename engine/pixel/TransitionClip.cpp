/*
 * Cuts a transition region down to the part that can be drawn. The destination, old and new
 * positions share one size, so whatever one of them loses at the left or top is taken from all
 * three, which keeps their pixels paired. ClipTransition writes the result back into its
 * arguments, while CalcTransitionRect returns the destination rectangle alone; both run the same
 * Clip and so agree on the area.
 */
#include "engine/pixel/TransitionClip.h"

#include "engine/graphics/ISurface.h"

#include <algorithm>
#include <cstdint>

namespace {

// The region in 64 bits, so that no step of the clipping can overflow.
struct Region {
    // w and h may fall to zero or below during clipping; the callers take that as empty.
    int64_t x, y, ox, oy, nx, ny, w, h;
};

// Cuts the region to the clip rect and the three surfaces; the caller tests
// the size for emptiness.
void Clip(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, Region& r, const RECT& clip)
{
    int32_t dw = 0, dh = 0, ow = 0, oh = 0, nw = 0, nh = 0;
    dest->GetSize(dw, dh);
    oldPicture->GetSize(ow, oh);
    newPicture->GetSize(nw, nh);

    // With x = 10, w = 100 and clip.left = 25, all three starts move by 15 and w becomes 85, so
    // the right edge stays at 110.
    if (r.x < clip.left) {
        const int64_t d = clip.left - r.x;
        r.ox += d;
        r.nx += d;
        r.w -= d;
        r.x = clip.left;
    }
    if (r.y < clip.top) {
        const int64_t d = clip.top - r.y;
        r.oy += d;
        r.ny += d;
        r.h -= d;
        r.y = clip.top;
    }
    // Follows the left cut, because the width is measured from the new x. A cut on this side
    // leaves the starts alone.
    if (r.x + r.w > clip.right)
        r.w = clip.right - r.x;
    if (r.y + r.h > clip.bottom)
        r.h = clip.bottom - r.y;

    // Negative coordinates: each moves the other two and the start the same
    // way, keeping the region's right and bottom edges.
    auto negatives = [](int64_t& a, int64_t& b, int64_t& c, int64_t& extent) {
        // Starts (-5, 2, 0) with extent 20 become (0, 7, 5) with extent 15. One pass is enough: a
        // later correction only raises the other two, so a start once at zero cannot turn negative
        // again.
        if (a < 0) {
            b -= a;
            c -= a;
            extent += a;
            a = 0;
        }
        if (b < 0) {
            c -= b;
            a -= b;
            extent += b;
            b = 0;
        }
        if (c < 0) {
            b -= c;
            a -= c;
            extent += c;
            c = 0;
        }
    };
    negatives(r.x, r.ox, r.nx, r.w);
    negatives(r.y, r.oy, r.ny, r.h);

    // Comes last, as the room left in each surface depends on the final starts. A start past a
    // surface's edge gives a negative term and so an empty region.
    r.w = std::min({r.w, dw - r.x, ow - r.ox, nw - r.nx});
    r.h = std::min({r.h, dh - r.y, oh - r.oy, nh - r.ny});
}

Region RegionOf(const POINT& dstPt, const POINT& oldPt, const POINT& newPt, const SIZE& size)
{
    // The order must match the fields of Region; all share one type, so a swap would compile.
    return {dstPt.x, dstPt.y, oldPt.x, oldPt.y, newPt.x, newPt.y, size.cx, size.cy};
}

} // namespace

void ClipTransition(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, POINT& dstPt, POINT& oldPt,
    POINT& newPt, SIZE& size, const RECT& clip)
{
    if (clip.right < 0 || clip.bottom < 0) {
        size = SIZE{0, 0};
        return;
    }
    Region r = RegionOf(dstPt, oldPt, newPt, size);
    Clip(dest, oldPicture, newPicture, r, clip);
    if (r.w <= 0 || r.h <= 0) {
        dstPt = oldPt = newPt = POINT{0, 0};
        size = SIZE{0, 0};
        return;
    }
    // Inside the three surfaces now, so every value fits in 32 bits.
    dstPt = POINT{static_cast<int32_t>(r.x), static_cast<int32_t>(r.y)};
    oldPt = POINT{static_cast<int32_t>(r.ox), static_cast<int32_t>(r.oy)};
    newPt = POINT{static_cast<int32_t>(r.nx), static_cast<int32_t>(r.ny)};
    size = SIZE{static_cast<int32_t>(r.w), static_cast<int32_t>(r.h)};
}

RECT CalcTransitionRect(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt,
    const POINT& oldPt, const POINT& newPt, const SIZE& size, const RECT& clip)
{
    if (!dest || !oldPicture || !newPicture)
        return RECT{0, 0, 0, 0};
    // Negative clip edges need no test of their own here: they leave w or h below zero once the
    // starts have been raised to at least 0.
    Region r = RegionOf(dstPt, oldPt, newPt, size);
    Clip(dest, oldPicture, newPicture, r, clip);
    if (r.w <= 0 || r.h <= 0)
        return RECT{0, 0, 0, 0};
    return RECT{static_cast<int32_t>(r.x), static_cast<int32_t>(r.y), static_cast<int32_t>(r.x + r.w),
        static_cast<int32_t>(r.y + r.h)};
}

RECT CalcTransitionRectOf(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt,
    const POINT& oldPt, const POINT& newPt, const SIZE& size, const RECT& clip)
{
    return CalcTransitionRect(dest, oldPicture, newPicture, dstPt, oldPt, newPt, size, clip);
}
