#pragma once

#include "engine/system/Types.h"

#include <cstdint>

class ISurface;

// Clips a same-size blit in place: the destination point and the source rect
// are cut against the clip rect (destination coordinates), the source
// surface and the destination surface, keeping the destination extent equal
// to the source rect's size. The result may be empty (right <= left or
// bottom <= top); a clip rect with a negative right or bottom empties it.
void ClipBlt(
    ISurface* dest, ISurface* src, POINT& dstPt, RECT& srcRect, const RECT& clipRect, int32_t param1, int32_t param2);

// The destination rectangle a same-size blit with these arguments writes:
// all zeros when a surface is missing or nothing is left after clipping.
RECT CalcBltRect(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect,
    int32_t param1, int32_t param2);
// The rectangle of a blur of size n (param2): CalcBltRect with the
// destination point moved back by n / 2 (truncated) on both axes and the
// source rect's right and bottom grown by n, the move and the growth in 64
// bits, so that a rect reaching the 32-bit limit still clips to what lies
// inside; joined with the rects of the blur's copies that draw (for n <= 1
// the one blit at the point), which reach past it where the source rect
// meets the source's right or bottom edge.
RECT CalcBlurRect(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect,
    int32_t param1, int32_t param2);
RECT CalcBltRectOf(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect,
    int32_t param1, int32_t param2);
