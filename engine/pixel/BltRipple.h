#pragma once

#include "engine/system/Types.h"

#include <cstdint>

class ISurface;

// The ripple blit: the source rect drawn at the destination point with rings
// of waves running out from a centre, phase being the outer ring's radius in
// pixels (the game grows it by one a frame). Nothing happens at all (no
// drawing, no notification) for a missing surface or when the source rect or
// the clip rect is not valid (right and bottom 0 or more, left < right, top <
// bottom). A phase of 0 or less draws the plain opacity blit at opacity
// (which tells the destination once itself); a phase above 0 clips as a
// same-size blit does and draws RippleBlit, which copies pixels whatever the
// opacity and the source's kind. Either way the destination is then told
// CalcBltRect of the caller's arguments, with phase as param2.
void BltRipple(ISurface* dest, ISurface* src, const POINT& centreOffset, const POINT& dstPt, const RECT& srcRect,
    const RECT& clipRect, int32_t opacity, int32_t phase);

// Builds the table of distances (600 rows |dy| by 512 columns |dx| >> 1,
// each the square root of dy * dy + column * column, truncated) once; later
// calls do nothing. RippleBlit builds it itself when it has not been built.
void BuildDistanceTable();

// The distance table's entry for row |dy| 0..599 and column 0..511; -1
// outside.
int32_t RippleDistance(int32_t row, int32_t column);

// Draws the source rect, rippled, at the destination point: each pixel of the
// block is taken from a source point moved along its radius from the centre
// by the ring profile of radius at its distance, or is left alone when that
// point lies outside the source. The centre is the rect's top-left plus half
// the source surface's size plus centreOffset; distances count |dx| >> 1, so
// the rings are twice as wide as high. The rect and point must have been
// clipped to both surfaces (BltRipple does); pixels outside the destination
// are not drawn all the same. Pixels are copied as they are; surfaces of
// different bytes per pixel draw nothing. radius is 0 or more.
void RippleBlit(
    ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const POINT& centreOffset, int32_t radius);
