/*
 * Keeps a surface's pixels in a GDI DIB section and manages the bitmap, its device context and the
 * lock state. Create describes the pixel format to GDI and takes over the returned bits pointer,
 * and Release undoes this in a fixed order. GDI may batch its drawing, so the methods flush
 * wherever access passes between GDI and direct writes to the bits.
 */
#include "engine/graphics/CDIBSurface.h"

#include "engine/graphics/CSurfaceRegistry.h"
#include "engine/pixel/PixelTraits.h"
#include "engine/platform/Gdi.h"

CDIBSurface::~CDIBSurface()
{
    CDIBSurface::Release();
}

bool CDIBSurface::Create(int32_t width, int32_t height, int32_t bpp, bool)
{
    if (bpp == 0)
        bpp = platform::GetDesktopDepth();
    // The old surface goes before the new size is checked, so a refused size also leaves the
    // surface released.
    Release();
    const int64_t pitch = ComputePitch(width, bpp);
    if (pitch < 0 || width <= 0 || height <= 0)
        return false;
    platform::BitmapInfo info{};
    info.size = 40;
    info.width = width;
    // A negative height asks GDI for a top-down bitmap, with the first row at the start of the
    // bits.
    info.height = -height;
    info.planes = 1;
    // GDI has no 15-bit count: such pixels are declared as 16 bits, and the masks tell the two
    // layouts apart.
    info.bitCount = static_cast<uint16_t>(bpp == 15 ? 16 : bpp);
    info.compression = bpp == 24 ? platform::kBiRgb : platform::kBiBitFields;
    info.sizeImage = static_cast<uint32_t>(uint64_t(pitch) * uint64_t(height));
    // Red, green, blue, as the bitfields compression takes them.
    pixel::WithPixelTraits(bpp, [&]<class T>() {
        if constexpr (T::kBpp != 24) {
            info.masks[0] = T::kFields[2].PlacedMask();
            info.masks[1] = T::kFields[1].PlacedMask();
            info.masks[2] = T::kFields[0].PlacedMask();
        }
    });
    void* bits = nullptr;
    m_Bitmap = platform::CreateDIBSection(info, &bits);
    if (!m_Bitmap) {
        Release();
        return false;
    }
    m_Bits = static_cast<uint8_t*>(bits);
    m_Bpp = bpp;
    m_Width = width;
    m_Height = height;
    m_Pitch = static_cast<int32_t>(pitch);
    FinishCreate();
    return true;
}

bool CDIBSurface::Load(const std::string& path, int32_t bpp, bool needDC)
{
    if (!CMemorySurface::Load(path, bpp, needDC))
        return false;
    platform::GdiFlush();
    return true;
}

void CDIBSurface::Release()
{
    CSurfaceRegistry::Unregister(this);
    // Unlock and ReleaseDC come before DeleteObject: a bitmap still selected into a device context
    // cannot be deleted, and ReleaseDC does nothing once m_Bitmap is null.
    Unlock();
    ReleaseDC();
    if (m_Bitmap)
        platform::DeleteObject(m_Bitmap);
    m_Bitmap = nullptr;
    // The bits belong to the DIB section and went with it, so the pointer is just cleared.
    m_Bits = nullptr;
    FreeAlphaPlane();
    ResetFields();
    m_PreviousObject = nullptr;
    m_Locked = false;
    m_DC = nullptr;
}

HDC CDIBSurface::GetDC()
{
    if (!IsCreated())
        return nullptr;
    ReleaseDC();
    platform::GdiFlush();
    HDC dc = platform::CreateCompatibleDC(nullptr);
    if (!dc)
        return nullptr;
    // The context's own bitmap is kept because ReleaseDC has to select it back before deleting the
    // context.
    m_PreviousObject = platform::SelectObject(dc, m_Bitmap);
    m_DC = dc;
    return dc;
}

void CDIBSurface::ReleaseDC()
{
    if (!IsCreated() || !m_DC)
        return;
    platform::SelectObject(m_DC, m_PreviousObject);
    platform::DeleteDC(m_DC);
    platform::GdiFlush();
    m_DC = nullptr;
    m_PreviousObject = nullptr;
}

bool CDIBSurface::Lock()
{
    if (!IsCreated())
        return false;
    if (!m_Locked)
        platform::GdiFlush();
    m_Locked = true;
    return true;
}

void CDIBSurface::Unlock()
{
    if (m_Locked)
        platform::GdiFlush();
    m_Locked = false;
}

void CDIBSurface::UpdateBlitType()
{
    CMemorySurface::UpdateBlitType();
    // A negative type stays as it is; the others move up into this class's range, 0 to 16 and 14
    // to 30.
    if (m_BlitType >= 0)
        m_BlitType += 16;
}
