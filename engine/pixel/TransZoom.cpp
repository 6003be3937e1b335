/*
 * Draws one step of a transition in which a picture changes size about the centre of the region:
 * growing from nothing, shrinking to nothing, enlarging to 2x or coming down from it. Two counters
 * turn the clamped step d into a width and a height, Centred makes a rectangle of them, and a
 * stretching draw fits the picture into it. The other picture is drawn at 1x, below it, over it or
 * in its place. The fading entries also derive an opacity from d. Every entry but TransZoomGrowNew
 * ends by calling TellTransition with the caller's progress, not the clamped one.
 */
#include "engine/graphics/CAccelCounter.h"
#include "engine/graphics/CSineCounter.h"
#include "engine/graphics/ISurface.h"
#include "engine/pixel/DissolvePattern.h"
#include "engine/pixel/HeldSource.h"
#include "engine/pixel/SurfaceDraw.h"
#include "engine/pixel/SurfaceStretch.h"
#include "engine/pixel/TransComposite.h"

namespace {

constexpr int32_t kOpaque = 256;
// The counters run over the same 1024 steps as clamped progress, so d = 1024 is their end. The
// sign passed to them decides whether the change is fast or slow at first.
constexpr int32_t kSteps = 1024;

// 2v as the machine's 32-bit arithmetic gives it.
int32_t Twice(int32_t v)
{
    // Unsigned multiplication wraps where signed overflow would be undefined: 0x40000000 becomes
    // -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(v) * 2u);
}

// The rectangle of the two counters' values at step d, centred on the region.
template <class Counter>
RECT Centred(const POINT& dstPt, const SIZE& size, int32_t d, int32_t fromW, int32_t toW, int32_t fromH, int32_t toH,
    int32_t steps)
{
    // Width and height have a counter each but share the step d, so both follow the same curve and
    // arrive together.
    Counter width, height;
    width.Set(fromW, toW, steps);
    height.Set(fromH, toH, steps);
    width.SetStep(d);
    height.SetStep(d);
    // Widened to 64 bits so that the differences and sums below cannot overflow; Clamp32 brings
    // the edges back into range.
    const int64_t cw = width.Get(), ch = height.Get();
    // For a 640 x 480 region at (0, 0) and counter values 320 and 240, left is 160 and top 120,
    // and the rectangle ends at (480, 360). At 1280 x 960 the offsets turn negative, left being
    // -320, and the rectangle reaches past the region on all four sides.
    const int64_t left = dstPt.x + (size.cx - cw) / 2;
    const int64_t top = dstPt.y + (size.cy - ch) / 2;
    return RECT{pixel::Clamp32(left), pixel::Clamp32(top), pixel::Clamp32(left + cw), pixel::Clamp32(top + ch)};
}

// CAccelCounter 0 to w: from nothing to 1x, fast at first.
RECT Growing(const POINT& dstPt, const SIZE& size, int32_t d)
{
    // At d = 0 the rectangle has no area and sits in the middle of the region; at d = 1024 it is
    // the region itself.
    return Centred<CAccelCounter>(dstPt, size, d, 0, size.cx, 0, size.cy, -kSteps);
}

// CSineCounter w to 0: from 1x to nothing, slowly at first.
RECT Shrinking(const POINT& dstPt, const SIZE& size, int32_t d)
{
    return Centred<CSineCounter>(dstPt, size, d, size.cx, 0, size.cy, 0, -kSteps);
}

// CAccelCounter w to 2w: from 1x to 2x, slowly at first.
RECT Enlarging(const POINT& dstPt, const SIZE& size, int32_t d)
{
    return Centred<CAccelCounter>(dstPt, size, d, size.cx, Twice(size.cx), size.cy, Twice(size.cy), kSteps);
}

// CAccelCounter 2w to w: from 2x to 1x, fast at first.
RECT Reducing(const POINT& dstPt, const SIZE& size, int32_t d)
{
    return Centred<CAccelCounter>(dstPt, size, d, Twice(size.cx), size.cx, Twice(size.cy), size.cy, -kSteps);
}

// Kinds 23 and 27: the old picture, then the new one grown over it.
void GrowNew(int32_t opacity, int32_t d, ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt,
    const POINT& oldPt, const POINT& newPt, const SIZE& size, const RECT& clip)
{
    // Worked out from the unclipped region. The clip rect goes to the draw calls separately, so
    // that it cuts the picture without moving or rescaling it.
    const RECT rect = Growing(dstPt, size, d);
    // The old picture must come first: it stays visible around the new one's rectangle until that
    // fills the region.
    DrawClip(dest, oldPicture, dstPt.x, dstPt.y, pixel::RegionRect(oldPt, size), clip, kOpaque);
    DrawStretchClip(dest, newPicture, rect, pixel::RegionRect(newPt, size), clip, opacity);
}

// Kinds 24 and 28: the new picture, then the old one shrunk over it.
void ShrinkOld(int32_t opacity, int32_t d, ISurface* dest, ISurface* oldPicture, ISurface* newPicture,
    const POINT& dstPt, const POINT& oldPt, const POINT& newPt, const SIZE& size, const RECT& clip)
{
    const RECT rect = Shrinking(dstPt, size, d);
    // The new picture is laid down whole, and the old one uncovers it from the edges inwards as it
    // shrinks.
    DrawClip(dest, newPicture, dstPt.x, dstPt.y, pixel::RegionRect(newPt, size), clip, kOpaque);
    DrawStretchClip(dest, oldPicture, rect, pixel::RegionRect(oldPt, size), clip, opacity);
}

} // namespace

