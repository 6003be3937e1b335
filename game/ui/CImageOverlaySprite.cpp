/*
 * Draws a plain image sprite, or, while linked, a fade from the linked sprite's look to this
 * sprite's whole image. The caller makes the two work pictures with CreateBuffers and sets sprite
 * and progress with Link; Draw then leaves the mixing to overlay_fade. A new image, a Release or
 * an Unlink returns it to plain drawing.
 */
#include "game/ui/CImageOverlaySprite.h"

#include "game/ui/OverlayFade.h"

CImageOverlaySprite::CImageOverlaySprite() = default;

CImageOverlaySprite::~CImageOverlaySprite()
{
    CImageOverlaySprite::Release();
}

void CImageOverlaySprite::Draw(CSurface* target, RECT rect)
{
    if (!m_LinkedOn) {
        CImageSprite::Draw(target, rect);
        return;
    }
    // Linked but without a sprite, it draws nothing at all, not even its own image.
    if (!target || !target->IsCreated() || !m_Linked)
        return;
    overlay_fade::Draw(*target, rect, *this, *m_Linked, m_From, m_To, m_Progress);
}

bool CImageOverlaySprite::SetSurface(CSurface* surface)
{
    // The link and the work pictures go before the base takes the new image, so no fade continues
    // across the change.
    CImageOverlaySprite::Release();
    return CImageSprite::SetSurface(surface);
}

bool CImageOverlaySprite::Create(int32_t width, int32_t height, int32_t bpp, bool needDC)
{
    CImageOverlaySprite::Release();
    return CImageSprite::Create(width, height, bpp, needDC);
}

bool CImageOverlaySprite::Load(const std::string& path, int32_t bpp, bool needDC)
{
    CImageOverlaySprite::Release();
    return CImageSprite::Load(path, bpp, needDC);
}

void CImageOverlaySprite::Release()
{
    Unlink();
    // Needed besides Unlink, which does nothing when no link is set and so would leave unlinked
    // work pictures behind.
    m_From.Release();
    m_To.Release();
    CImageSprite::Release();
}

bool CImageOverlaySprite::CreateBuffers(int32_t extraWidth, int32_t extraHeight)
{
    return overlay_fade::MakePictures(m_From, m_To, m_DestRect.right - m_DestRect.left + extraWidth,
        m_DestRect.bottom - m_DestRect.top + extraHeight, 0);
}

void CImageOverlaySprite::Link(CImageSprite* sprite, int32_t progress)
{
    // Marked dirty before and after the change, so the old look and the new one are both covered.
    MarkDirty();
    // A borrowed pointer: the sprite has to outlive the link.
    m_Linked = sprite;
    m_LinkedOn = true;
    m_Progress = progress;
    MarkDirty();
}

void CImageOverlaySprite::Unlink()
{
    if (!m_LinkedOn)
        return;
    MarkDirty();
    m_LinkedOn = false;
    m_Progress = 0;
    m_Linked = nullptr;
    m_From.Release();
    m_To.Release();
    MarkDirty();
}

bool CImageOverlaySprite::IsLinked()
{
    return m_LinkedOn;
}

bool CImageOverlaySprite::HasBuffers()
{
    return m_From.IsCreated() && m_To.IsCreated();
}
