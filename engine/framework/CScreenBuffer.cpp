/*
 * Keeps an off-screen image of the window's client area and copies parts of it to the window. The
 * present methods all end in PresentToDC, which makes the checks and does the copy; after its
 * kPresentRedraw, Restore makes a buffer that fits again. These methods call one another with
 * m_Lock held, so that lock has to be re-entrant.
 */
#include "engine/framework/CScreenBuffer.h"

#include "engine/framework/CAppManager.h"
#include "engine/graphics/CSurfaceRegistry.h"
#include "engine/platform/Gdi.h"
#include "engine/platform/Window.h"

int32_t GetDesktopBpp()
{
    return platform::GetDesktopDepth();
}

CScreenBuffer::CScreenBuffer() : m_hWnd(CAppManager::GetHWnd())
{
    _CreateSurface();
    CAppManager::SetScreen(this);
}

CScreenBuffer::~CScreenBuffer()
{
    // Unregistered first, so that the application no longer finds this screen once its surface is
    // gone.
    CAppManager::RemoveScreen(this);
    m_Surface.Release();
}

void CScreenBuffer::_CreateSurface()
{
    m_Surface.Release();
    int32_t l = 0, t = 0, r = 0, b = 0;
    platform::GetClientRect(m_hWnd, &l, &t, &r, &b);
    m_Surface.SetUseDirectDraw(false);
    m_Surface.SetOwner(m_hWnd);
    m_Surface.Create(r - l, b - t, 0, true);
    m_Surface.SetColorKeyEnable(false);
    m_Surface.SetAlphaEnable(false);
}

RECT CScreenBuffer::WholeSurface()
{
    int32_t w = 0, h = 0;
    m_Surface.GetSize(w, h);
    return RECT{0, 0, w, h};
}

int32_t CScreenBuffer::PresentRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    CCriticalLock lock(m_Lock);
    HDC hdc = platform::GetDC(m_hWnd);
    // A null hdc is still passed on, so a depth mismatch or a released buffer is reported ahead of
    // the missing context.
    int32_t result = PresentToDC(hdc, RECT{left, top, right, bottom});
    if (hdc)
        platform::ReleaseDC(m_hWnd, hdc);
    return result;
}

int32_t CScreenBuffer::PresentAll()
{
    CCriticalLock lock(m_Lock);
    RECT r = WholeSurface();
    return PresentRect(r.left, r.top, r.right, r.bottom);
}

int32_t CScreenBuffer::PresentToDC(HDC hdc, RECT rect)
{
    CCriticalLock lock(m_Lock);
    int32_t bpp = m_Surface.GetBpp();
    // A 15-bit buffer passes on a 16-bit desktop; a 16-bit buffer on a 32-bit desktop gives
    // kPresentRedraw.
    if ((bpp == 15 ? 16 : bpp) != GetDesktopBpp())
        return kPresentRedraw;
    if (!m_Surface.IsCreated())
        return kPresentRedraw;
    HDC source = m_Surface.GetDC();
    if (!source)
        return kPresentFailed;
    bool copied = hdc &&
        platform::BitBlt(hdc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, source, rect.left,
            rect.top, SRCCOPY);
    m_Surface.ReleaseDC();
    return copied ? kPresentCopied : kPresentFailed;
}

int32_t CScreenBuffer::PresentAllToDC(HDC hdc)
{
    CCriticalLock lock(m_Lock);
    return PresentToDC(hdc, WholeSurface());
}

bool CScreenBuffer::Restore()
{
    CCriticalLock lock(m_Lock);
    m_Surface.Release();
    CSurfaceRegistry::RestoreAll(m_hWnd);
    _CreateSurface();
    // While this is false, PresentToDC keeps returning kPresentRedraw, until a later Restore
    // succeeds.
    return m_Surface.IsCreated();
}

void CScreenBuffer::ReleaseSurface()
{
    CCriticalLock lock(m_Lock);
    m_Surface.Release();
}
