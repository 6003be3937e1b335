/*
 * Runs a list's hover highlight and selection cursor, both drawn through one sprite control.
 * HitTest does the per-frame work: it finds the row, starts or advances the slide and moves the
 * fade level. A click hands over from highlight to cursor and freezes HitTest until Deselect.
 * Setup must have loaded the highlight before rows can be hit, because its size is the hit area.
 */
#include "game/ui/CSelectItem.h"

#include <algorithm>

namespace {

constexpr char kHighlightImage[] = "obj\\h_004_000.bmp";
constexpr char kCursorImage[] = "obj\\h_004_001.bmp";
constexpr int32_t kBoxX = 156;
// Update's shift rounds down, so with 1 the offset is 0 for a positive sine below 1.0 and -1 for
// any negative one.
constexpr int32_t kCursorAmplitude = 1;
// Enough for the longest change, a fade-out from level 384 at 8 a step (48 steps), and for the
// 15-step slide.
constexpr int32_t kRefreshSteps = 100;

} // namespace

CSelectItem::CSelectItem()
{
    m_Cursor.SetAmplitude(kCursorAmplitude);
    m_Sprites.PushTop(&m_Highlight);
    m_Sprites.PushTop(&m_Cursor);
}

CSelectItem::~CSelectItem()
{
    // The control holds pointers to the boxes, which are destroyed before it because they are
    // declared after it.
    m_Sprites.Clear();
}

void CSelectItem::Update()
{
    m_Sprites.Update();
}

void CSelectItem::Draw(CSurface* target, RECT rect)
{
    m_Sprites.Draw(target, rect);
}

void CSelectItem::Invalidate()
{
    m_Sprites.Invalidate();
}

void CSelectItem::PostDraw()
{
    m_Sprites.PostDraw();
}

int32_t CSelectItem::GetDirtyRectCount()
{
    return m_Sprites.GetDirtyRectCount();
}

RECT& CSelectItem::GetDirtyRect(RECT& out, int32_t index)
{
    return m_Sprites.GetDirtyRect(out, index);
}

void CSelectItem::SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    m_Sprites.SetClipRect(left, top, right, bottom);
}

RECT& CSelectItem::GetClipRect(RECT& out)
{
    return m_Sprites.GetClipRect(out);
}

bool CSelectItem::IsClipped()
{
    return m_Sprites.IsClipped();
}

bool CSelectItem::IsDrawable()
{
    return true;
}

void CSelectItem::Setup()
{
    m_Highlight.Load(kHighlightImage, 0, false);
    m_Cursor.Load(kCursorImage, 0, false);
    for (CPulseSprite* box : {&m_Highlight, &m_Cursor}) {
        box->SetPosition(kBoxX, 0);
        box->SetAlpha(0);
    }
    m_HighlightX = kBoxX;
}

void CSelectItem::ReleaseImages()
{
    m_Highlight.Release();
    m_Cursor.Release();
}

void CSelectItem::AddRow(int32_t x, int32_t y)
{
    m_Rows.push_back(POINT{x, y});
}

void CSelectItem::HitTest(int32_t x, int32_t y, bool click)
{
    if (m_Selected)
        return;
    int32_t width = 0, height = 0;
    m_Highlight.GetSize(width, height);
    int32_t hovered = -1;
    for (size_t i = 0; i < m_Rows.size(); ++i) {
        const POINT& p = m_Rows[i];
        // In 64 bits: a row's corner near the ends of the range does not wrap.
        const int64_t top = int64_t{p.y} - kRowLift;
        // Right and bottom edges are outside: a row at y 107 under a highlight 30 high is hit from
        // y 100 to 129. Where rows overlap, the one added first wins.
        if (p.x <= x && x < int64_t{p.x} + width && top <= y && y < top + height) {
            hovered = int32_t(i);
            break;
        }
    }
    if (hovered >= 0 && click) {
        const POINT& p = m_Rows[size_t(hovered)];
        m_Cursor.SetPosition(p.x, p.y - kRowLift);
        m_Cursor.SetAlpha(256);
        m_Highlight.SetAlpha(0);
        // With no hover and level 0, the first row hit after Deselect gets the highlight placed
        // directly, without a slide from the old row.
        m_HoveredIndex = -1;
        m_Level = 0;
        m_Selected = true;
        m_SelectedIndex = hovered;
        return;
    }
    if (hovered != m_HoveredIndex) {
        m_HoveredIndex = hovered;
        if (hovered >= 0) {
            const POINT& p = m_Rows[size_t(hovered)];
            const int32_t target = p.y - kRowLift;
            // A highlight still visible, even one fading out or in mid-slide, slides on from where
            // it stands; a hidden one has no place to slide from and is put on the row.
            if (m_Level > 0) {
                int32_t hx = 0, hy = 0;
                m_Highlight.GetPosition(hx, hy);
                m_Slide.Set(hy, target, -kSlideSteps);
            } else {
                m_Highlight.SetPosition(p.x, target);
                m_Slide.Set(target, target, 0);
            }
        }
    }
    // Runs with no row hovered too, so a highlight that is fading out still finishes its slide.
    if (!m_Slide.IsAtEnd()) {
        m_Slide.Next();
        m_Highlight.SetPosition(m_HighlightX, m_Slide.Get());
    }
    // The level passes the alpha's 256 to give a hold. Alpha is full after 8 frames in; from level
    // 384 it stays full for 16 frames after the pointer leaves, then fades over 32.
    m_Level = m_HoveredIndex < 0 ? std::max(m_Level - kFadeOutStep, 0) : std::min(m_Level + kFadeInStep, kMaxLevel);
    m_Highlight.SetAlpha(std::min(m_Level, 256));
}

void CSelectItem::Deselect()
{
    // Without a selection the hover state stays untouched, so a Refresh then carries on from the
    // current level and slide.
    if (!m_Selected)
        return;
    m_Selected = false;
    m_SelectedIndex = 0;
    m_Level = 0;
    m_Cursor.SetAlpha(0);
    m_Highlight.SetAlpha(0);
}

void CSelectItem::Refresh(int32_t x, int32_t y)
{
    Deselect();
    for (int32_t i = 0; i < kRefreshSteps; ++i)
        HitTest(x, y, false);
}
