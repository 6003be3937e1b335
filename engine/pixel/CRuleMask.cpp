/*
 * Builds and holds the level maps that order a rule wipe. CreateFromSurface locks a picture, has
 * Convert extract the levels at the picture's depth into a new buffer, and installs buffer and
 * sizes only after the conversion has succeeded. The public converters run the same loop for one
 * fixed depth each. The two global masks are independent, each with its own softness.
 */
#include "engine/pixel/CRuleMask.h"

#include "engine/graphics/ISurface.h"
#include "engine/pixel/CSurfaceLockGuard.h"
#include "engine/pixel/PixelTraits.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <utility>

CRuleMask TransitionRuleMask;
CRuleMask BlitRuleMask;

void CRuleMask::Clear()
{
    m_Map.reset();
    m_Width = 0;
    m_Height = 0;
    m_Stride = 0;
}

void CRuleMask::SetSoftness(int softness)
{
    // The member is a byte: without the clamp 256 would wrap to 0 and turn the widest edge into a
    // hard one.
    m_Softness = static_cast<uint8_t>(std::clamp(softness, 0, 255));
}

void CRuleMask::SwapMap(CRuleMask& other) noexcept
{
    // Map, sizes and stride describe one buffer, so they have to move together.
    std::swap(m_Map, other.m_Map);
    std::swap(m_Width, other.m_Width);
    std::swap(m_Height, other.m_Height);
    std::swap(m_Stride, other.m_Stride);
}

void CRuleMask::GetSize(int* width, int* height) const
{
    if (width)
        *width = m_Width;
    if (height)
        *height = m_Height;
}

namespace {

// Walks the map and the picture of format T in step: level (x, y) is the
// blue component of pixel (x mod pictureWidth, y mod pictureHeight).
template <class T>
void Convert(uint8_t* map, const uint8_t* bits, int stride, int pitch, int width, int height, int pictureWidth,
    int pictureHeight)
{
    int sy = 0;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = bits + static_cast<ptrdiff_t>(pitch) * sy;
        uint8_t* out = map + static_cast<ptrdiff_t>(stride) * y;
        int sx = 0;
        for (int x = 0; x < width; ++x) {
            int c[3];
            T::Split(row + static_cast<ptrdiff_t>(sx) * T::kBytes, c);
            out[x] = static_cast<uint8_t>(c[0]);
            // Wrapping a counter stands in for the modulo: a picture 3 wide is read at columns 0,
            // 1, 2, 0, 1 for a map 5 wide. The picture's sizes must be above 0, or the counters
            // would never wrap.
            if (++sx == pictureWidth)
                sx = 0;
        }
        if (++sy == pictureHeight)
            sy = 0;
    }
}

} // namespace

// Blue lies in the same bits at 15 and 16 bits.
void CRuleMask::ConvertFrom16(uint8_t* map, const uint8_t* bits, int stride, int pitch, int width, int height,
    int pictureWidth, int pictureHeight)
{
    Convert<pixel::Pixel565>(map, bits, stride, pitch, width, height, pictureWidth, pictureHeight);
}

void CRuleMask::ConvertFrom24(uint8_t* map, const uint8_t* bits, int stride, int pitch, int width, int height,
    int pictureWidth, int pictureHeight)
{
    Convert<pixel::Pixel24>(map, bits, stride, pitch, width, height, pictureWidth, pictureHeight);
}

void CRuleMask::ConvertFrom32(uint8_t* map, const uint8_t* bits, int stride, int pitch, int width, int height,
    int pictureWidth, int pictureHeight)
{
    Convert<pixel::Pixel32>(map, bits, stride, pitch, width, height, pictureWidth, pictureHeight);
}

bool CRuleMask::CreateFromSurface(ISurface* surface, int width, int height)
{
    // Clearing before any check is what leaves the mask empty on every failing return.
    Clear();
    if (!surface || width < 0 || height < 0)
        return false;
    int32_t sw = 0, sh = 0;
    surface->GetSize(sw, sh);
    if (sw <= 0 || sh <= 0)
        return false;
    const int w = width ? width : sw;
    const int h = height ? height : sh;
    // A width of 101 gives a stride of 104. The sum is made in 64 bits because w + 3 could
    // overflow an int; a stride too large for int is then refused.
    const int64_t stride = (static_cast<int64_t>(w) + 3) & ~int64_t{3};
    if (stride > INT32_MAX)
        return false;
    // The buffer is not zeroed, so the bytes between width and stride stay unset.
    std::unique_ptr<uint8_t[]> map(new (std::nothrow) uint8_t[static_cast<size_t>(stride) * h]);
    if (!map)
        return false;

    CSurfaceLockGuard lock(surface);
    const uint8_t* bits = lock.IsLocked() ? surface->GetBits() : nullptr;
    if (!bits)
        return false;
    const int pitch = surface->GetPitch();
    const int s = static_cast<int>(stride);
    const bool known = pixel::WithPixelTraits(
        surface->GetBpp(), [&]<class T>() { Convert<T>(map.get(), bits, s, pitch, w, h, sw, sh); });
    if (!known)
        return false;
    // Nothing can fail from here on, so map and sizes change together.
    m_Map = std::move(map);
    m_Width = w;
    m_Height = h;
    m_Stride = s;
    return true;
}
