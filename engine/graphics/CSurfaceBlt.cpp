/*
 * Draws a source picture onto this surface, plain or stretched, or asks for the rect of such a
 * draw. The shorter forms fill in the whole source, the whole of this surface as clip rect, or
 * both, and end in Blt, BltAtClip or their GetRect counterparts, which hand the work to a
 * CBltFunctor made for that one call. Equal source and destination sizes select a plain blit,
 * different ones a stretch. The Draw group takes an alpha in place of a mode and goes straight to
 * free pixel functions.
 */
#include "engine/graphics/CSurface.h"
#include "engine/pixel/CBltFunctor.h"
#include "engine/pixel/SurfaceDraw.h"
#include "engine/pixel/SurfaceStretch.h"

namespace {

// Refuses empty and reversed rects and those ending before 0, but lets a negative start through:
// {-5, 0, 10, 10} passes, {-10, 0, -1, 10} does not.
bool IsValid(const RECT& r)
{
    return r.right >= 0 && r.bottom >= 0 && r.left < r.right && r.top < r.bottom;
}

RECT WholeOf(ISurface* surface)
{
    // Both stay 0 if GetSize leaves them alone, giving an empty rect that IsValid refuses.
    int32_t w = 0, h = 0;
    surface->GetSize(w, h);
    return RECT{0, 0, w, h};
}

// Widths and heights in 64 bits: the twins take unchecked rects.
bool SameSize(const RECT& a, const RECT& b)
{
    // From -2000000000 to 2000000000 the width is 4000000000, more than int32_t holds, so each
    // subtraction is widened first.
    return int64_t{a.right} - a.left == int64_t{b.right} - b.left &&
        int64_t{a.bottom} - a.top == int64_t{b.bottom} - b.top;
}

} // namespace

void CSurface::Blt(int32_t mode, ISurface* source, const RECT& destRect, const RECT& sourceRect, const RECT& clipRect,
    int32_t param1, int32_t param2)
{
    if (!source || !IsValid(destRect) || !IsValid(sourceRect) || !IsValid(clipRect))
        return;
    CBltFunctor functor;
    // Only the top-left corner of destRect is passed on when the sizes match: {10, 20, 42, 52}
    // with a 32 by 32 source becomes a blit at (10, 20), while a right edge of 74 makes it a
    // stretch.
    if (SameSize(destRect, sourceRect))
        functor.DispatchBlt(
            mode, this, source, POINT{destRect.left, destRect.top}, sourceRect, clipRect, param1, param2);
    else
        functor.DispatchStretch(mode, this, source, destRect, sourceRect, clipRect, param1, param2);
}

void CSurface::BltRect(
    int32_t mode, ISurface* source, const RECT& destRect, const RECT& sourceRect, int32_t param1, int32_t param2)
{
    if (!source || !IsValid(destRect) || !IsValid(sourceRect))
        return;
    Blt(mode, source, destRect, sourceRect, WholeOf(this), param1, param2);
}

void CSurface::BltToRect(int32_t mode, ISurface* source, const RECT& destRect, int32_t param1, int32_t param2)
{
    // The null test has to come before WholeOf(source), which calls through the pointer.
    if (!source || !IsValid(destRect))
        return;
    Blt(mode, source, destRect, WholeOf(source), WholeOf(this), param1, param2);
}

void CSurface::BltAtClip(int32_t mode, ISurface* source, int32_t x, int32_t y, const RECT& sourceRect,
    const RECT& clipRect, int32_t param1, int32_t param2)
{
    // x and y are not checked and may be negative; with no destination size given there is nothing
    // to stretch to, so this is a plain blit.
    if (!source || !IsValid(sourceRect) || !IsValid(clipRect))
        return;
    CBltFunctor().DispatchBlt(mode, this, source, POINT{x, y}, sourceRect, clipRect, param1, param2);
}

void CSurface::BltAtRect(
    int32_t mode, ISurface* source, int32_t x, int32_t y, const RECT& sourceRect, int32_t param1, int32_t param2)
{
    if (!source || !IsValid(sourceRect))
        return;
    BltAtClip(mode, source, x, y, sourceRect, WholeOf(this), param1, param2);
}

