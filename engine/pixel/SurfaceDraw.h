#pragma once

#include "engine/system/Types.h"

#include <cstdint>

class ISurface;
struct HeldSource;

// The Draw-family opacity blits on any destination: the bodies of
// CSurface::DrawClip and DrawRect, also used by pipeline code that draws onto
// the surface it was given. target is the destination of every pipeline call,
// so its hooks run. A rect is valid when right and bottom are not negative,
// left < right and top < bottom; a failed check draws nothing and notifies
// nothing. alpha is an opacity, 256 opaque.

// BltNormal(target, source, (x, y), srcRect, clipRect, alpha, 0). Checks: source
// not null, srcRect and clipRect valid.
void DrawClip(
    ISurface* target, ISurface* source, int32_t x, int32_t y, const RECT& srcRect, const RECT& clipRect, int32_t alpha);
// BltNormal clipped to the whole target (0, 0, width, height). Checks: source
// not null, srcRect and the whole target valid (a target of no size, or not
// created, draws and notifies nothing).
void DrawRect(ISurface* target, ISurface* source, int32_t x, int32_t y, const RECT& srcRect, int32_t alpha);

// BltNormal with the source's pixels read from held (a copy taken earlier by
// CHeldSourceCopy, whose rect holds the clipped srcRect) when held is not
// null: the opacity blit, then the destination told as BltNormal tells it.
void BltNormalFrom(const HeldSource* held, ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect,
    const RECT& clipRect, int32_t opacity, int32_t param2);
// DrawRect reading the source from held when held is not null.
void DrawRectFrom(const HeldSource* held, ISurface* target, ISurface* source, int32_t x, int32_t y, const RECT& srcRect,
    int32_t alpha);
