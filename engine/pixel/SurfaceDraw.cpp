/*
 * Front-ends for the opacity blit that test their arguments first and draw nothing when a test
 * fails. DrawRect goes through DrawRectFrom with no held copy, and BltNormalFrom then chooses
 * between plain BltNormal and a blend that reads its pixels from the held copy.
 */
#include "engine/pixel/SurfaceDraw.h"

#include "engine/graphics/ISurface.h"
#include "engine/pixel/BlendKernels.h"
#include "engine/pixel/BltClip.h"
#include "engine/pixel/CBltFunctor.h"

namespace {

bool IsValid(const RECT& r)
{
    // A negative left or top is accepted: {-5, 0, 10, 10} passes, while {-20, 0, -5, 10} fails on
    // right.
    return r.right >= 0 && r.bottom >= 0 && r.left < r.right && r.top < r.bottom;
}

RECT WholeOf(ISurface* surface)
{
    int32_t w = 0, h = 0;
    surface->GetSize(w, h);
    return RECT{0, 0, w, h};
}

} // namespace

void DrawClip(
    ISurface* target, ISurface* source, int32_t x, int32_t y, const RECT& srcRect, const RECT& clipRect, int32_t alpha)
{
    if (!source || !IsValid(srcRect) || !IsValid(clipRect))
        return;
    BltNormal(target, source, POINT{x, y}, srcRect, clipRect, alpha, 0);
}

void DrawRect(ISurface* target, ISurface* source, int32_t x, int32_t y, const RECT& srcRect, int32_t alpha)
{
    DrawRectFrom(nullptr, target, source, x, y, srcRect, alpha);
}

void BltNormalFrom(const HeldSource* held, ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect,
    const RECT& clipRect, int32_t opacity, int32_t param2)
{
    if (!held) {
        BltNormal(dest, src, dstPt, srcRect, clipRect, opacity, param2);
        return;
    }
    DispatchBlendKernelFrom(*held, dest, src, dstPt, srcRect, clipRect, opacity, param2);
    // src is still the surface reported, although the pixels came from held, so the hook gets the
    // caller's own arguments.
    if (dest)
        dest->OnBlt(src, &dstPt, &srcRect, &clipRect, opacity, param2,
            CalcBltRect(dest, src, dstPt, srcRect, clipRect, opacity, param2));
}

void DrawRectFrom(const HeldSource* held, ISurface* target, ISurface* source, int32_t x, int32_t y, const RECT& srcRect,
    int32_t alpha)
{
    if (!source || !IsValid(srcRect))
        return;
    // GetSize is called on target here, so target must not be null.
    const RECT whole = WholeOf(target);
    if (!IsValid(whole))
        return;
    BltNormalFrom(held, target, source, POINT{x, y}, srcRect, whole, alpha, 0);
}
