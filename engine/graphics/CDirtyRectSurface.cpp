/*
 * Wraps a surface's drawing operations so that each also notes the area it changed. Fills and
 * alpha copies run the base operation and then add their destination, while the blit hooks add the
 * area they are handed. Nothing here empties the list after construction, so it grows until its
 * owner clears it.
 */
#include "engine/graphics/CDirtyRectSurface.h"

CDirtyRectSurface::CDirtyRectSurface()
{
    m_DirtyRectList.Clear();
}

CDirtyRectSurface::~CDirtyRectSurface() = default;

bool CDirtyRectSurface::Create(int32_t width, int32_t height, int32_t bpp, bool needDC)
{
    if (!CSurface::Create(width, height, bpp, needDC))
        return false;
    // Reached only after success, so a failed Create leaves the clip as it was. Until the list is
    // next cleared, rectangles are still cut to the former clip, or to none on a new surface.
    m_DirtyRectList.SetClip(0, 0, width, height);
    return true;
}

bool CDirtyRectSurface::Load(const std::string& path, int32_t bpp, bool needDC)
{
    if (!CSurface::Load(path, bpp, needDC))
        return false;
    int32_t width = 0;
    int32_t height = 0;
    // The size is read back from the surface, as the caller passes none to Load.
    GetSize(width, height);
    m_DirtyRectList.SetClip(0, 0, width, height);
    return true;
}

void CDirtyRectSurface::FillAll(COLORREF color)
{
    CSurface::FillAll(color);
    int32_t width = 0;
    int32_t height = 0;
    GetSize(width, height);
    // With the surface's clip in force this covers the clip area, so the list becomes all dirty.
    m_DirtyRectList.AddXYWH(0, 0, width, height);
}

void CDirtyRectSurface::Fill(COLORREF color, const RECT& rect)
{
    CSurface::Fill(color, rect);
    m_DirtyRectList.AddRect(rect);
}

void CDirtyRectSurface::FillAlphaAll(uint8_t alpha)
{
    CSurface::FillAlphaAll(alpha);
    int32_t width = 0;
    int32_t height = 0;
    GetSize(width, height);
    m_DirtyRectList.AddXYWH(0, 0, width, height);
}

void CDirtyRectSurface::FillAlpha(uint8_t alpha, const RECT& rect)
{
    CSurface::FillAlpha(alpha, rect);
    m_DirtyRectList.AddRect(rect);
}

void CDirtyRectSurface::CopyAlpha(ISurface* source, const RECT& destRect, const RECT& sourceRect)
{
    CSurface::CopyAlpha(source, destRect, sourceRect);
    // The source is only read, so sourceRect is not recorded.
    m_DirtyRectList.AddRect(destRect);
}

void CDirtyRectSurface::OnStretchBlt(ISurface*, const RECT*, const RECT*, const RECT*, int32_t, int32_t, RECT touched)
{
    m_DirtyRectList.AddRect(touched);
}

void CDirtyRectSurface::OnBlt(ISurface*, const POINT*, const RECT*, const RECT*, int32_t, int32_t, RECT touched)
{
    m_DirtyRectList.AddRect(touched);
}

void CDirtyRectSurface::OnTransitionBlt(
    ISurface*, ISurface*, const POINT*, const POINT*, const POINT*, const SIZE*, const RECT*, int32_t, RECT touched)
{
    // Neither picture's position matters here, just the touched area of this surface.
    m_DirtyRectList.AddRect(touched);
}
