#pragma once

#include "engine/system/Types.h"

#include <cstdint>

class ISurface;

// The Draw-family stretch on any destination: the bodies of
// CSurface::DrawStretchClip, DrawStretchRect and DrawStretch, also used by
// pipeline code that draws stretched onto the surface it was given. target is
// the destination of every pipeline call, so its hooks run. A rect is valid
// when right and bottom are not negative, left < right and top < bottom; a
// failed check draws nothing and notifies nothing. The whole target and the
// whole source are (0, 0, width, height) from GetSize.

// Stretch at alpha (256 opaque), param2 0: equal sizes make a plain opacity
// blit (BltNormal at dstRect's top-left); otherwise bilinear when the
// source's m_SmoothStretch is set, else nearest. Checks: source not null, all
// three rects valid.
void DrawStretchClip(ISurface* target, ISurface* source, RECT dstRect, RECT srcRect, RECT clipRect, int32_t alpha);
// DrawStretchClip clipped to the whole target; checks the source and both rects.
void DrawStretchRect(ISurface* target, ISurface* source, RECT dstRect, RECT srcRect, int32_t alpha);
// DrawStretchClip of the whole source, clipped to the whole target; checks the
// source and the destination rect.
void DrawStretch(ISurface* target, ISurface* source, RECT dstRect, int32_t alpha);
