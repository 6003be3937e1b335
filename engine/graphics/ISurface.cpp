#include "engine/graphics/ISurface.h"

#include "engine/pixel/BltClip.h"
#include "engine/pixel/CSurfaceLockGuard.h"
#include "engine/pixel/TransitionClip.h"

#include <cstring>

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
    CSurfaceLockGuard lock(this);
    uint8_t* bits = GetBits();
    if (!bits)
        return;
    uint32_t b = value & 0xFF;
    uint32_t g = (value >> 8) & 0xFF;
    uint32_t r = (value >> 16) & 0xFF;
    uint8_t* row = bits + static_cast<intptr_t>(y) * GetPitch();
    switch (GetBpp()) {
    case 15: {
        uint16_t w = static_cast<uint16_t>(((r & 0xF8) << 7) | ((g & 0xF8) << 2) | (b >> 3));
        std::memcpy(row + x * 2, &w, 2);
        break;
    }
    case 16: {
        uint16_t w = static_cast<uint16_t>(((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3));
        std::memcpy(row + x * 2, &w, 2);
        break;
    }
    case 24:
        row[x * 3] = static_cast<uint8_t>(b);
        row[x * 3 + 1] = static_cast<uint8_t>(g);
        row[x * 3 + 2] = static_cast<uint8_t>(r);
        break;
    case 32:
        std::memcpy(row + x * 4, &value, 4);
        break;
    default:
        break;
    }
}

uint32_t ISurface::GetPixel(int32_t x, int32_t y)
{
    if (!IsCreated() || !IsInside(*this, x, y))
        return 0;
    CSurfaceLockGuard lock(this);
    uint8_t* bits = GetBits();
    if (!bits)
        return 0;
    uint8_t* row = bits + static_cast<intptr_t>(y) * GetPitch();
    uint16_t w = 0;
    uint32_t b = 0;
    uint32_t g = 0;
    uint32_t r = 0;
    switch (GetBpp()) {
    case 15:
        std::memcpy(&w, row + x * 2, 2);
        b = (w << 3) & 0xFF;
        g = (w >> 2) & 0xF8;
        r = (w >> 7) & 0xF8;
        return r << 16 | g << 8 | b;
    case 16:
        std::memcpy(&w, row + x * 2, 2);
        b = (w << 3) & 0xFF;
        g = (w >> 3) & 0xFC;
        r = (w >> 8) & 0xF8;
        return r << 16 | g << 8 | b;
    case 24:
        return row[x * 3] | row[x * 3 + 1] << 8 | uint32_t(row[x * 3 + 2]) << 16;
    case 32: {
        uint32_t v = 0;
        std::memcpy(&v, row + x * 4, 4);
        return v;
    }
    default:
        return 0;
    }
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
    uint8_t* plane = GetAlphaBits();
    return plane ? plane[static_cast<intptr_t>(y) * GetAlphaPitch() + x] : 0;
}

void ISurface::OnStretchBlt(ISurface*, const RECT*, const RECT*, const RECT*, int32_t, int32_t, RECT)
{
}

void ISurface::OnBlt(ISurface*, const POINT*, const RECT*, const RECT*, int32_t, int32_t, RECT)
{
}

void ISurface::OnTransitionBlt(ISurface*, ISurface*, const POINT*, const POINT*, const POINT*, const SIZE*,
    const RECT*, int32_t, RECT)
{
}

RECT ISurface::CalcBltRectOfThis(ISurface* source, const POINT& destPoint, const RECT& sourceRect,
    const RECT& clipRect, int32_t param1, int32_t param2)
{
    return CalcBltRect(this, source, destPoint, sourceRect, clipRect, param1, param2);
}

RECT ISurface::CalcTransitionRectOfThis(ISurface* oldPicture, ISurface* newPicture, const POINT& destPoint,
    const POINT& oldPoint, const POINT& newPoint, const SIZE& size, const RECT& clipRect)
{
    return CalcTransitionRect(this, oldPicture, newPicture, destPoint, oldPoint, newPoint, size, clipRect);
}