void CSurface::BltAt(int32_t mode, ISurface* source, int32_t x, int32_t y, int32_t param1, int32_t param2)
{
    if (!source)
        return;
    BltAtClip(mode, source, x, y, WholeOf(source), WholeOf(this), param1, param2);
}

RECT CSurface::BltGetRect(int32_t mode, ISurface* source, const RECT& destRect, const RECT& sourceRect,
    const RECT& clipRect, int32_t param1, int32_t param2)
{
    if (!source)
        return RECT{0, 0, 0, 0};
    // The same size test as in Blt, so the rect is asked of the functor call that matches the one
    // drawing would use.
    if (SameSize(destRect, sourceRect))
        return CBltFunctor().GetBltRect(
            mode, this, source, POINT{destRect.left, destRect.top}, sourceRect, clipRect, param1, param2);
    return CBltFunctor().GetStretchRect(mode, this, source, destRect, sourceRect, clipRect, param1, param2);
}

RECT CSurface::BltRectGetRect(
    int32_t mode, ISurface* source, const RECT& destRect, const RECT& sourceRect, int32_t param1, int32_t param2)
{
    if (!source)
        return RECT{0, 0, 0, 0};
    return BltGetRect(mode, source, destRect, sourceRect, WholeOf(this), param1, param2);
}

RECT CSurface::BltToRectGetRect(int32_t mode, ISurface* source, const RECT& destRect, int32_t param1, int32_t param2)
{
    if (!source)
        return RECT{0, 0, 0, 0};
    return BltGetRect(mode, source, destRect, WholeOf(source), WholeOf(this), param1, param2);
}

RECT CSurface::BltAtClipGetRect(int32_t mode, ISurface* source, int32_t x, int32_t y, const RECT& sourceRect,
    const RECT& clipRect, int32_t param1, int32_t param2)
{
    if (!source)
        return RECT{0, 0, 0, 0};
    return CBltFunctor().GetBltRect(mode, this, source, POINT{x, y}, sourceRect, clipRect, param1, param2);
}

RECT CSurface::BltAtRectGetRect(
    int32_t mode, ISurface* source, int32_t x, int32_t y, const RECT& sourceRect, int32_t param1, int32_t param2)
{
    if (!source)
        return RECT{0, 0, 0, 0};
    return BltAtClipGetRect(mode, source, x, y, sourceRect, WholeOf(this), param1, param2);
}

RECT CSurface::BltAtGetRect(int32_t mode, ISurface* source, int32_t x, int32_t y, int32_t param1, int32_t param2)
{
    if (!source)
        return RECT{0, 0, 0, 0};
    return BltAtClipGetRect(mode, source, x, y, WholeOf(source), WholeOf(this), param1, param2);
}

void CSurface::Draw(ISurface* source, int32_t x, int32_t y, int32_t alpha)
{
    if (!source)
        return;
    BltNormal(this, source, POINT{x, y}, WholeOf(source), WholeOf(this), alpha, 0);
}

// The leading :: is needed in this group: inside a member the bare name finds the member itself,
// whose parameter list has no place for the target surface.
void CSurface::DrawRect(ISurface* source, int32_t x, int32_t y, const RECT& sourceRect, int32_t alpha)
{
    ::DrawRect(this, source, x, y, sourceRect, alpha);
}

void CSurface::DrawClip(
    ISurface* source, int32_t x, int32_t y, const RECT& sourceRect, const RECT& clipRect, int32_t alpha)
{
    ::DrawClip(this, source, x, y, sourceRect, clipRect, alpha);
}

void CSurface::DrawStretchClip(
    ISurface* source, const RECT& destRect, const RECT& sourceRect, const RECT& clipRect, int32_t alpha)
{
    ::DrawStretchClip(this, source, destRect, sourceRect, clipRect, alpha);
}

void CSurface::DrawStretchRect(ISurface* source, const RECT& destRect, const RECT& sourceRect, int32_t alpha)
{
    ::DrawStretchRect(this, source, destRect, sourceRect, alpha);
}

void CSurface::DrawStretch(ISurface* source, const RECT& destRect, int32_t alpha)
{
    ::DrawStretch(this, source, destRect, alpha);
}
