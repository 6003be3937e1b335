/*
 * Implements the fading overlay once for two kinds of base sprite. Unlinked, it behaves as its
 * base; linked, Draw hands both sprites, the two work pictures and the progress to overlay_fade.
 * Release is the common way back: the destructor and the calls that replace the image all go
 * through it.
 */
#include "game/ui/COverlaySprite.h"

#include "engine/graphics/CCellSprite.h"
#include "engine/graphics/CImageSprite.h"
#include "game/ui/OverlayFade.h"

template <class Base>
COverlaySprite<Base>::~COverlaySprite()
{
    // Named with its class because a destructor never reaches an override in a derived class.
    COverlaySprite::Release();
}

template <class Base>
void COverlaySprite<Base>::Draw(CSurface* target, RECT rect)
{
    if (!m_LinkedOn) {
        Base::Draw(target, rect);
        return;
    }
    if (!target || !target->IsCreated() || !m_Linked)
        return;
    overlay_fade::Draw(*target, rect, *this, *m_Linked, m_From, m_To, m_Progress);
}

template <class Base>
bool COverlaySprite<Base>::SetSurface(CSurface* surface)
{
    COverlaySprite::Release();
    return Base::SetSurface(surface);
}

template <class Base>
bool COverlaySprite<Base>::Create(int32_t width, int32_t height, int32_t bpp, bool needDC)
{
    COverlaySprite::Release();
    return Base::Create(width, height, bpp, needDC);
}

template <class Base>
bool COverlaySprite<Base>::Load(const std::string& path, int32_t bpp, bool needDC)
{
    COverlaySprite::Release();
    return Base::Load(path, bpp, needDC);
}

template <class Base>
void COverlaySprite<Base>::Release()
{
    // Unlink comes first, while the image is still there; the pictures are then released again for
    // the case where no link was set.
    Unlink();
    m_From.Release();
    m_To.Release();
    Base::Release();
}

template <class Base>
bool COverlaySprite<Base>::CreateBuffers(int32_t extraWidth, int32_t extraHeight)
{
    // The base is a template parameter, so its members are found only through this->.
    const RECT& dest = this->m_DestRect;
    return overlay_fade::MakePictures(
        m_From, m_To, dest.right - dest.left + extraWidth, dest.bottom - dest.top + extraHeight, 0);
}

template <class Base>
void COverlaySprite<Base>::Link(CImageSprite* sprite, int32_t progress)
{
    this->MarkDirty();
    m_Linked = sprite;
    m_LinkedOn = true;
    // Progress has no setter here: a caller moves the fade on by linking again, which keeps the
    // work pictures.
    m_Progress = progress;
    this->MarkDirty();
}

template <class Base>
void COverlaySprite<Base>::Unlink()
{
    // Without a link nothing is marked dirty, so repeated calls cause no redraw.
    if (!m_LinkedOn)
        return;
    this->MarkDirty();
    m_LinkedOn = false;
    m_Progress = 0;
    m_Linked = nullptr;
    m_From.Release();
    m_To.Release();
    this->MarkDirty();
}

template <class Base>
bool COverlaySprite<Base>::IsLinked()
{
    return m_LinkedOn;
}

template <class Base>
bool COverlaySprite<Base>::HasBuffers()
{
    return m_From.IsCreated() && m_To.IsCreated();
}

// The member bodies are in this source file, so each base in use needs its instantiation here;
// another base would fail to link without its own line.
template class COverlaySprite<CCellSprite>;
template class COverlaySprite<CImageSprite>;
