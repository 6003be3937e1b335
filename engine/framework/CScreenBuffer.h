#pragma once

#include "engine/framework/IScreenBuffer.h"
#include "engine/graphics/CDirtyRectSurface.h"
#include "engine/system/CCriticalSection.h"

// The back buffer of the calling thread's application window: a DIB
// surface at the client size and the desktop's depth, registered as the
// application's screen.
class CScreenBuffer : public IScreenBuffer {
public:
    CScreenBuffer();
    CScreenBuffer(const CScreenBuffer&) = delete;
    CScreenBuffer& operator=(const CScreenBuffer&) = delete;
    ~CScreenBuffer() override;

    int32_t PresentRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    int32_t PresentAll() override;
    // 1 copied; 0 no device context or the copy failed; -1 the desktop's
    // depth is not the buffer's (15 counts as 16) or the buffer is gone.
    int32_t PresentToDC(HDC hdc, RECT rect) override;
    int32_t PresentAllToDC(HDC hdc) override;
    // Restores the window's registered surfaces and makes the buffer again
    // at the present client size and depth.
    bool Restore() override;
    CDirtyRectSurface* GetSurface() override { return &m_Surface; }
    CDirtyRectList* GetDirtyRectList() override { return &m_Surface.m_DirtyRectList; }

    void ReleaseSurface();

private:
    void _CreateSurface();
    RECT WholeSurface();

    HWND m_hWnd;
    CDirtyRectSurface m_Surface;
    // Lock order: this one, then the surface registry's (Restore), then the
    // application registry's (surfaces look their window up), then a
    // listener chain's.
    CCriticalSection m_Lock;
};

// The desktop's colour depth.
int32_t GetDesktopBpp();