void TransZoomGrowNew(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt,
    const POINT& oldPt, const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress)
{
    if (!dest)
        return;
    GrowNew(kOpaque, pixel::ClampProgress(progress), dest, oldPicture, newPicture, dstPt, oldPt, newPt, size, clip);
}

void TransZoomShrinkOld(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt,
    const POINT& oldPt, const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress)
{
    if (!dest)
        return;
    ShrinkOld(kOpaque, pixel::ClampProgress(progress), dest, oldPicture, newPicture, dstPt, oldPt, newPt, size, clip);
    pixel::TellTransition(dest, oldPicture, newPicture, dstPt, oldPt, newPt, size, clip, progress);
}

void TransZoomEnlargeOld(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt,
    const POINT& oldPt, const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress)
{
    if (!dest)
        return;
    const int32_t d = pixel::ClampProgress(progress);
    const RECT rect = Enlarging(dstPt, size, d);
    // The old picture is not blended away here, so the last step switches to the new one outright.
    // Without this case the transition would end on the old picture at 2x.
    if (d == kSteps)
        DrawClip(dest, newPicture, dstPt.x, dstPt.y, pixel::RegionRect(newPt, size), clip, kOpaque);
    else
        DrawStretchClip(dest, oldPicture, rect, pixel::RegionRect(oldPt, size), clip, kOpaque);
    pixel::TellTransition(dest, oldPicture, newPicture, dstPt, oldPt, newPt, size, clip, progress);
}

void TransZoomReduceNew(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt,
    const POINT& oldPt, const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress)
{
    if (!dest)
        return;
    const int32_t d = pixel::ClampProgress(progress);
    const RECT rect = Reducing(dstPt, size, d);
    // Step 0 still belongs to the old picture. From d = 1 on only the new one is drawn, starting
    // near 2x and settling to 1x, with its rectangle covering the region all the while.
    if (d == 0)
        DrawClip(dest, oldPicture, dstPt.x, dstPt.y, pixel::RegionRect(oldPt, size), clip, kOpaque);
    else
        DrawStretchClip(dest, newPicture, rect, pixel::RegionRect(newPt, size), clip, kOpaque);
    pixel::TellTransition(dest, oldPicture, newPicture, dstPt, oldPt, newPt, size, clip, progress);
}

void TransZoomGrowNewFade(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt,
    const POINT& oldPt, const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress)
{
    if (!dest)
        return;
    const int32_t d = pixel::ClampProgress(progress);
    // The opacity is about 3/8 of d and passes kOpaque well before the end: 255 at d = 680, 256 at
    // d = 684 and 384 at d = 1024.
    GrowNew((d >> 3) + (d >> 2), d, dest, oldPicture, newPicture, dstPt, oldPt, newPt, size, clip);
    pixel::TellTransition(dest, oldPicture, newPicture, dstPt, oldPt, newPt, size, clip, progress);
}

void TransZoomShrinkOldFade(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt,
    const POINT& oldPt, const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress)
{
    if (!dest)
        return;
    const int32_t d = pixel::ClampProgress(progress);
    // The opacity starts above kOpaque at 384, is still 257 at d = 343, drops to 255 at d = 344
    // and reaches 0 at d = 1024, when the rectangle has shrunk to nothing as well.
    ShrinkOld(384 - (d >> 3) - (d >> 2), d, dest, oldPicture, newPicture, dstPt, oldPt, newPt, size, clip);
    pixel::TellTransition(dest, oldPicture, newPicture, dstPt, oldPt, newPt, size, clip, progress);
}

void TransZoomEnlargeOldFade(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt,
    const POINT& oldPt, const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress)
{
    if (!dest)
        return;
    const int32_t d = pixel::ClampProgress(progress);
    const RECT rect = Enlarging(dstPt, size, d);
    const RECT newRect = pixel::RegionRect(newPt, size);
    // The new picture is read after the old one covered the clip rect: one
    // that shares the destination's pixels is held first.
    CHeldSourceCopy held;
    // At d = 0 the new picture's opacity is 0, so there is nothing worth holding.
    if (d > 0)
        held.Hold(dest, newPicture, newRect, rect);
    DrawStretchClip(dest, oldPicture, rect, pixel::RegionRect(oldPt, size), clip, kOpaque);
    // The opacity runs from 0 to 256, so the new picture, at 1x throughout, reaches full opacity
    // in the same step in which the old one reaches 2x.
    DrawRectFrom(held.Get(), dest, newPicture, dstPt.x, dstPt.y, newRect, d >> 2);
    pixel::TellTransition(dest, oldPicture, newPicture, dstPt, oldPt, newPt, size, clip, progress);
}

void TransZoomReduceNewFade(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt,
    const POINT& oldPt, const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress)
{
    if (!dest)
        return;
    const int32_t d = pixel::ClampProgress(progress);
    const RECT rect = Reducing(dstPt, size, d);
    // The old picture is laid down afresh in each step, because the new one is blended over it and
    // would otherwise mix with what the previous step left.
    DrawClip(dest, oldPicture, dstPt.x, dstPt.y, pixel::RegionRect(oldPt, size), clip, kOpaque);
    // At d = 512 the opacity is 128. At d = 1024 it is 256 and the rectangle has come down to the
    // region itself.
    DrawStretchRect(dest, newPicture, rect, pixel::RegionRect(newPt, size), d >> 2);
    pixel::TellTransition(dest, oldPicture, newPicture, dstPt, oldPt, newPt, size, clip, progress);
}
