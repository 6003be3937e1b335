/*
 * Checks both rects, clips copies of the point and source rect, and hands them to RippleBlit,
 * while the caller's own arguments stay intact for the closing OnBlt report.
 */
#include "engine/pixel/BltRipple.h"

#include "engine/graphics/ISurface.h"
#include "engine/pixel/BltClip.h"
#include "engine/pixel/CBltFunctor.h"

namespace {

bool IsValid(const RECT& r)
{
    return r.right >= 0 && r.bottom >= 0 && r.left < r.right && r.top < r.bottom;
}

} // namespace

void BltRipple(ISurface* dest, ISurface* src, const POINT& centreOffset, const POINT& dstPt, const RECT& srcRect,
    const RECT& clipRect, int32_t opacity, int32_t phase)
{
    if (!dest || !src || !IsValid(srcRect) || !IsValid(clipRect))
        return;
    if (phase <= 0) {
        BltNormal(dest, src, dstPt, srcRect, clipRect, opacity, 0);
    } else {
        POINT point = dstPt;
        RECT rect = srcRect;
        ClipBlt(dest, src, point, rect, clipRect, opacity, phase);
        if (rect.right > rect.left && rect.bottom > rect.top)
            RippleBlit(dest, src, point, rect, centreOffset, phase);
    }
    // Also reached when clipping left nothing to draw, so a blit past the checks above is still
    // reported, from the unclipped arguments.
    const RECT touched = CalcBltRect(dest, src, dstPt, srcRect, clipRect, opacity, phase);
    dest->OnBlt(src, &dstPt, &srcRect, &clipRect, opacity, phase, touched);
}
