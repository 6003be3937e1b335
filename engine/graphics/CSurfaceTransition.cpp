#include "engine/graphics/CSurface.h"
#include "engine/pixel/CTransitionFunctor.h"

namespace {

bool IsValid(const RECT& r)
{
    return r.right >= 0 && r.bottom >= 0 && r.left < r.right && r.top < r.bottom;
}

RECT WholeOf(ISurface* surface)
{
    int32_t w = 0, h = 0;
    surface->GetSize(w, h);
    return RECT{0, 0, w, h};
}

} // namespace

void CSurface::BltTransition(int32_t kind, ISurface* oldPicture, ISurface* newPicture, int32_t destX, int32_t destY,
    int32_t oldX, int32_t oldY, int32_t newX, int32_t newY, int32_t width, int32_t height, const RECT& clipRect,
    int32_t progress)
{
    if (!oldPicture || !newPicture || !IsValid(clipRect) || width <= 0 || height <= 0)
        return;
    CTransitionFunctor().DispatchTransition(kind, this, oldPicture, newPicture, POINT{destX, destY}, POINT{oldX, oldY},
        POINT{newX, newY}, SIZE{width, height}, clipRect, progress);
}

void CSurface::BltTransitionClip(
    int32_t kind, ISurface* oldPicture, ISurface* newPicture, const RECT& clipRect, int32_t progress)
{
    if (!oldPicture || !newPicture || !IsValid(clipRect))
        return;
    const RECT whole = WholeOf(this);
    BltTransition(kind, oldPicture, newPicture, 0, 0, 0, 0, 0, 0, whole.right, whole.bottom, clipRect, progress);
}

void CSurface::BltTransitionAll(int32_t kind, ISurface* oldPicture, ISurface* newPicture, int32_t progress)
{
    if (!oldPicture || !newPicture)
        return;
    const RECT whole = WholeOf(this);
    BltTransition(kind, oldPicture, newPicture, 0, 0, 0, 0, 0, 0, whole.right, whole.bottom, whole, progress);
}

RECT CSurface::BltTransitionGetRect(int32_t kind, ISurface* oldPicture, ISurface* newPicture, int32_t destX,
    int32_t destY, int32_t oldX, int32_t oldY, int32_t newX, int32_t newY, int32_t width, int32_t height,
    const RECT& clipRect, int32_t progress)
{
    if (!oldPicture || !newPicture)
        return RECT{0, 0, 0, 0};
    return CTransitionFunctor().GetTransitionRect(kind, this, oldPicture, newPicture, POINT{destX, destY},
        POINT{oldX, oldY}, POINT{newX, newY}, SIZE{width, height}, clipRect, progress);
}

RECT CSurface::BltTransitionClipGetRect(
    int32_t kind, ISurface* oldPicture, ISurface* newPicture, const RECT& clipRect, int32_t progress)
{
    if (!oldPicture || !newPicture)
        return RECT{0, 0, 0, 0};
    const RECT whole = WholeOf(this);
    return BltTransitionGetRect(
        kind, oldPicture, newPicture, 0, 0, 0, 0, 0, 0, whole.right, whole.bottom, clipRect, progress);
}

RECT CSurface::BltTransitionAllGetRect(int32_t kind, ISurface* oldPicture, ISurface* newPicture, int32_t progress)
{
    if (!oldPicture || !newPicture)
        return RECT{0, 0, 0, 0};
    const RECT whole = WholeOf(this);
    return BltTransitionGetRect(
        kind, oldPicture, newPicture, 0, 0, 0, 0, 0, 0, whole.right, whole.bottom, whole, progress);
}
