#pragma once

#include "engine/system/Types.h"

class ISurface;

// A transition region: pixel (i, j), 0 <= i < size.cx, 0 <= j < size.cy, is
// destination pixel dstPt + (i, j), made from old pixel oldPt + (i, j) and
// new pixel newPt + (i, j).

// Clips the caller's copies of the three points and the size in place so
// that the region lies inside the clip rect and inside all three surfaces,
// which must all exist. An empty result sets the three points and the size
// to zero; a clip rect with a negative right or bottom only zeroes the size.
void ClipTransition(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, POINT& dstPt, POINT& oldPt,
    POINT& newPt, SIZE& size, const RECT& clip);

// The destination rectangle a transition step with these arguments touches;
// all zeros when a surface is missing or nothing is left after clipping.
RECT CalcTransitionRect(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt,
    const POINT& oldPt, const POINT& newPt, const SIZE& size, const RECT& clip);
RECT CalcTransitionRectOf(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt,
    const POINT& oldPt, const POINT& newPt, const SIZE& size, const RECT& clip);
