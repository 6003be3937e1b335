#pragma once

#include "engine/system/Types.h"

#include <cstdint>

class ISurface;

// Bodies of the surface front-ends that may stretch; target is the surface
// the front-end is called on, the destination of every pipeline call. A rect
// is valid when right and bottom are not negative, left < right and
// top < bottom; a failed check draws nothing and notifies nothing. The whole
// target and the whole source are (0, 0, width, height) from GetSize.

// Mode blit: equal rect sizes go to DispatchBlt at (dstRect.left,
// dstRect.top), other sizes to DispatchStretch (modes 0 and 1 draw).
// Checks: source not null, all three rects valid.
void Blt(ISurface* target, int32_t mode, ISurface* source, RECT dstRect, RECT srcRect, RECT clipRect,
    int32_t param1, int32_t param2);
// What Blt would report as touched, without drawing; checks the source
// pointer only, (0, 0, 0, 0) when it is null.
RECT BltGetRect(ISurface* target, int32_t mode, ISurface* source, RECT dstRect, RECT srcRect, RECT clipRect,
    int32_t param1, int32_t param2);

// Draw-family stretch at alpha (256 opaque), param2 0: equal sizes make a
// plain opacity blit (BltNormal); otherwise bilinear when the source's
// m_SmoothStretch is set, else nearest. Checks: source not null, all three
// rects valid.
void DrawStretchClip(ISurface* target, ISurface* source, RECT dstRect, RECT srcRect, RECT clipRect, int32_t alpha);
// DrawStretchClip clipped to the whole target; checks the source and both rects.
void DrawStretchRect(ISurface* target, ISurface* source, RECT dstRect, RECT srcRect, int32_t alpha);
// DrawStretchClip of the whole source, clipped to the whole target; checks the
// source and the destination rect.
void DrawStretch(ISurface* target, ISurface* source, RECT dstRect, int32_t alpha);
