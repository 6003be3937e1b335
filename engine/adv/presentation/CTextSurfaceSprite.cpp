/*
 * Shows rendered text through the image sprite's own drawing. CreateText fills m_Picture and hands
 * its address to the base class, while the colour, shadow and font calls go straight to the text
 * surface inside it.
 */
#include "engine/adv/presentation/CTextSurfaceSprite.h"

CTextSurfaceSprite::CTextSurfaceSprite() = default;

CTextSurfaceSprite::~CTextSurfaceSprite()
{
    // Members are destroyed before the base class part, so the sprite has to let go of m_Picture
    // here.
    CTextSurfaceSprite::Release();
}

void CTextSurfaceSprite::Update()
{
}

bool CTextSurfaceSprite::SetSurface(CSurface*)
{
    return false;
}

bool CTextSurfaceSprite::Create(int32_t, int32_t, int32_t, bool)
{
    return false;
}

bool CTextSurfaceSprite::Load(const std::string&, int32_t, bool)
{
    return false;
}

void CTextSurfaceSprite::Release()
{
    // The sprite goes first, so it never refers to an emptied picture.
    CImageSprite::Release();
    m_Picture.Release();
}

bool CTextSurfaceSprite::CreateText(const std::string& text, int32_t style, int32_t depth, bool needDC)
{
    // A copy: the argument may be the picture's own text.
    const std::string copy = text;
    Release();
    if (m_Picture.Text().CreateText(copy, style, depth, needDC)) {
        // The base version by name: this class's override would only return false.
        CImageSprite::SetSurface(&m_Picture);
        return true;
    }
    // The earlier text went before the attempt, so a failure, say style 9, does not bring it back.
    Release();
    return false;
}

void CTextSurfaceSprite::SetTextColor(COLORREF color)
{
    m_Picture.Text().SetTextColor(color);
}

COLORREF CTextSurfaceSprite::GetTextColor() const
{
    return m_Picture.Text().GetTextColor();
}

void CTextSurfaceSprite::SetShadowOffset(int32_t x, int32_t y)
{
    m_Picture.Text().SetShadowOffset(x, y);
}

void CTextSurfaceSprite::GetShadowOffset(int32_t& x, int32_t& y) const
{
    m_Picture.Text().GetShadowOffset(x, y);
}

void CTextSurfaceSprite::SetShadowColor(COLORREF color)
{
    m_Picture.Text().SetShadowColor(color);
}

COLORREF CTextSurfaceSprite::GetShadowColor() const
{
    return m_Picture.Text().GetShadowColor();
}

void CTextSurfaceSprite::SetShadowOpacity(int32_t opacity)
{
    m_Picture.Text().SetShadowOpacity(opacity);
}

int32_t CTextSurfaceSprite::GetShadowOpacity() const
{
    return m_Picture.Text().GetShadowOpacity();
}

CFont& CTextSurfaceSprite::GetFont()
{
    return m_Picture.Text().GetFont();
}
