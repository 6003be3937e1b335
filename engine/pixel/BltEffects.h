#pragma once

#include "engine/system/Types.h"

#include <cstdint>

class ISurface;

// The effect blits of modes 5 to 13. Each takes the arguments of a same-size
// blit (the point and the rects are not changed): opacity 0..255 (clamped;
// 256 counts as 255) and, by mode, a progress 0..1024 (clamped; 1023 counts as
// 1024) or a size. They report no touched rectangle unless said so below:
// DispatchBlt tells the destination after modes 5 to 10.

// Modes 5 and 6: the first progress >> 5 rows (columns) of every 32-row
// (32-column) band of the source rect, each band an opacity blit (BltNormal,
// which tells the destination its band), also when the band is empty. Draws
// colour-keyed and alpha sources as the opacity blit does.
void BltBlindsHorizontal(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect,
    int32_t opacity, int32_t progress);
void BltBlindsVertical(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect,
    int32_t opacity, int32_t progress);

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

// Mode 10: n x n opacity blits of the source rect at the offsets -(n / 2) ..
// n - n / 2 - 1 (rows outer), each at opacity / (n * n) and mixed over the
// ones before; none when that is 0 or less. n <= 1 is one opacity blit at the
// opacity given. Any source the opacity blit draws. CalcBlurRect gives the
// rectangle reported.
void BltBlur(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect,
    int32_t opacity, int32_t n);

// Mode 11: blocks of size x size pixels, each the colour of its top-left
// source pixel, the grid anchored half a block before the destination point.
// Modes 12 and 13: each row's pixels moved sideways by random spans up to
// size, scattered (two pixels a step) or smeared (a run a step); they may
// write up to size / 2 columns left and about 2 x size columns right of the
// clipped area, inside the clip rect and the destination.
// An opaque source of the destination's depth is drawn; size <= 0 is an
// opacity blit (BltNormal, which reports itself) of any source. All three
// tell the destination CalcBltRect of their arguments afterwards.
void BltMosaic(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect,
    int32_t opacity, int32_t size);
void BltScatter(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect,
    int32_t opacity, int32_t size);
void BltSmear(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect,
    int32_t opacity, int32_t size);
