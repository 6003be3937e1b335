#pragma once

#include "engine/graphics/CAccelCounter.h"
#include "engine/graphics/CSpriteControl.h"
#include "engine/graphics/ISprite.h"
#include "game/ui/CPulseSprite.h"

#include <cstdint>
#include <vector>

// A selectable list of rows: the rows' top-left corners, a hover highlight
// that fades in over the row under the pointer (and out, 8 a frame, over
// none) and slides between rows over 15 frames, and a cursor on the row
// selected by a click. Both boxes are pulse sprites; the cursor pulses by 1,
// the highlight by the default. A row is hit over the highlight's size, 7
// pixels above the row's corner. Once a row is selected the list ignores the
// pointer until Deselect or Refresh. Application thread only.
class CSelectItem : public ISprite {
public:
    // The level's range; the highlight's alpha is min(level, 256).
    static constexpr int32_t kMaxLevel = 384;
    static constexpr int32_t kFadeInStep = 32;
    static constexpr int32_t kFadeOutStep = 8;
    static constexpr int32_t kSlideSteps = 15;
    // The boxes stand this far above their row's corner.
    static constexpr int32_t kRowLift = 7;

    CSelectItem();
    CSelectItem(const CSelectItem&) = delete;
    CSelectItem& operator=(const CSelectItem&) = delete;
    ~CSelectItem() override;

    void Update() override;
    void Draw(CSurface* target, RECT rect) override;
    void Invalidate() override;
    void PostDraw() override;
    int32_t GetDirtyRectCount() override;
    RECT& GetDirtyRect(RECT& out, int32_t index) override;
    void SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    RECT& GetClipRect(RECT& out) override;
    bool IsClipped() override;
    // Always true.
    bool IsDrawable() override;

    // The boxes' pictures and their place (x 156, hidden); another list
    // loads its own.
    virtual void Setup();
    virtual void ReleaseImages();

    void AddRow(int32_t x, int32_t y);
    void ClearRows() { m_Rows.clear(); }
    int32_t GetRowCount() const { return int32_t(m_Rows.size()); }
    // Once a frame with the pointer at (x, y) in the list's coordinates;
    // click selects the row under it.
    void HitTest(int32_t x, int32_t y, bool click);
    void Deselect();
    // Deselects, then settles the highlight on the row at (x, y) at once:
    // its slide done and its fade-in full.
    void Refresh(int32_t x, int32_t y);
    bool IsSelected() const { return m_Selected; }
    // The selected row, 0-based; 0 when none.
    int32_t GetSelected() const { return m_SelectedIndex; }
    // -1 when none.
    int32_t GetHovered() const { return m_HoveredIndex; }
    int32_t GetLevel() const { return m_Level; }
    CPulseSprite& GetHighlight() { return m_Highlight; }
    CPulseSprite& GetCursor() { return m_Cursor; }
    CAccelCounter& GetSlide() { return m_Slide; }

protected:
    CSpriteControl m_Sprites;
    CPulseSprite m_Highlight;
    CPulseSprite m_Cursor;
    std::vector<POINT> m_Rows;
    bool m_Selected = false;
    int32_t m_SelectedIndex = 0;
    int32_t m_HoveredIndex = -1;
    CAccelCounter m_Slide;
    int32_t m_Level = 0;
    // The x along which the highlight slides.
    int32_t m_HighlightX = 0;
};
