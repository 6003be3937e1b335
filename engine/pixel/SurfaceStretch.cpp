/*
 * Stretch front-ends that narrow down to DrawStretchClip: the shorter forms fill in the whole
 * source or whole target as rects, and DrawStretchClip repeats the checks and picks the blit.
 */
#include "engine/pixel/SurfaceStretch.h"

#include "engine/graphics/ISurface.h"
#include "engine/pixel/BltStretch.h"
#include "engine/pixel/CBltFunctor.h"

namespace {

bool IsValid(const RECT& r)
{
    return r.right >= 0 && r.bottom >= 0 && r.left < r.right && r.top < r.bottom;
}

bool SameSize(const RECT& a, const RECT& b)
{
    // Widened to 64 bits because right - left can overflow 32 bits when left is far below zero.
    return static_cast<int64_t>(a.right) - a.left == static_cast<int64_t>(b.right) - b.left &&
        static_cast<int64_t>(a.bottom) - a.top == static_cast<int64_t>(b.bottom) - b.top;
}

RECT WholeOf(ISurface* surface)
{
    int32_t w = 0, h = 0;
    surface->GetSize(w, h);
    return RECT{0, 0, w, h};
}

} // namespace

void DrawStretchClip(ISurface* target, ISurface* source, RECT dstRect, RECT srcRect, RECT clipRect, int32_t alpha)
{
    if (!source || !IsValid(dstRect) || !IsValid(srcRect) || !IsValid(clipRect))
        return;
    if (SameSize(dstRect, srcRect))
        BltNormal(target, source, POINT{dstRect.left, dstRect.top}, srcRect, clipRect, alpha, 0);
    else if (source->m_SmoothStretch)
        BltStretchBilinear(target, source, dstRect, srcRect, clipRect, alpha, 0);
    else
        BltStretchNearest(target, source, dstRect, srcRect, clipRect, alpha, 0);
}

void DrawStretchRect(ISurface* target, ISurface* source, RECT dstRect, RECT srcRect, int32_t alpha)
{
    if (!source || !IsValid(dstRect) || !IsValid(srcRect))
        return;
    // An empty target gives the clip {0, 0, 0, 0}, which DrawStretchClip rejects because left is
    // not less than right.
    DrawStretchClip(target, source, dstRect, srcRect, WholeOf(target), alpha);
}

void DrawStretch(ISurface* target, ISurface* source, RECT dstRect, int32_t alpha)
{
    // The null test must come before WholeOf(source), which calls GetSize on it.
    if (!source || !IsValid(dstRect))
        return;
    DrawStretchClip(target, source, dstRect, WholeOf(source), WholeOf(target), alpha);
}
