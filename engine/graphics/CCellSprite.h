#pragma once

#include "engine/graphics/CImageSprite.h"

#include <cstdint>
#include <string>

// An image sprite over a surface cut into a grid of equal cells, showing one
// cell. With W x H the surface size, cell (x, y) covers (x * W / cols,
// y * H / rows, (x + 1) * W / cols, (y + 1) * H / rows) in integer division,
// so cells of a width that does not divide evenly start one pixel apart; the
// cell size is W / cols by H / rows. Source rectangles are relative to the
// current cell.
class CCellSprite : public CImageSprite {
public:
    CCellSprite();
    ~CCellSprite() override;

    // The destination takes the cell size at (x, y).
    void SetPosition(int32_t x, int32_t y) override;
    // The cell size; 0, 0 without a surface.
    void GetSize(int32_t& width, int32_t& height) override;
    // Relative to the current cell.
    void SetSrcRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    RECT GetSrcRect() override;
    // As the image sprite's, on a 1 x 1 grid.
    bool SetSurface(CSurface* surface) override;
    bool Create(int32_t width, int32_t height, int32_t bpp, bool needDC) override;
    bool Load(const std::string& path, int32_t bpp, bool needDC) override;
    // Marks the area and returns to a 1 x 1 grid at cell (0, 0). The surface
    // stays until the next SetSurface, Create or Load, or the destructor.
    void Release() override;

    // A count below 1 counts as 1. Shows cell (0, 0), whole, at the current
    // position.
    virtual void SetCellCount(int32_t columns, int32_t rows);
    // An index outside the grid becomes 0; the same part of the new cell is
    // shown.
    virtual void SetCell(int32_t x, int32_t y);
    virtual void SetPosition(const POINT& position);
    // The destination's left and top; 0, 0 when nothing is drawable.
    virtual void GetPosition(POINT& position);
    using CImageSprite::GetPosition;
    virtual void GetCell(int32_t& x, int32_t& y);
    virtual void GetCellCount(int32_t& columns, int32_t& rows);
    // The whole surface; 0, 0 without one.
    virtual void GetSurfaceSize(int32_t& width, int32_t& height);
    // The source rectangle in surface coordinates.
    virtual RECT GetFullSrcRect();

private:
    RECT _CellRect(int32_t x, int32_t y);

    int32_t m_Columns = 1;
    int32_t m_Rows = 1;
    int32_t m_CellX = 0;
    int32_t m_CellY = 0;
    RECT m_CellSrcRect = {0, 0, 0, 0};
};
