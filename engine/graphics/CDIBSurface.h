#pragma once

#include "engine/graphics/CMemorySurface.h"

// A memory surface whose pixels live in a top-down DIB section, so that GDI
// can draw into them through a device context while the pixel pipeline
// addresses the same bytes. Lock, Unlock, GetDC and ReleaseDC flush GDI so
// that both sides see each other's writes. Blit types 16-30.
class CDIBSurface : public CMemorySurface {
public:
    CDIBSurface() = default;
    ~CDIBSurface() override;

    // False, with the surface released, when the DIB section cannot be made.
    bool Create(int32_t width, int32_t height, int32_t bpp, bool needDC) override;
    bool Load(const std::string& path, int32_t bpp, bool needDC) override;
    void Release() override;
    bool IsCreated() override { return m_Bitmap != nullptr; }
    HBITMAP GetBitmap() override { return m_Bitmap; }
    // A new memory device context with the DIB section selected; one that is
    // still out is deleted first. Kept until ReleaseDC or Release.
    HDC GetDC() override;
    void ReleaseDC() override;
    // Not counted: one Unlock ends any number of Locks.
    bool Lock() override;
    void Unlock() override;
    void UpdateBlitType() override;

    bool IsLocked() const { return m_Locked; }

private:
    HBITMAP m_Bitmap = nullptr;
    HBITMAP m_PreviousObject = nullptr;
    bool m_Locked = false;
    HDC m_DC = nullptr;
};
