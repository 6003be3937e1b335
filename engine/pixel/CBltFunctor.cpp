/*
 * Turns a blit mode number into a drawing call and into the rectangle that the call touches.
 * DispatchBlt draws and sees that the destination is notified through OnBlt, while GetBltRect only
 * computes the rectangle. Both switch on the same mode numbers, so a mode added to one needs a
 * matching case in the other. Nothing is stored between calls.
 */
#include "engine/pixel/CBltFunctor.h"

#include "engine/graphics/ISurface.h"
#include "engine/pixel/BlendKernels.h"
#include "engine/pixel/BltClip.h"
#include "engine/pixel/BltEffects.h"
#include "engine/pixel/BltRotate.h"
#include "engine/pixel/CRuleBlitter.h"
#include "engine/pixel/CRuleMask.h"

namespace {

// The touched rect of modes 2 and 3: the turned box, all zeros when a surface
// is missing.
RECT RotatedTouched(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect,
    int32_t param1, int32_t param2)
{
    // Checked here because the notification for modes 2 and 3 is sent even when src is null, and
    // GetBltRect may pass either surface as null.
    if (!dest || !src)
        return RECT{0, 0, 0, 0};
    return CalcRotatedBounds(dest, src, dstPt, srcRect, clipRect, param1, param2);
}

} // namespace

void BltNormal(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect,
    int32_t param1, int32_t param2)
{
    DispatchBlendKernel(dest, src, dstPt, srcRect, clipRect, param1, param2);
    const RECT touched = CalcBltRect(dest, src, dstPt, srcRect, clipRect, param1, param2);
    // The original param1 and param2 are reported. With a null dest there is nobody to tell, but
    // the calls above are still made.
    if (dest)
        dest->OnBlt(src, &dstPt, &srcRect, &clipRect, param1, param2, touched);
}

// Takes the same path as BltNormal except that the touched rectangle comes from CalcBltRectOf.
void BltNormalMode1(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect,
    int32_t param1, int32_t param2)
{
    DispatchBlendKernel(dest, src, dstPt, srcRect, clipRect, param1, param2);
    const RECT touched = CalcBltRectOf(dest, src, dstPt, srcRect, clipRect, param1, param2);
    if (dest)
        dest->OnBlt(src, &dstPt, &srcRect, &clipRect, param1, param2, touched);
}

void DispatchBlt(int32_t mode, ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect,
    const RECT& clipRect, int32_t param1, int32_t param2)
{
    // Who notifies differs by case. BltNormal, BltNormalMode1, BltScatter and BltSmear call OnBlt
    // themselves, so a call added to their cases would notify twice; modes 2 to 10 are notified
    // from this switch after drawing.
    switch (mode) {
    case 0:
        BltNormal(dest, src, dstPt, srcRect, clipRect, param1, param2);
        break;
    case 1:
        BltNormalMode1(dest, src, dstPt, srcRect, clipRect, param1, param2);
        break;
    // Both modes make the identical call, and the mode number is not passed on.
    case 2:
    case 3:
        BltRotate(dest, src, dstPt, srcRect, clipRect, param1, param2);
        if (dest)
            dest->OnBlt(src, &dstPt, &srcRect, &clipRect, param1, param2,
                RotatedTouched(dest, src, dstPt, srcRect, clipRect, param1, param2));
        break;
    case 4: {
        // The blitter is a temporary that lives for this one statement, with BlitRuleMask as the
        // routine it is given.
        CRuleBlitter(&BlitRuleMask).BltRule(dest, src, dstPt, srcRect, clipRect, param1, param2);
        if (dest)
            dest->OnBlt(src, &dstPt, &srcRect, &clipRect, param1, param2,
                CalcBltRect(dest, src, dstPt, srcRect, clipRect, param1, param2));
        break;
    }
    case 5:
    case 6:
    case 7:
    case 8:
    case 9: {
        using Entry = void (*)(ISurface*, ISurface*, const POINT&, const RECT&, const RECT&, int32_t, int32_t);
        // Indexed by mode - 5, so the order must follow the case labels: mode 7 takes index 2,
        // BltDitherA. A further label sharing this body needs an entry here, or the index runs
        // past the end.
        constexpr Entry kEntries[] = {
            BltBlindsHorizontal, BltBlindsVertical, BltDitherA, BltDitherB, BltRandomDissolve};
        kEntries[mode - 5](dest, src, dstPt, srcRect, clipRect, param1, param2);
        if (dest)
            dest->OnBlt(src, &dstPt, &srcRect, &clipRect, param1, param2,
                CalcBltRect(dest, src, dstPt, srcRect, clipRect, param1, param2));
        break;
    }
    case 10:
        BltBlur(dest, src, dstPt, srcRect, clipRect, param1, param2);
        // Blur reports through CalcBlurRect, not CalcBltRect, and GetBltRect makes the same choice
        // for mode 10.
        if (dest)
            dest->OnBlt(src, &dstPt, &srcRect, &clipRect, param1, param2,
                CalcBlurRect(dest, src, dstPt, srcRect, clipRect, param1, param2));
        break;
    case 11:
        BltMosaic(dest, src, dstPt, srcRect, clipRect, param1, param2);
        break;
    case 12:
        BltScatter(dest, src, dstPt, srcRect, clipRect, param1, param2);
        break;
    case 13:
        BltSmear(dest, src, dstPt, srcRect, clipRect, param1, param2);
        break;
    default:
        // A mode outside 0..13 draws and tells nothing.
        break;
    }
}

RECT GetBltRect(int32_t mode, ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect,
    const RECT& clipRect, int32_t param1, int32_t param2)
{
    // Cases are grouped by the function that yields the rectangle, not by effect; param1 and
    // param2 are passed on unclamped, as in DispatchBlt.
    switch (mode) {
    case 0:
    case 1:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 11:
    case 12:
    case 13:
        return CalcBltRect(dest, src, dstPt, srcRect, clipRect, param1, param2);
    case 2:
    case 3:
        return RotatedTouched(dest, src, dstPt, srcRect, clipRect, param1, param2);
    case 10:
        return CalcBlurRect(dest, src, dstPt, srcRect, clipRect, param1, param2);
    default:
        return RECT{0, 0, 0, 0};
    }
}
