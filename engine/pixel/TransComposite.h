#pragma once

#include "engine/system/Types.h"

#include <cstdint>

class ISurface;

// The transitions that compose the two pictures by drawing them, or parts of
// them, with other pipeline operations: the opacity blit, the effect blits of
// modes 5 to 9 and 11 to 13, the wipe blits and the Draw-family front-ends.
// Every step takes the transition arguments: the region of size (w, h) at
// dstPt in dest, made from the old picture's region at oldPt and the new
// picture's at newPt; the clip rect (destination coordinates); progress, 0
// the old picture and 1024 the new one, clamped to d (below 0 becomes 0, 1023
// and above 1024) unless said otherwise. Each drawing call clips itself and
// tells the destination what it touched. Steps that draw through opacity
// blits only read a picture that shares the destination's pixels as it was
// before the step; a later effect blit or stretch of such a picture reads it
// as the step's earlier calls left it.

// Kinds 3 to 14 and 18 to 20 draw nothing unless dest, old and new exist and
// share one GetBpp; the dispatcher tells the destination afterwards.

// Kind 3: bands of 32 rows, each showing its first d >> 5 rows from the new
// picture and the rest from the old one, two opacity blits per band.
void TransBandReveal(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt, const POINT& oldPt,
    const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress);

// Kinds 4, 9, 10, 18, 19, 20: the old picture opaque, then the effect blit of
// the new picture (modes 6, 5, 6, 7, 8, 9) at progress d, opaque for kind 4
// and at opacity d >> 2 otherwise, then the destination told of the effect
// blit as the blit dispatcher tells it.
void TransBlindsVertical(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt,
    const POINT& oldPt, const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress);
void TransBlindsHorizontalFade(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt,
    const POINT& oldPt, const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress);
void TransBlindsVerticalFade(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt,
    const POINT& oldPt, const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress);
void TransEffectFadeDitherA(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt,
    const POINT& oldPt, const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress);
void TransEffectFadeDitherB(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt,
    const POINT& oldPt, const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress);
void TransEffectFadeRandom(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt,
    const POINT& oldPt, const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress);

// Kinds 5 to 8 and 11 to 14: the old picture opaque, then the wipe blit of
// the new picture (down, up, right, left) at progress d, opaque for kinds 5
// to 8 and at opacity d >> 2 for kinds 11 to 14.
void TransWipeDown(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt, const POINT& oldPt,
    const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress);
void TransWipeUp(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt, const POINT& oldPt,
    const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress);
void TransWipeRight(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt, const POINT& oldPt,
    const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress);
void TransWipeLeft(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt, const POINT& oldPt,
    const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress);
void TransWipeDownFade(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt,
    const POINT& oldPt, const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress);
void TransWipeUpFade(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt, const POINT& oldPt,
    const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress);
void TransWipeRightFade(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt,
    const POINT& oldPt, const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress);
void TransWipeLeftFade(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt,
    const POINT& oldPt, const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress);

// Kinds 23 to 30: one picture stretched into a rectangle of (cw, ch) centred
// on the region, the sizes from the width and height counters stepped to d:
// 23 and 27 grow the new picture over the old from nothing to 1x
// (CAccelCounter 0 to w over -1024 steps); 24 and 28 shrink the old picture
// over the new from 1x to nothing (CSineCounter w to 0 over -1024); 25
// enlarges the old picture from 1x towards 2x and shows the new one at d =
// 1024, 29 the same with the new picture over it at opacity d >> 2 (CAccel
// w to 2w over 1024); 26 reduces the new picture from 2x to 1x and shows the
// old one at d = 0, 30 the same over the old picture at opacity d >> 2
// (CAccel 2w to w over -1024). Kind 27's stretch is at opacity (d >> 3) + (d
// >> 2), kind 28's at 384 - (d >> 3) - (d >> 2). An enlarged picture covers
// the clip rect beyond the region; the fading new picture of kinds 29 and 30
// is clipped to the whole destination, not to the clip rect. No check of
// their own: the drawing calls refuse what they cannot draw. Kinds 24 to 30
// tell the destination themselves as their last action; a null destination
// is neither drawn nor told.
void TransZoomGrowNew(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt,
    const POINT& oldPt, const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress);
void TransZoomShrinkOld(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt,
    const POINT& oldPt, const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress);
void TransZoomEnlargeOld(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt,
    const POINT& oldPt, const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress);
void TransZoomReduceNew(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt,
    const POINT& oldPt, const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress);
void TransZoomGrowNewFade(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt,
    const POINT& oldPt, const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress);
void TransZoomShrinkOldFade(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt,
    const POINT& oldPt, const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress);
void TransZoomEnlargeOldFade(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt,
    const POINT& oldPt, const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress);
void TransZoomReduceNewFade(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt,
    const POINT& oldPt, const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress);

// Kinds 21, 22 and 31 to 34, through the mosaic (21, 22), scatter (31, 32) and
// smear (33, 34) blits, which draw only an opaque picture of the
// destination's depth at a strength above 0. They draw nothing unless dest,
// old and new exist and share one GetBpp. Out and in (21, 31, 33), on the
// unclamped progress p: the old picture alone at strength p / q below 512
// (0 below 0), then the new picture alone at (1024 - p) / q (0 from 1023),
// q = 8, 4, 8. Cross (22, 32, 34): the old picture opaque at strength d / q,
// then the new one over it at strength (1024 - d) / q, q = 8, 8, 16, and
// opacity (d >> 2) + (d >> 1) - 256 for the mosaic, d >> 2 for the others.
// Kinds 31 to 34 tell the destination themselves as their last action, also
// when they draw nothing.
void TransMosaicOutIn(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt,
    const POINT& oldPt, const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress);
void TransMosaicCross(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt,
    const POINT& oldPt, const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress);
void TransScatterOutIn(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt,
    const POINT& oldPt, const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress);
void TransScatterCross(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt,
    const POINT& oldPt, const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress);
void TransSmearOutIn(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt, const POINT& oldPt,
    const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress);
void TransSmearCross(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt, const POINT& oldPt,
    const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress);

namespace pixel {

// v held to the 32-bit range.
int32_t Clamp32(int64_t v);
// The source rect (pt.x, pt.y, pt.x + size.cx, pt.y + size.cy), each edge
// held to the 32-bit range (an edge past it lies beyond every surface).
RECT RegionRect(const POINT& pt, const SIZE& size);
// dest, old and new exist and report the same GetBpp.
bool SameDepth(ISurface* dest, ISurface* oldPicture, ISurface* newPicture);
// The destination area a step may draw on: the region at dstPt within the
// clip rect and the destination, empty when nothing is left.
RECT RegionWithin(ISurface* dest, const POINT& dstPt, const SIZE& size, const RECT& clip);
// The notification the dispatcher gives the kinds below 24, made by the
// steps of kinds 24 to 34 themselves: ISurface::OnTransitionBlt of dest with
// the caller's arguments and CalcTransitionRect of them. Nothing without a
// destination.
void TellTransition(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt, const POINT& oldPt,
    const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress);

} // namespace pixel
