/*
 * Draws one step of a transition that covers the change of picture with a distortion: mosaic,
 * scatter or smear. Each entry hands a blit function and a divisor q to one of two schedules:
 * OutIn draws a single picture per step and switches at the middle, Cross draws both with the new
 * one on top. Dividing by q turns progress into the strength of the distortion. The scatter and
 * smear entries then pass their own unchanged arguments to TellTransition, even when the depths
 * differ and nothing was drawn.
 */
#include "engine/graphics/ISurface.h"
#include "engine/pixel/BltEffects.h"
#include "engine/pixel/DissolvePattern.h"
#include "engine/pixel/TransComposite.h"

namespace {

// Full opacity; d >> 2 arrives at exactly this value when d = 1024.
constexpr int32_t kOpaque = 256;

using DistortBlit = void (*)(ISurface*, ISurface*, const POINT&, const RECT&, const RECT&, int32_t, int32_t);

// Kinds 21, 31, 33: the old picture distorted more and more up to the middle,
// then the new one less and less, strength p / q and (1024 - p) / q.
void OutIn(DistortBlit blit, int32_t q, ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt,
    const POINT& oldPt, const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress)
{
    if (!pixel::SameDepth(dest, oldPicture, newPicture))
        return;
    // Progress is not clamped here: below 0 the old picture is drawn and from 1023 on the new one,
    // in both cases at strength 0.
    const bool second = progress >= 512;
    int32_t strength = 0;
    if (progress >= 0 && progress < 512)
        strength = progress / q;
    else if (second && progress < 1023)
        strength = (1024 - progress) / q;
    // Picture and source point switch on the same flag, since each picture has a point of its own.
    blit(dest, second ? newPicture : oldPicture, dstPt, pixel::RegionRect(second ? newPt : oldPt, size), clip, kOpaque,
        strength);
}

// Kinds 22, 32, 34: the old picture at strength d / q, the new one over it at
// (1024 - d) / q and the opacity given.
void Cross(DistortBlit blit, int32_t q, int32_t d, int32_t opacity, ISurface* dest, ISurface* oldPicture,
    ISurface* newPicture, const POINT& dstPt, const POINT& oldPt, const POINT& newPt, const SIZE& size,
    const RECT& clip)
{
    if (!pixel::SameDepth(dest, oldPicture, newPicture))
        return;
    // The old picture goes first, at full opacity, as the ground the new one is laid over. With q
    // = 8 its strength climbs from 0 to 128 while the new picture's falls from 128 to 0.
    blit(dest, oldPicture, dstPt, pixel::RegionRect(oldPt, size), clip, kOpaque, d / q);
    blit(dest, newPicture, dstPt, pixel::RegionRect(newPt, size), clip, opacity, (1024 - d) / q);
}

} // namespace

void TransMosaicOutIn(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt,
    const POINT& oldPt, const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress)
{
    OutIn(BltMosaic, 8, dest, oldPicture, newPicture, dstPt, oldPt, newPt, size, clip, progress);
}

void TransMosaicCross(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt,
    const POINT& oldPt, const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress)
{
    const int32_t d = pixel::ClampProgress(progress);
    // The opacity is about 3/4 of d less 256: -256 at d = 0, 0 at d = 342 and 256 at d = 1024. It
    // rises above zero only after the first third of the transition.
    Cross(BltMosaic, 8, d, (d >> 2) + (d >> 1) - 256, dest, oldPicture, newPicture, dstPt, oldPt, newPt, size, clip);
}

void TransScatterOutIn(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt,
    const POINT& oldPt, const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress)
{
    // With q = 4 the strength peaks at 512 / 4 = 128, twice the peak that q = 8 gives.
    OutIn(BltScatter, 4, dest, oldPicture, newPicture, dstPt, oldPt, newPt, size, clip, progress);
    pixel::TellTransition(dest, oldPicture, newPicture, dstPt, oldPt, newPt, size, clip, progress);
}

void TransScatterCross(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt,
    const POINT& oldPt, const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress)
{
    const int32_t d = pixel::ClampProgress(progress);
    Cross(BltScatter, 8, d, d >> 2, dest, oldPicture, newPicture, dstPt, oldPt, newPt, size, clip);
    pixel::TellTransition(dest, oldPicture, newPicture, dstPt, oldPt, newPt, size, clip, progress);
}

void TransSmearOutIn(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt, const POINT& oldPt,
    const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress)
{
    OutIn(BltSmear, 8, dest, oldPicture, newPicture, dstPt, oldPt, newPt, size, clip, progress);
    pixel::TellTransition(dest, oldPicture, newPicture, dstPt, oldPt, newPt, size, clip, progress);
}

void TransSmearCross(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt, const POINT& oldPt,
    const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress)
{
    const int32_t d = pixel::ClampProgress(progress);
    // With q = 16 both strengths stay within 0 to 64. At d = 512 each picture has strength 32 and
    // the new one opacity 128.
    Cross(BltSmear, 16, d, d >> 2, dest, oldPicture, newPicture, dstPt, oldPt, newPt, size, clip);
    pixel::TellTransition(dest, oldPicture, newPicture, dstPt, oldPt, newPt, size, clip, progress);
}
