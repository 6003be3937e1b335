#pragma once

#include "engine/system/Types.h"

#include <cstdint>

class ISurface;

// The rotation blit (blit modes 2 and 3): the source rect turned about its
// centre by the angle param2 (0..1023 per turn, counter-clockwise on the
// screen; clamped, so -5 draws as 0 and 2000 as 1023; odd angles turn like
// the even one below) at the opacity param1 (clamped to 0..255; 256 copies
// like 255), nearest sample, no filtering. The rect's centre lands on the
// destination at the point plus half the rect's size, so angle 0 draws where
// a plain blit would. Destination pixels that map outside the source rect, or
// outside the source surface, are left alone. Surfaces of different bytes per
// pixel draw nothing (a 15-bit source on a 16-bit destination is drawn in the
// source's format). Nothing is told to the destination: DispatchBlt does that
// with CalcRotatedBounds (all zeros when a surface is missing).
void BltRotate(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect,
    int32_t param1, int32_t param2);

// The destination rectangle the turned picture may touch: the box of the
// source rect turned one step of 1/512 turn further than the kernels turn it,
// with a margin of 2 pixels left and above and 3 right and below. It reads
// only the point, the source rect and the angle (clamped as for the drawing);
// it is not clipped, and a large picture's corners may lie outside it (they
// are not drawn).
RECT CalcRotatedBounds(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect,
    int32_t param1, int32_t param2);

// Clips dstRect to clipRect and the destination surface and moves srcRect
// with it by the two rects' size ratio; a source rect reaching outside the
// source surface is cut to it and dstRect shrinks by the same ratio. Rects 1
// wide or high (or less) both become all zeros; a clip with a negative right
// or bottom makes dstRect all zeros.
void ClipRotateRects(ISurface* dest, ISurface* src, RECT& dstRect, RECT& srcRect, const RECT& clipRect);

// The family entries, by source kind (opaque; colour key; alpha plane onto a
// destination without a plane; alpha plane onto one with a plane), called with
// both surfaces present, the opacity and angle clamped, and the scan rect
// (the bounds box clipped by ClipRotateRects). They lock the destination then
// the source and run the kernel for the source's depth (15, 16, 24, 32). Only
// RotateAlphaToAlpha writes the destination's alpha plane.
void RotateOpaque(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect,
    int32_t param1, int32_t param2, const RECT& scanRect);
void RotateKey(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect,
    int32_t param1, int32_t param2, const RECT& scanRect);
void RotateAlpha(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect,
    int32_t param1, int32_t param2, const RECT& scanRect);
void RotateAlphaToAlpha(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect,
    int32_t param1, int32_t param2, const RECT& scanRect);
