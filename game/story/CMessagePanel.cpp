/*
 * Shows one message as three sprites, cursor, name and text, held in one sprite control that takes
 * the forwarded draw, dirty-rectangle and clip calls. SetMessage prepares a message unseen, then
 * Begin or ShowAll brings it up and Hide or Clear takes it away. The cursor has no call of its
 * own: Update reads the text's state each frame and switches it on or off.
 */
#include "game/story/CMessagePanel.h"

#include "engine/graphics/CSurface.h"

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr int32_t kFontHeight = 22;
constexpr int32_t kNameX = 42, kNameY = 444;
constexpr int32_t kTextX = 42, kTextY = 473;
constexpr int32_t kCursorX = 592, kCursorY = 544;
constexpr int32_t kCursorCells = 6;
// A cell stands while the counter is at most this.
constexpr int32_t kCursorHold = 6;

} // namespace

CMessagePanel::CMessagePanel()
{
    m_Name.SetTextColor(kWhite);
    m_Name.GetFont().SetSize(kFontHeight, 0);

    m_Text.GetFont().SetTextColor(kWhite);
    m_Text.GetFont().SetSize(kFontHeight, 0);
    m_Text.SetLineWidth(48);
    m_Text.SetMaxLines(4);
    m_Text.SetLineGap(5);
    m_Text.SetAppearType(1);
    // Taken from the members' defaults, so GetTextSpeed agrees with the text from the start.
    m_Text.SetAppearParam(m_AppearParam);
    m_Text.SetAppearDelay(m_AppearDelay);

    m_Cursor.Load("obj\\h_005_000.bmp", 0, false);
    if (CSurface* surface = m_Cursor.GetSurface())
        surface->SetColorKeyEnable(true);
    m_Cursor.SetCellCount(kCursorCells, 1);
    m_Cursor.SetPosition(kCursorX, kCursorY);
    // Transparent to match m_CursorShown being false; Update touches the alpha only when that flag
    // changes.
    m_Cursor.SetAlpha(0);

    m_Control.PushTop(&m_Cursor);
    m_Control.PushTop(&m_Name);
    m_Control.PushTop(&m_Text);
}

CMessagePanel::~CMessagePanel()
{
    // The control is declared first and so destroyed last; without this it would still point at
    // sprites already gone.
    m_Control.Remove(&m_Text);
    m_Control.Remove(&m_Name);
    m_Control.Remove(&m_Cursor);
}

void CMessagePanel::Update()
{
    // Active and no longer animating means the whole text stands. The inner tests make each branch
    // act only on the change, so the cell counter is not reset every frame.
    if (m_Text.IsActive() && !m_Text.IsAnimating()) {
        if (!m_CursorShown) {
            m_CursorShown = true;
            m_CursorCell = 0;
            m_CursorCounter = 0;
            m_Cursor.SetCell(0, 0);
            m_Cursor.SetAlpha(256);
        }
    } else if (m_CursorShown) {
        m_CursorShown = false;
        m_CursorCell = 0;
        m_CursorCounter = 0;
        m_Cursor.SetCell(0, 0);
        m_Cursor.SetAlpha(0);
    }
    // Counting begins in the update that shows the cursor: the counter reaches 7 in update 7,
    // which sets cell 1, and cell 2 follows in update 14. After cell 5 comes cell 0.
    if (m_CursorShown && ++m_CursorCounter > kCursorHold) {
        m_CursorCounter = 0;
        m_CursorCell = (m_CursorCell + 1) % kCursorCells;
        m_Cursor.SetCell(m_CursorCell, 0);
    }
    m_Control.Update();
}

void CMessagePanel::Draw(CSurface* target, RECT rect)
{
    m_Control.Draw(target, rect);
}

void CMessagePanel::Invalidate()
{
    m_Control.Invalidate();
}

void CMessagePanel::PostDraw()
{
    m_Control.PostDraw();
}

int32_t CMessagePanel::GetDirtyRectCount()
{
    return m_Control.GetDirtyRectCount();
}

RECT& CMessagePanel::GetDirtyRect(RECT& out, int32_t index)
{
    return m_Control.GetDirtyRect(out, index);
}

void CMessagePanel::SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    m_Control.SetClipRect(left, top, right, bottom);
}

RECT& CMessagePanel::GetClipRect(RECT& out)
{
    return m_Control.GetClipRect(out);
}

bool CMessagePanel::IsClipped()
{
    return false;
}

bool CMessagePanel::IsDrawable()
{
    return m_Control.IsDrawable();
}

bool CMessagePanel::IsControlClipped()
{
    return m_Control.IsClipped();
}

void CMessagePanel::SetMessage(const std::string& name, const std::string& text)
{
    m_Name.CreateText(name, 8, 0, false);
    // Rendered but unseen until Begin or ShowAll raises the alpha.
    m_Name.SetAlpha(0);
    m_Text.SetText(text);
    m_Name.SetPosition(kNameX, kNameY);
    m_Text.SetPosition(kTextX, kTextY);
    m_Message = text;
}

void CMessagePanel::Begin()
{
    m_Name.SetAlpha(256);
    m_Text.BeginAppear();
}

void CMessagePanel::ShowAll()
{
    m_Name.SetAlpha(256);
    m_Text.ShowAll();
}

void CMessagePanel::Hide()
{
    m_Name.SetAlpha(0);
    m_Text.Hide();
}

void CMessagePanel::Clear()
{
    Hide();
    m_Message.clear();
}

void CMessagePanel::SetTextSpeed(int32_t delay, int32_t parameter)
{
    m_AppearDelay = delay;
    m_AppearParam = parameter;
    m_Text.SetAppearDelay(delay);
    m_Text.SetAppearParam(parameter);
}

void CMessagePanel::GetTextSpeed(int32_t& delay, int32_t& parameter) const
{
    delay = m_AppearDelay;
    parameter = m_AppearParam;
}
