/*
 * Paints a solid rectangle and keeps a list of the areas that its changes have made stale. The
 * setters that change geometry or colour add to the list, Draw fills and then empties it, and
 * PostDraw puts the current rectangle back in. The rectangle is held twice, as edges and as width
 * and height, so a setter that changes one must bring the other along.
 */
#include "engine/graphics/CColorSprite.h"

#include "engine/graphics/CSurface.h"
#include "engine/graphics/SpriteRect.h"

CColorSprite::CColorSprite() = default;

CColorSprite::~CColorSprite() = default;

void CColorSprite::Update()
{
}

void CColorSprite::Draw(CSurface* target, RECT rect)
{
    if (!target || !target->IsCreated())
        return;
    const RECT fill = sprite_rect::Intersect(rect, m_Rect);
    if (!sprite_rect::IsEmpty(fill))
        target->Fill(m_Color, fill);
    // Cleared even when rect misses the sprite and nothing was filled.
    m_DirtyList.Clear();
}

void CColorSprite::Invalidate()
{
    m_DirtyList.AddRect(m_Rect);
}

void CColorSprite::PostDraw()
{
    Invalidate();
}

int32_t CColorSprite::GetDirtyRectCount()
{
    return m_DirtyList.GetCount();
}

RECT& CColorSprite::GetDirtyRect(RECT& out, int32_t index)
{
    m_DirtyList.GetRect(out, index);
    return out;
}

void CColorSprite::SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    SetRect(left, top, right, bottom);
}

RECT& CColorSprite::GetClipRect(RECT& out)
{
    out = m_Rect;
    return out;
}

bool CColorSprite::IsClipped()
{
    return false;
}

bool CColorSprite::IsDrawable()
{
    return true;
}

void CColorSprite::SetPosition(int32_t x, int32_t y)
{
    // The old place goes in before m_Rect changes; afterwards it is lost and the area left behind
    // would not be redrawn.
    m_DirtyList.AddRect(m_Rect);
    m_Rect = RECT{x, y, x + m_Width, y + m_Height};
    m_DirtyList.AddRect(m_Rect);
}

void CColorSprite::SetAlpha(int32_t)
{
}

void CColorSprite::GetSize(int32_t& width, int32_t& height)
{
    width = m_Width;
    height = m_Height;
}

void CColorSprite::GetPosition(int32_t& x, int32_t& y)
{
    x = m_Rect.left;
    y = m_Rect.top;
}

int32_t CColorSprite::GetAlpha()
{
    return 256;
}

void CColorSprite::SetSize(int32_t width, int32_t height)
{
    m_DirtyList.AddRect(m_Rect);
    m_Width = width;
    m_Height = height;
    m_Rect.right = m_Rect.left + width;
    m_Rect.bottom = m_Rect.top + height;
    m_DirtyList.AddRect(m_Rect);
}

void CColorSprite::SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    m_DirtyList.AddRect(m_Rect);
    // The edges are taken unsorted: right below left gives a negative width, and the dirty list
    // drops such a rectangle as empty.
    m_Rect = RECT{left, top, right, bottom};
    m_Width = right - left;
    m_Height = bottom - top;
    m_DirtyList.AddRect(m_Rect);
}

void CColorSprite::SetColor(COLORREF color)
{
    m_Color = color;
    m_DirtyList.AddRect(m_Rect);
}
