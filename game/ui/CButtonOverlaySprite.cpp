/*
 * Draws a button's cell sprite plainly, or, once linked to another sprite, as a fade from that
 * sprite's look to its own cell. Link stores the sprite and the progress, and Draw passes them
 * with two work pictures to overlay_fade. CreateBuffers has to be called for the work pictures, as
 * Link does not make them. Changing or releasing the image breaks the link.
 */
#include "game/ui/CButtonOverlaySprite.h"

#include "game/ui/OverlayFade.h"

CButtonOverlaySprite::CButtonOverlaySprite() = default;

CButtonOverlaySprite::~CButtonOverlaySprite()
{
    CButtonOverlaySprite::Release();
}

void CButtonOverlaySprite::Draw(CSurface* target, RECT rect)
{
    if (!m_LinkedOn) {
        CCellSprite::Draw(target, rect);
        return;
    }
    // A link to a null sprite draws nothing; it does not fall back to the plain cell.
    if (!target || !target->IsCreated() || !m_Linked)
        return;
    overlay_fade::Draw(*target, rect, *this, *m_Linked, m_From, m_To, m_Progress);
}

bool CButtonOverlaySprite::SetSurface(CSurface* surface)
{
    CButtonOverlaySprite::Release();
    return CCellSprite::SetSurface(surface);
}

bool CButtonOverlaySprite::Create(int32_t width, int32_t height, int32_t bpp, bool needDC)
{
    CButtonOverlaySprite::Release();
    return CCellSprite::Create(width, height, bpp, needDC);
}

bool CButtonOverlaySprite::Load(const std::string& path, int32_t bpp, bool needDC)
{
    CButtonOverlaySprite::Release();
    return CCellSprite::Load(path, bpp, needDC);
}

void CButtonOverlaySprite::Release()
{
    // Unlink returns early without a link, so pictures made by CreateBuffers before any Link are
    // freed by the calls below.
    Unlink();
    m_From.Release();
    m_To.Release();
    CCellSprite::Release();
}

bool CButtonOverlaySprite::CreateBuffers(int32_t extraWidth, int32_t extraHeight)
{
    // The extra size is added to the destination's: a rectangle from 100 to 180 with extraWidth 1
    // asks for pictures 81 wide.
    return overlay_fade::MakePictures(m_From, m_To, m_DestRect.right - m_DestRect.left + extraWidth,
        m_DestRect.bottom - m_DestRect.top + extraHeight, 0);
}

void CButtonOverlaySprite::Link(CImageSprite* sprite, int32_t progress)
{
    MarkDirty();
    // The sprite is borrowed and must stay alive until Unlink. A second Link replaces sprite and
    // progress but keeps the work pictures.
    m_Linked = sprite;
    m_LinkedOn = true;
    m_Progress = progress;
    MarkDirty();
}

void CButtonOverlaySprite::Unlink()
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

bool CButtonOverlaySprite::IsLinked()
{
    return m_LinkedOn;
}

bool CButtonOverlaySprite::HasBuffers()
{
    return m_From.IsCreated() && m_To.IsCreated();
}
