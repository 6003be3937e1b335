/*
 * Transitions composed from simpler blits: the old picture is laid down opaque and an effect or
 * wipe puts the new one on top, or the two are interleaved in horizontal bands. The short Trans
 * functions only choose a blit or direction and whether opacity follows progress; OldThenEffect,
 * OldThenWipe and TransBandReveal do the work. Each of those three first requires both pictures to
 * match the destination's depth, then clamps progress. The wipes and the bands also hold a picture
 * that shares the destination's pixels before their first write.
 */
#include "engine/graphics/ISurface.h"
#include "engine/pixel/BltClip.h"
#include "engine/pixel/BltEffects.h"
#include "engine/pixel/BltWipe.h"
#include "engine/pixel/CBltFunctor.h"
#include "engine/pixel/DissolvePattern.h"
#include "engine/pixel/HeldSource.h"
#include "engine/pixel/SurfaceDraw.h"
#include "engine/pixel/TransComposite.h"

#include <algorithm>
#include <limits>

namespace {

// Being 64-bit, it keeps the band arithmetic in TransBandReveal from overflowing near the 32-bit
// limits.
constexpr int64_t kBand = 32;
constexpr int32_t kOpaque = 256;

using EffectBlit = void (*)(ISurface*, ISurface*, const POINT&, const RECT&, const RECT&, int32_t, int32_t);

// Kinds 4, 9, 10 and 18 to 20: fade gives the effect opacity d >> 2.
void OldThenEffect(EffectBlit effect, bool fade, ISurface* dest, ISurface* oldPicture, ISurface* newPicture,
    const POINT& dstPt, const POINT& oldPt, const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress)
{
    if (!pixel::SameDepth(dest, oldPicture, newPicture))
        return;
    const int32_t d = pixel::ClampProgress(progress);
    // d runs from 0 to 1024, so d >> 2 runs from 0 to 256, which is kOpaque: progress 512 gives
    // opacity 128, and the end of the transition is fully opaque.
    const int32_t opacity = fade ? d >> 2 : kOpaque;
    const RECT oldRect = pixel::RegionRect(oldPt, size);
    const RECT newRect = pixel::RegionRect(newPt, size);
    // The old picture goes first because the effect blit draws over it; the reverse order would
    // hide the new picture.
    BltNormal(dest, oldPicture, dstPt, oldRect, clip, kOpaque, 0);
    effect(dest, newPicture, dstPt, newRect, clip, opacity, d);
    // The effect is called directly, so its notification is made here, with d in the param2
    // position, the same value the effect received.
    dest->OnBlt(newPicture, &dstPt, &newRect, &clip, opacity, d,
        CalcBltRect(dest, newPicture, dstPt, newRect, clip, opacity, d));
}

// Kinds 5 to 8 and 11 to 14. A new picture that shares the destination's
// pixels is held before the old one covers them.
void OldThenWipe(WipeDirection direction, bool fade, ISurface* dest, ISurface* oldPicture, ISurface* newPicture,
    const POINT& dstPt, const POINT& oldPt, const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress)
{
    if (!pixel::SameDepth(dest, oldPicture, newPicture))
        return;
    const int32_t d = pixel::ClampProgress(progress);
    const int32_t opacity = fade ? d >> 2 : kOpaque;
    const RECT oldRect = pixel::RegionRect(oldPt, size);
    const RECT newRect = pixel::RegionRect(newPt, size);
    CHeldSourceCopy held;
    // The copy must be taken before the next blit, which may overwrite pixels the wipe still has
    // to read. The last argument is the area the step may write, already cut to the clip and the
    // destination. At d = 0 no copy is requested.
    if (d > 0)
        held.Hold(dest, newPicture, newRect, pixel::RegionWithin(dest, dstPt, size, clip));
    BltNormal(dest, oldPicture, dstPt, oldRect, clip, kOpaque, 0);
    // held.Get() supplies the copy in place of newPicture's own pixels; newPicture is still passed
    // along as the source surface.
    BltWipeFrom(held.Get(), direction, dest, newPicture, dstPt, newRect, clip, opacity, d);
}

} // namespace

