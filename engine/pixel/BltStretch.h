#pragma once

#include "engine/system/Types.h"

#include <cstdint>

class ISurface;

// Stretch blits: the source rect drawn scaled into the destination rect,
// clipped by the clip rect (destination coordinates) and both surfaces.
// alpha is an opacity clamped to 0..255 (256 draws like 255); param2 is
// passed through to the notification only. Source and destination rects must
// both be at least 2 wide and 2 high, else nothing is drawn. Surfaces of
// different bytes per pixel draw nothing (a 15-bit source on a 16-bit
// destination is drawn in the source's format).

// Mode 0 samples the nearest source pixel, mode 1 mixes four neighbours; any
// other mode draws nothing and tells nothing.
void DispatchStretch(int32_t mode, ISurface* dest, ISurface* src, const RECT& dstRect, const RECT& srcRect,
    const RECT& clipRect, int32_t alpha, int32_t param2);
// What DispatchStretch with the same arguments reports as touched, without
// drawing: CalcStretchRect for modes 0 and 1, all zeros otherwise.
RECT GetStretchRect(int32_t mode, ISurface* dest, ISurface* src, const RECT& dstRect, const RECT& srcRect,
    const RECT& clipRect, int32_t alpha, int32_t param2);

// Draw, then tell the destination through ISurface::OnStretchBlt with the
// caller's arguments and CalcStretchRect, also when nothing was drawn.
void BltStretchNearest(ISurface* dest, ISurface* src, const RECT& dstRect, const RECT& srcRect, const RECT& clipRect,
    int32_t alpha, int32_t param2);
void BltStretchBilinear(ISurface* dest, ISurface* src, const RECT& dstRect, const RECT& srcRect, const RECT& clipRect,
    int32_t alpha, int32_t param2);

// Draw only: check the surfaces and rect sizes, clamp alpha, and pick the
// family by the source's kind (opaque, colour key, alpha plane) and, for an
// alpha-plane source, whether the destination has a plane. A colour-keyed
// destination counts as opaque; a source or destination of blit type 3
// draws nothing.
void DispatchStretchNearest(ISurface* dest, ISurface* src, const RECT& dstRect, const RECT& srcRect,
    const RECT& clipRect, int32_t alpha, int32_t param2);
void DispatchStretchBilinear(ISurface* dest, ISurface* src, const RECT& dstRect, const RECT& srcRect,
    const RECT& clipRect, int32_t alpha, int32_t param2);

// The intersection of dstRect and clipRect (all zeros when they do not
// overlap). It may be larger than the area drawn.
RECT CalcStretchRect(ISurface* dest, ISurface* src, const RECT& dstRect, const RECT& srcRect, const RECT& clipRect,
    int32_t alpha, int32_t param2);

// Family entries, called with both surfaces present and rects of at least
// 2 x 2: they read both sizes, lock the destination then the source, and run
// the kernel for the source's depth (15, 16, 24, 32) and for alpha 255 or
// not. Only the AlphaToAlpha families write the destination's alpha plane.
void StretchNearestOpaque(ISurface* dest, ISurface* src, const RECT& dstRect, const RECT& srcRect, const RECT& clipRect,
    int32_t alpha, int32_t param2);
void StretchNearestKey(ISurface* dest, ISurface* src, const RECT& dstRect, const RECT& srcRect, const RECT& clipRect,
    int32_t alpha, int32_t param2);
void StretchNearestAlpha(ISurface* dest, ISurface* src, const RECT& dstRect, const RECT& srcRect, const RECT& clipRect,
    int32_t alpha, int32_t param2);
void StretchNearestAlphaToAlpha(ISurface* dest, ISurface* src, const RECT& dstRect, const RECT& srcRect,
    const RECT& clipRect, int32_t alpha, int32_t param2);
void StretchBilinearOpaque(ISurface* dest, ISurface* src, const RECT& dstRect, const RECT& srcRect,
    const RECT& clipRect, int32_t alpha, int32_t param2);
void StretchBilinearKey(ISurface* dest, ISurface* src, const RECT& dstRect, const RECT& srcRect, const RECT& clipRect,
    int32_t alpha, int32_t param2);
void StretchBilinearAlpha(ISurface* dest, ISurface* src, const RECT& dstRect, const RECT& srcRect, const RECT& clipRect,
    int32_t alpha, int32_t param2);
void StretchBilinearAlphaToAlpha(ISurface* dest, ISurface* src, const RECT& dstRect, const RECT& srcRect,
    const RECT& clipRect, int32_t alpha, int32_t param2);
