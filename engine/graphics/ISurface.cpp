/*
 * Pixel and alpha access shared by the surface kinds, built on their virtual size, lock and
 * address calls. Each accessor checks creation and bounds first, then forms a row address from the
 * pitch. The blit hooks are empty so that a surface overrides just those it needs, and the
 * rectangle helpers pass this surface as the destination.
 */
#include "engine/graphics/ISurface.h"

#include "engine/pixel/BltClip.h"
#include "engine/pixel/CSurfaceLockGuard.h"
#include "engine/pixel/PixelTraits.h"
#include "engine/pixel/TransitionClip.h"

namespace {

bool IsInside(ISurface& surface, int32_t x, int32_t y)
{
    int32_t width = 0;
    int32_t height = 0;
    surface.GetSize(width, height);
    return x >= 0 && y >= 0 && x < width && y < height;
}

} // namespace

void ISurface::SetPixel(int32_t x, int32_t y, uint32_t value)
{
    if (!IsCreated() || !IsInside(*this, x, y))
        return;
    // The guard holds the lock for the rest of the scope, so the early return below gives it up
    // too.
    CSurfaceLockGuard lock(this);
    uint8_t* bits = GetBits();
    if (!bits)
        return;
    // Widened before the multiplication so that a large row offset is computed at pointer width,
    // not in 32 bits.
    uint8_t* row = bits + static_cast<intptr_t>(y) * GetPitch();
    pixel::WithPixelTraits(GetBpp(), [&]<class T>() { T::Store(row + x * T::kBytes, T::Pack(value)); });
}

uint32_t ISurface::GetPixel(int32_t x, int32_t y)
{
    if (!IsCreated() || !IsInside(*this, x, y))
        return 0;
    CSurfaceLockGuard lock(this);
    uint8_t* bits = GetBits();
    if (!bits)
        return 0;
    const uint8_t* row = bits + static_cast<intptr_t>(y) * GetPitch();
    uint32_t value = 0;
    // Value 0x00FF8040 stored at 16 bits reads back as 0x00F88040, since red keeps only its top
    // five bits.
    pixel::WithPixelTraits(GetBpp(), [&]<class T>() { value = T::Unpack(T::Load(row + x * T::kBytes)); });
    return value;
}

void ISurface::SetAlpha(int32_t x, int32_t y, uint8_t alpha)
{
    if (!IsCreated() || !IsInside(*this, x, y))
        return;
    uint8_t* plane = GetAlphaBits();
    if (plane)
        plane[static_cast<intptr_t>(y) * GetAlphaPitch() + x] = alpha;
}

uint8_t ISurface::GetAlpha(int32_t x, int32_t y)
{
    if (!IsCreated() || !IsInside(*this, x, y))
        return 0;
    // The plane holds one byte per pixel, so with a pitch of 16 the pixel (3, 2) is byte 35.
    uint8_t* plane = GetAlphaBits();
    return plane ? plane[static_cast<intptr_t>(y) * GetAlphaPitch() + x] : 0;
}

void ISurface::OnStretchBlt(ISurface*, const RECT*, const RECT*, const RECT*, int32_t, int32_t, RECT)
{
}

void ISurface::OnBlt(ISurface*, const POINT*, const RECT*, const RECT*, int32_t, int32_t, RECT)
{
}

void ISurface::OnTransitionBlt(
    ISurface*, ISurface*, const POINT*, const POINT*, const POINT*, const SIZE*, const RECT*, int32_t, RECT)
{
}

RECT ISurface::CalcBltRectOfThis(ISurface* source, const POINT& destPoint, const RECT& sourceRect, const RECT& clipRect,
    int32_t param1, int32_t param2)
{
    return CalcBltRect(this, source, destPoint, sourceRect, clipRect, param1, param2);
}

RECT ISurface::CalcTransitionRectOfThis(ISurface* oldPicture, ISurface* newPicture, const POINT& destPoint,
    const POINT& oldPoint, const POINT& newPoint, const SIZE& size, const RECT& clipRect)
{
    return CalcTransitionRect(this, oldPicture, newPicture, destPoint, oldPoint, newPoint, size, clipRect);
}
