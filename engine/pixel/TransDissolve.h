#pragma once

#include "engine/system/Types.h"

#include <cstdint>

class ISurface;

// Transition kinds 15 to 17: every pixel of the region is copied from the old
// or from the new picture, never mixed, at progress 0..1024 (clamped; 1023
// counts as 1024). Kinds 15 and 16 show the new picture in the cells of the
// 4 x 4 pattern of DitherTableA (DitherTableB) that progress has reached,
// anchored at the destination point, the column index running on from row to
// row; kind 17 in the 2 x 2 blocks whose number 0..1023, drawn from a
// generator seeded by the millisecond clock at every call, is at most
// progress. The three surfaces must share one depth of 15, 16, 24 or 32 bits
// and the old picture must be opaque; the new picture's pixels are copied as
// stored, whatever its colour key or alpha plane. Tells the destination
// nothing: the dispatcher does.
void TransDitherA(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt, const POINT& oldPt,
    const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress);
void TransDitherB(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt, const POINT& oldPt,
    const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress);
void TransRandomDissolve(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt,
    const POINT& oldPt, const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress);