void TransBandReveal(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt, const POINT& oldPt,
    const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress)
{
    if (!pixel::SameDepth(dest, oldPicture, newPicture))
        return;
    // Rows of each band taken from the new picture, 0 to 32. Progress 512 gives 16; progress below
    // 32 gives 0, so only the old picture shows; 1024 gives 32, a whole band.
    const int64_t s = pixel::ClampProgress(progress) >> 5;
    const int64_t h = size.cy;
    // Both pictures are read band after band: one that shares the
    // destination's pixels is held before the first band.
    const RECT written = pixel::RegionWithin(dest, dstPt, size, clip);
    // Both are held, since a band drawn from one picture could overwrite rows that a later band
    // reads from either of them.
    CHeldSourceCopy heldOld, heldNew;
    heldOld.Hold(dest, oldPicture, pixel::RegionRect(oldPt, size), written);
    heldNew.Hold(dest, newPicture, pixel::RegionRect(newPt, size), written);
    // With h = 80 the bands start at 0, 32 and 64. At s = 16 the new picture gets rows 0-15, 32-47
    // and 64-79, and the old one gets 16-31 and 48-63. A height of zero or less runs no band.
    for (int64_t top = 0; top < h; top += kBand) {
        // This band and the ones after it lie past every destination.
        if (dstPt.y + top > std::numeric_limits<int32_t>::max())
            break;
        // The last band may be shorter than 32 rows. For h = 80 it ends at 80, and split is held
        // to that end, so at s = 16 its new part fills all 16 rows and its old part has no height.
        const int64_t end = std::min(top + kBand, h);
        const int64_t split = std::min(top + s, end);
        // The plain cast is enough for y because the test above has already ruled out values past
        // the 32-bit maximum.
        const POINT newAt{dstPt.x, static_cast<int32_t>(dstPt.y + top)};
        const RECT newRows{newPt.x, pixel::Clamp32(newPt.y + top), pixel::Clamp32(int64_t{newPt.x} + size.cx),
            pixel::Clamp32(newPt.y + split)};
        BltNormalFrom(heldNew.Get(), dest, newPicture, newAt, newRows, clip, kOpaque, 0);
        // Here a clamp is needed: the test above covers only the top of the band, and split can
        // still pass the 32-bit maximum. Source and destination rows are offset by the same split,
        // so the old picture stays in register below the new rows.
        const POINT oldAt{dstPt.x, pixel::Clamp32(dstPt.y + split)};
        const RECT oldRows{oldPt.x, pixel::Clamp32(oldPt.y + split), pixel::Clamp32(int64_t{oldPt.x} + size.cx),
            pixel::Clamp32(oldPt.y + end)};
        BltNormalFrom(heldOld.Get(), dest, oldPicture, oldAt, oldRows, clip, kOpaque, 0);
    }
}

// Opacity stays at 256 throughout, so only d, passed as the effect's last argument, carries the
// progress.
void TransBlindsVertical(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt,
    const POINT& oldPt, const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress)
{
    OldThenEffect(BltBlindsVertical, false, dest, oldPicture, newPicture, dstPt, oldPt, newPt, size, clip, progress);
}

// Progress drives two things at once here: at 512 the effect receives d = 512 and also opacity
// 128.
void TransBlindsHorizontalFade(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt,
    const POINT& oldPt, const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress)
{
    OldThenEffect(BltBlindsHorizontal, true, dest, oldPicture, newPicture, dstPt, oldPt, newPt, size, clip, progress);
}

void TransBlindsVerticalFade(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt,
    const POINT& oldPt, const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress)
{
    OldThenEffect(BltBlindsVertical, true, dest, oldPicture, newPicture, dstPt, oldPt, newPt, size, clip, progress);
}

void TransEffectFadeDitherA(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt,
    const POINT& oldPt, const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress)
{
    OldThenEffect(BltDitherA, true, dest, oldPicture, newPicture, dstPt, oldPt, newPt, size, clip, progress);
}

void TransEffectFadeDitherB(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt,
    const POINT& oldPt, const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress)
{
    OldThenEffect(BltDitherB, true, dest, oldPicture, newPicture, dstPt, oldPt, newPt, size, clip, progress);
}

void TransEffectFadeRandom(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt,
    const POINT& oldPt, const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress)
{
    OldThenEffect(BltRandomDissolve, true, dest, oldPicture, newPicture, dstPt, oldPt, newPt, size, clip, progress);
}

// Where the wipe draws, the new picture replaces the old one outright, since opacity is fixed at
// 256.
void TransWipeDown(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt, const POINT& oldPt,
    const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress)
{
    OldThenWipe(WipeDirection::Down, false, dest, oldPicture, newPicture, dstPt, oldPt, newPt, size, clip, progress);
}

void TransWipeUp(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt, const POINT& oldPt,
    const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress)
{
    OldThenWipe(WipeDirection::Up, false, dest, oldPicture, newPicture, dstPt, oldPt, newPt, size, clip, progress);
}

void TransWipeRight(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt, const POINT& oldPt,
    const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress)
{
    OldThenWipe(WipeDirection::Right, false, dest, oldPicture, newPicture, dstPt, oldPt, newPt, size, clip, progress);
}

void TransWipeLeft(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt, const POINT& oldPt,
    const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress)
{
    OldThenWipe(WipeDirection::Left, false, dest, oldPicture, newPicture, dstPt, oldPt, newPt, size, clip, progress);
}

// The wiped part is also blended by progress: at 256 it is drawn at opacity 64, a quarter of full,
// over the old picture.
void TransWipeDownFade(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt,
    const POINT& oldPt, const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress)
{
    OldThenWipe(WipeDirection::Down, true, dest, oldPicture, newPicture, dstPt, oldPt, newPt, size, clip, progress);
}

void TransWipeUpFade(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt, const POINT& oldPt,
    const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress)
{
    OldThenWipe(WipeDirection::Up, true, dest, oldPicture, newPicture, dstPt, oldPt, newPt, size, clip, progress);
}

void TransWipeRightFade(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt,
    const POINT& oldPt, const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress)
{
    OldThenWipe(WipeDirection::Right, true, dest, oldPicture, newPicture, dstPt, oldPt, newPt, size, clip, progress);
}

void TransWipeLeftFade(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt,
    const POINT& oldPt, const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress)
{
    OldThenWipe(WipeDirection::Left, true, dest, oldPicture, newPicture, dstPt, oldPt, newPt, size, clip, progress);
}
