#include "engine/graphics/CCellSprite.h"

#include <algorithm>

CCellSprite::CCellSprite() = default;

CCellSprite::~CCellSprite() = default;

RECT CCellSprite::_CellRect(int32_t x, int32_t y)
{
    int32_t width = 0, height = 0;
    GetSurfaceSize(width, height);
    // In 64 bits: the products may leave the 32-bit range.
    const auto at = [](int64_t i, int64_t size, int64_t count) { return static_cast<int32_t>(i * size / count); };
    return RECT{at(x, width, m_Columns), at(y, height, m_Rows), at(x + 1, width, m_Columns), at(y + 1, height, m_Rows)};
}

void CCellSprite::SetPosition(int32_t x, int32_t y)
{
    int32_t width = 0, height = 0;
    GetSize(width, height);
    SetDestRect(x, y, x + width, y + height);
}

void CCellSprite::GetSize(int32_t& width, int32_t& height)
{
    GetSurfaceSize(width, height);
    width /= m_Columns;
    height /= m_Rows;
}

void CCellSprite::SetSrcRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    m_CellSrcRect = RECT{left, top, right, bottom};
    const RECT cell = _CellRect(m_CellX, m_CellY);
    CImageSprite::SetSrcRect(left + cell.left, top + cell.top, right + cell.left, bottom + cell.top);
}

RECT CCellSprite::GetSrcRect()
{
    return m_CellSrcRect;
}

bool CCellSprite::SetSurface(CSurface* surface)
{
    CCellSprite::Release();
    CImageSprite::Release();
    if (!CImageSprite::SetSurface(surface))
        return false;
    SetCellCount(1, 1);
    return true;
}

bool CCellSprite::Create(int32_t width, int32_t height, int32_t bpp, bool needDC)
{
    CCellSprite::Release();
    CImageSprite::Release();
    if (!CImageSprite::Create(width, height, bpp, needDC))
        return false;
    SetCellCount(1, 1);
    return true;
}

bool CCellSprite::Load(const std::string& path, int32_t bpp, bool needDC)
{
    CCellSprite::Release();
    CImageSprite::Release();
    if (!CImageSprite::Load(path, bpp, needDC))
        return false;
    SetCellCount(1, 1);
    return true;
}

void CCellSprite::Release()
{
    Invalidate();
    m_Columns = 1;
    m_Rows = 1;
    m_CellX = 0;
    m_CellY = 0;
    m_CellSrcRect = RECT{0, 0, 0, 0};
}

void CCellSprite::SetCellCount(int32_t columns, int32_t rows)
{
    MarkDirty();
    m_Columns = std::max(columns, 1);
    m_Rows = std::max(rows, 1);
    int32_t width = 0, height = 0;
    GetSize(width, height);
    SetSrcRect(0, 0, width, height);
    SetCell(0, 0);
    int32_t x = 0, y = 0;
    GetPosition(x, y);
    SetPosition(x, y);
    MarkDirty();
}

void CCellSprite::SetCell(int32_t x, int32_t y)
{
    if (x < 0 || x >= m_Columns)
        x = 0;
    if (y < 0 || y >= m_Rows)
        y = 0;
    MarkDirty();
    m_CellX = x;
    m_CellY = y;
    SetSrcRect(m_CellSrcRect.left, m_CellSrcRect.top, m_CellSrcRect.right, m_CellSrcRect.bottom);
    MarkDirty();
}

void CCellSprite::SetPosition(const POINT& position)
{
    SetPosition(position.x, position.y);
}

void CCellSprite::GetPosition(POINT& position)
{
    GetPosition(position.x, position.y);
}

void CCellSprite::GetCell(int32_t& x, int32_t& y)
{
    x = m_CellX;
    y = m_CellY;
}

void CCellSprite::GetCellCount(int32_t& columns, int32_t& rows)
{
    columns = m_Columns;
    rows = m_Rows;
}

void CCellSprite::GetSurfaceSize(int32_t& width, int32_t& height)
{
    CImageSprite::GetSize(width, height);
}

RECT CCellSprite::GetFullSrcRect()
{
    return CImageSprite::GetSrcRect();
}
