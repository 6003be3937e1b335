/*
 * Copies a source rectangle out of a surface whose pixel address equals the destination's, with
 * both surfaces locked while their pixels are read. Every check that fails returns before m_Held
 * is set, so Get hands out complete copies only.
 */
#include "engine/pixel/HeldSource.h"

#include "engine/graphics/ISurface.h"
#include "engine/pixel/CSurfaceLockGuard.h"
#include "engine/pixel/PixelTraits.h"

#include <algorithm>
#include <cstddef>

bool CHeldSourceCopy::Hold(ISurface* dest, ISurface* src, const RECT& srcRect, const RECT& written)
{
    // Cleared first, so an early return also withdraws a copy held by an earlier call.
    m_Held = false;
    if (!dest || !src)
        return false;
    CSurfaceLockGuard destLock(dest);
    if (!destLock.IsLocked())
        return false;
    CSurfaceLockGuard srcLock(src);
    if (!srcLock.IsLocked())
        return false;
    const uint8_t* bits = src->GetBits();
    if (!bits || bits != dest->GetBits())
        return false;
    const int bytes = pixel::BytesPerPixel(src->GetBpp());
    if (bytes == 0)
        return false;
    int32_t w = 0, h = 0;
    src->GetSize(w, h);
    // Columns -5 to 20 of a source 16 wide become 0 to 16, so held pixels are addressed from this
    // rect, not from srcRect.
    const RECT rect{
        std::max(srcRect.left, 0), std::max(srcRect.top, 0), std::min(srcRect.right, w), std::min(srcRect.bottom, h)};
    if (!pixel::Overlaps(rect, written))
        return false;

    const int32_t width = rect.right - rect.left;
    const int32_t height = rect.bottom - rect.top;
    const int32_t pitch = src->GetPitch();
    const uint8_t* first =
        bits + static_cast<std::ptrdiff_t>(rect.top) * pitch + static_cast<std::ptrdiff_t>(rect.left) * bytes;
    // Braced initialisers run left to right, so Pitch is read after Take; the null alpha drops any
    // plane from an earlier call.
    m_Source = HeldSource{rect, m_Pixels.Take(first, pitch, width * bytes, height), m_Pixels.Pitch(), nullptr, 0};
    const uint8_t* plane = (src->GetBlitType() & 3) == 2 ? src->GetAlphaBits() : nullptr;
    if (plane) {
        const int32_t planePitch = src->GetAlphaPitch();
        m_Source.alpha = m_Plane.Take(
            plane + static_cast<std::ptrdiff_t>(rect.top) * planePitch + rect.left, planePitch, width, height);
        m_Source.alphaPitch = m_Plane.Pitch();
    }
    m_Held = true;
    return true;
}
