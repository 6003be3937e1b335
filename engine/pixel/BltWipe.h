#pragma once

#include "engine/system/Types.h"

#include <cstdint>

class ISurface;
struct HeldSource;

// Wipes: the source rect revealed in strips over what the destination holds,
// with the arguments of a same-size blit: opacity 0..255 (clamped; 256 counts
// as 255) and progress 0..1024 (clamped; 1023 counts as 1024). With len the
// rect's height (down, up) or width (right, left), strip k covers rows (or
// columns) k * c to k * c + c - 1 of the rect, c = len >> 4, and the last one
// only what is left of the rect: 16 strips, a 17th when len is not a multiple
// of 16; a rect less than 16 thick is never drawn. Strip k shows
// off - 4k of its rows, up to all of them, with off = progress * (c + 4 * len
// / c) / 1024 (the quotient truncated first), so every strip is complete at
// 1024. Down counts the strips from the top and reveals each from its top
// edge downward, up from the bottom upward; right and left likewise on
// columns. Each strip drawn is an opacity blit (BltNormal, which tells the
// destination its strip); a source drawn onto its own pixels is read as it
// was before the first strip.
enum class WipeDirection { Down, Up, Right, Left };

// The strips only.
void DrawWipeDown(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect,
    int32_t opacity, int32_t progress);
void DrawWipeUp(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect,
    int32_t opacity, int32_t progress);
void DrawWipeRight(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect,
    int32_t opacity, int32_t progress);
void DrawWipeLeft(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect,
    int32_t opacity, int32_t progress);

// The strips, then ISurface::OnBlt of the destination with these arguments
// and CalcBltRect of them.
void BltWipeDown(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect,
    int32_t opacity, int32_t progress);
void BltWipeUp(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect,
    int32_t opacity, int32_t progress);
void BltWipeRight(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect,
    int32_t opacity, int32_t progress);
void BltWipeLeft(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect,
    int32_t opacity, int32_t progress);

// BltWipe of a direction with the strips read from held when it is not null:
// a copy of the source rect that CHeldSourceCopy took before the caller drew
// onto the source's pixels.
void BltWipeFrom(const HeldSource* held, WipeDirection direction, ISurface* dest, ISurface* src, const POINT& dstPt,
    const RECT& srcRect, const RECT& clipRect, int32_t opacity, int32_t progress);
