#pragma once

#include "engine/system/Types.h"

#include <cstdint>

class ISurface;

// The effect blits of modes 7 to 9. Each takes the arguments of a same-size
// blit (the point and the rects are not changed): opacity 0..255 (clamped;
// 256 counts as 255) and, by mode, a progress 0..1024 (clamped; 1023 counts as
// 1024). They report no touched rectangle: DispatchBlt tells the
// destination.

// Modes 7 and 8: the cells of the 4 x 4 pattern of DitherTableA (DitherTableB)
// that progress has reached, anchored at the destination point; the column
// index runs on from one row to the next. Only an opaque source of 15, 16, 24
// or 32 bits onto a destination of the same depth is drawn.
void BltDitherA(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect,
    int32_t opacity, int32_t progress);
void BltDitherB(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect,
    int32_t opacity, int32_t progress);

// Mode 9: the clipped area in 2 x 2 blocks, each drawn when a number 0..1023
// drawn for it is at most progress, from a generator seeded by the millisecond
// clock at every call. Sources as for modes 7 and 8.
void BltRandomDissolve(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect,
    int32_t opacity, int32_t progress);
