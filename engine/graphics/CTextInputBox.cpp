/*
 * Runs a one-line edit field for Shift-JIS text with input method composition. Window messages
 * arrive through the listener registered in the constructor; while the box is active, key presses
 * edit m_Text directly, and composed text is shown in its own view until the end message inserts
 * the result. m_Text is the master copy: each edit changes it, rebuilds the text view from it and
 * then places the caret from the view's glyphs, in that order. Caret and composition cursor count
 * characters, so they are converted to byte offsets before m_Text is touched.
 */
#include "engine/graphics/CTextInputBox.h"

#include "engine/framework/CAppManager.h"
#include "engine/platform/TextInput.h"
#include "engine/system/StringUtil.h"

#include <algorithm>

namespace {

// Bytes of the character at p.
size_t CharLength(const std::string& text, size_t p)
{
    // A lead byte with nothing after it counts as one byte, so stepping by this length never runs
    // past the end of the text.
    return IsShiftJisLeadByte(static_cast<uint8_t>(text[p])) && p + 1 < text.size() ? 2 : 1;
}

void SetUpView(CMessageText& view, int32_t lineWidth, COLORREF color)
{
    // The one-line limit matters: m_CaretChar, counted within a line, is also used as a character
    // index into the whole of m_Text.
    view.SetMaxLines(1);
    view.SetTextStyle(8);
    int32_t height = 0, width = 0;
    // Reads the size first so that only the height is changed, to 24, and the font keeps its
    // width.
    view.GetFont().GetSize(height, width);
    view.GetFont().SetSize(24, width);
    view.GetFont().SetTextColor(color);
    view.SetLineWidth(lineWidth);
}

} // namespace

CTextInputBox::CTextInputBox() : m_hWnd(CAppManager::GetHWnd())
{
    m_Control.PushTop(&m_TextView);
    m_Control.PushTop(&m_CompositionBox);
    m_Control.PushTop(&m_CompositionView);
    m_Control.PushTop(&m_Caret);
    SetUpView(m_TextView, 60, 0xFFFFFF);
    SetUpView(m_CompositionView, 200, 0x32FFFF);
    m_TextView.SetPosition(0, 0);
    m_TextView.SetText(std::string());
    CAppManager::AddMessageListener(this);
}

CTextInputBox::~CTextInputBox()
{
    // Unregistered first so that no message reaches a box being torn down; m_Control was given the
    // addresses of members, so it is emptied before they are destroyed.
    CAppManager::RemoveMessageListener(this);
    m_Control.Clear();
}

void CTextInputBox::Update()
{
    if (m_CaretOn) {
        // The blink is counted in Update calls. With a period of 30, counts 31 to 60 hide the
        // caret and 61 shows it again; setting 1 there, raised to 2 below, makes each later phase
        // exactly 30 calls long.
        if (m_BlinkCounter > 2 * m_BlinkPeriod) {
            m_Caret.SetAlpha(256);
            m_BlinkCounter = 1;
        } else if (m_BlinkCounter > m_BlinkPeriod) {
            m_Caret.SetAlpha(0);
        }
        ++m_BlinkCounter;
    }
    m_Control.Update();
}

void CTextInputBox::Draw(CSurface* target, RECT rect)
{
    m_Control.Draw(target, rect);
}

void CTextInputBox::Invalidate()
{
    m_Control.Invalidate();
}

void CTextInputBox::PostDraw()
{
    m_Control.PostDraw();
    if (CSurface* caret = m_Caret.GetSurface())
        caret->FillAll(m_CaretColor);
    if (CSurface* box = m_CompositionBox.GetSurface(); box && m_Composing)
        box->FillAll(m_CompositionBoxColor);
}

int32_t CTextInputBox::GetDirtyRectCount()
{
    return m_Control.GetDirtyRectCount();
}

RECT& CTextInputBox::GetDirtyRect(RECT& out, int32_t index)
{
    return m_Control.GetDirtyRect(out, index);
}

void CTextInputBox::SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    m_Control.SetClipRect(left, top, right, bottom);
}

RECT& CTextInputBox::GetClipRect(RECT& out)
{
    return m_Control.GetClipRect(out);
}

bool CTextInputBox::IsClipped()
{
    return m_Control.IsClipped();
}

bool CTextInputBox::IsDrawable()
{
    return m_Control.IsDrawable();
}

void CTextInputBox::SetPosition(int32_t x, int32_t y)
{
    // The text moves first, because the caret and composition positions are worked out from where
    // its glyphs stand.
    m_TextView.SetPosition(x, y);
    _PlaceCaret();
    _PlaceComposition();
}

// The value is ignored; GetAlpha still answers with the text view's own alpha.
void CTextInputBox::SetAlpha(int32_t /*alpha*/)
{
}

void CTextInputBox::GetSize(int32_t& width, int32_t& height)
{
    m_TextView.GetExtent(width, height);
}

void CTextInputBox::GetPosition(int32_t& x, int32_t& y)
{
    m_TextView.GetPosition(x, y);
}

int32_t CTextInputBox::GetAlpha()
{
    return m_TextView.GetAlpha();
}

bool CTextInputBox::Activate()
{
    // Set before ShowCaret, since _ReportCaret does nothing for an inactive box. The text is kept,
    // while the caret goes back to its start.
    m_Active = 1;
    m_Composing = 0;
    m_CaretLine = 0;
    m_CaretChar = 0;
    m_CompositionCursor = 0;
    m_Caret.Release();
    int32_t height = 0, width = 0;
    // The caret is rebuilt at the font's present height, so a font changed while inactive is
    // followed from here on.
    GetTextFont().GetSize(height, width);
    if (m_Caret.Create(m_CaretWidth, height, 0, false))
        m_Caret.GetSurface()->FillAll(m_CaretColor);
    ShowCaret();
    HIMC himc = platform::ImmGetContext(m_hWnd);
    platform::ImmNotifyIME(himc, NI_COMPOSITIONSTR, CPS_CANCEL, 0);
    platform::ImmSetOpenStatus(himc, true);
    platform::ImmReleaseContext(m_hWnd, himc);
    return true;
}

void CTextInputBox::Deactivate()
{
    // Cleared before the cancel below, so that OnWindowMessage ignores any message the cancel
    // brings and no result is inserted. m_Text stays.
    m_Active = 0;
    m_Composing = 0;
    ClearComposition();
    m_Caret.Release();
    HIMC himc = platform::ImmGetContext(m_hWnd);
    platform::ImmNotifyIME(himc, NI_COMPOSITIONSTR, CPS_CANCEL, 0);
    platform::ImmSetOpenStatus(himc, false);
    platform::ImmReleaseContext(m_hWnd, himc);
}

void CTextInputBox::SetText(const std::string& text)
{
    m_TextView.SetText(text);
    m_TextView.ShowAll();
    m_Text = text;
}

void CTextInputBox::_ShowText()
{
    m_TextView.SetText(m_Text);
    m_TextView.ShowAll();
}

void CTextInputBox::SetComposition(const std::string& text)
{
    m_CompositionView.SetText(text);
    m_CompositionView.ShowAll();
    m_Composition = text;
    int32_t width = 0, height = 0, marginX = 0, marginY = 0;
    // Measured only after the text is set. With an extent of 48 by 24 and a marginY of 2, the box
    // is 48 by 28 and starts 2 above the view.
    m_CompositionView.GetExtent(width, height);
    m_CompositionView.GetTextOrigin(marginX, marginY);
    if (m_CompositionBox.Create(width, height + 2 * marginY, 0, false)) {
        m_CompositionBox.GetSurface()->FillAll(m_CompositionBoxColor);
        int32_t x = 0, y = 0;
        m_CompositionView.GetPosition(x, y);
        m_CompositionBox.SetPosition(x, y - marginY);
        m_CompositionBox.SetAlpha(256);
    }
    _PlaceComposition();
}

void CTextInputBox::ClearText()
{
    m_TextView.Clear();
    m_Text.clear();
}

// Leaves m_Composing and the composition cursor alone; callers set those themselves.
void CTextInputBox::ClearComposition()
{
    m_CompositionBox.Release();
    m_CompositionView.Clear();
    m_Composition.clear();
}

void CTextInputBox::SetTextColor(COLORREF color)
{
    GetTextFont().SetTextColor(color);
}

void CTextInputBox::SetCompositionColor(COLORREF color)
{
    GetCompositionFont().SetTextColor(color);
}

void CTextInputBox::SetCaretColor(COLORREF color)
{
    // Remembered even without a caret surface, since Activate and PostDraw fill with it later.
    m_CaretColor = color;
    if (CSurface* caret = m_Caret.GetSurface())
        caret->FillAll(color);
}

void CTextInputBox::SetCompositionBoxColor(COLORREF color)
{
    m_CompositionBoxColor = color;
    if (CSurface* box = m_CompositionBox.GetSurface(); box && m_Composing)
        box->FillAll(color);
}

void CTextInputBox::ShowCaret()
{
    _RestartBlink();
    _PlaceCaret();
}

void CTextInputBox::HideCaret()
{
    // Without this Update would blink the caret back on. The next editing key turns it on again
    // through _RestartBlink.
    m_CaretOn = 0;
    m_Caret.SetAlpha(0);
}

void CTextInputBox::ReleaseCaret()
{
    m_Caret.Release();
}

void CTextInputBox::_RestartBlink()
{
    m_CaretOn = 1;
    m_BlinkCounter = 0;
    m_Caret.SetAlpha(256);
}

void CTextInputBox::_Clamp()
{
    m_CaretLine = std::min(m_CaretLine, m_TextView.GetLineCount() - 1);
    m_CaretChar = std::min(m_CaretChar, m_TextView.GetGlyphCount(m_CaretLine));
    m_CompositionCursor = std::min(m_CompositionCursor, m_CompositionView.GetGlyphCount(0));
    m_CaretLine = std::max(m_CaretLine, 0);
    m_CaretChar = std::max(m_CaretChar, 0);
    m_CompositionCursor = std::max(m_CompositionCursor, 0);
}

// Finds where a character inserted at index would start: at the glyph now there, after the last
// glyph, or at the line's start when it has none. A last glyph at x 48, 24 wide, with no spacing
// gives 72, or 70 with rightMargin and a marginX of 2.
void CTextInputBox::_InsertionPoint(
    CMessageText& view, int32_t line, int32_t index, bool rightMargin, int32_t& x, int32_t& y)
{
    int32_t marginX = 0, marginY = 0;
    view.GetTextOrigin(marginX, marginY);
    const int32_t count = view.GetGlyphCount(line);
    POINT at{0, 0};
    if (index < count) {
        view.GetGlyphPosition(line, index, at);
        x = at.x;
        y = at.y;
    } else if (count > 0) {
        SIZE size{0, 0};
        view.GetGlyphPosition(line, count - 1, at);
        view.GetGlyphSize(line, count - 1, size);
        x = at.x + size.cx + view.GetCharSpacing() - (rightMargin ? marginX : 0);
        y = at.y;
    } else {
        int32_t height = 0, width = 0;
        view.GetFont().GetSize(height, width);
        view.GetPosition(x, y);
        y += (view.GetLineGap() + height) * line - marginY;
    }
}

void CTextInputBox::_PlaceCaret()
{
    _Clamp();
    // During composition the caret follows the cursor inside the composed text; the place in
    // m_Text stays in m_CaretChar for _EndComposition.
    if (m_Composing)
        _InsertionPoint(m_CompositionView, 0, m_CompositionCursor, false, m_CaretX, m_CaretY);
    else
        _InsertionPoint(m_TextView, m_CaretLine, m_CaretChar, false, m_CaretX, m_CaretY);
    m_Caret.SetPosition(m_CaretX, m_CaretY);
    _ReportCaret();
}

void CTextInputBox::_PlaceComposition()
{
    _Clamp();
    int32_t x = 0, y = 0, marginX = 0, marginY = 0;
    // Uses the caret's place in the text, not the composition cursor, so the composed text appears
    // where it will be inserted.
    _InsertionPoint(m_TextView, m_CaretLine, m_CaretChar, true, x, y);
    m_CompositionView.GetTextOrigin(marginX, marginY);
    m_CompositionBox.SetPosition(x, y - marginY);
    m_CompositionView.SetPosition(x, y + marginY);
    _ReportCaret();
}

void CTextInputBox::_ReportCaret()
{
    // An inactive box would move the active one's candidate window.
    if (!m_Active)
        return;
    int32_t width = m_CaretWidth, height = 0, fontWidth = 0;
    GetTextFont().GetSize(height, fontWidth);
    // A drawable caret gives its own size; otherwise m_CaretWidth and the font height are
    // reported.
    if (m_Caret.IsDrawable())
        m_Caret.GetSize(width, height);
    HIMC himc = platform::ImmGetContext(m_hWnd);
    platform::ImmSetCaretRect(himc, m_CaretX, m_CaretY, m_CaretX + width, m_CaretY + height);
    platform::ImmReleaseContext(m_hWnd, himc);
}

std::string CTextInputBox::_ReadString(HWND hwnd, uint32_t index)
{
    HIMC himc = platform::ImmGetContext(hwnd);
    std::string text;
    // Asking with no buffer gives the length in bytes. Zero or a negative error code leaves the
    // string empty, and the second resize drops whatever the real read did not fill.
    const int32_t length = platform::ImmGetCompositionString(himc, index, nullptr, 0);
    if (length > 0) {
        text.resize(static_cast<size_t>(length));
        const int32_t read = platform::ImmGetCompositionString(himc, index, text.data(), static_cast<uint32_t>(length));
        text.resize(static_cast<size_t>(std::max(read, 0)));
    }
    platform::ImmReleaseContext(hwnd, himc);
    return text;
}

LRESULT CTextInputBox::OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return OnWindowMessage(hwnd, message, wParam, lParam);
}

LRESULT CTextInputBox::OnWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Each box listens from construction on, so this test is what keeps all but the active ones
    // from reacting.
    if (!m_Active)
        return 0;
    switch (message) {
    case WM_KEYDOWN:
        return _OnKeyDown(hwnd, wParam);
    case WM_IME_SETCONTEXT:
        // The input method's own composition window is not asked for.
        return 1;
    case WM_IME_STARTCOMPOSITION:
        m_Composing = 1;
        m_CompositionCursor = 0;
        ClearComposition();
        _PlaceComposition();
        return 0;
    case WM_IME_COMPOSITION: {
        bool handled = false;
        if (lParam & GCS_COMPSTR) {
            // The string is taken before the cursor, because the cursor's byte offset is converted
            // against the m_Composition stored here. In three two-byte characters, offset 4
            // becomes cursor 2.
            SetComposition(_ReadString(hwnd, GCS_COMPSTR));
            handled = true;
        }
        if (lParam & GCS_CURSORPOS) {
            HIMC himc = platform::ImmGetContext(hwnd);
            const int32_t offset = platform::ImmGetCompositionString(himc, GCS_CURSORPOS, nullptr, 0);
            platform::ImmReleaseContext(hwnd, himc);
            m_CompositionCursor = ByteToChar(m_Composition, offset);
            _PlaceCaret();
            handled = true;
        }
        // A message that carries only the result string gets 0; the result is read when the
        // composition ends.
        return handled || (lParam & (GCS_COMPREADATTR | GCS_COMPCLAUSE)) ? 1 : 0;
    }
    case WM_IME_ENDCOMPOSITION:
        _EndComposition(hwnd);
        return 0;
    case WM_IME_NOTIFY:
        // The candidate window is not drawn by the default handling.
        return wParam == IMN_CHANGECANDIDATE || wParam == IMN_CLOSECANDIDATE || wParam == IMN_OPENCANDIDATE ? 1 : 0;
    default:
        return 0;
    }
}

LRESULT CTextInputBox::_OnKeyDown(HWND hwnd, WPARAM key)
{
    HIMC himc = platform::ImmGetContext(hwnd);
    if (himc && !platform::ImmGetOpenStatus(himc))
        platform::ImmSetOpenStatus(himc, true);
    platform::ImmReleaseContext(hwnd, himc);
    // Keys pressed during composition are left to the input method, which also keeps m_CaretChar
    // fixed until the result is inserted.
    if (m_Composing)
        return 0;
    // The caret may stand past a text set since it was placed.
    _Clamp();
    switch (key) {
    case VK_BACK: {
        _RestartBlink();
        if (m_CaretChar == 0)
            return 1;
        // Erases the whole character before the caret. With a one-byte character, then a two-byte
        // one, and the caret at 2, from is 1 and to is 3, so both bytes go.
        const int32_t from = CharToByte(m_Text, m_CaretChar - 1);
        const int32_t to = CharToByte(m_Text, m_CaretChar);
        m_Text.erase(static_cast<size_t>(from), static_cast<size_t>(to - from));
        _ShowText();
        --m_CaretChar;
        break;
    }
    case VK_LEFT:
        _RestartBlink();
        if (m_CaretChar > 0)
            --m_CaretChar;
        break;
    case VK_RIGHT:
        _RestartBlink();
        // May step one past the end; _PlaceCaret clamps it back to the glyph count.
        ++m_CaretChar;
        break;
    case VK_DELETE:
        _RestartBlink();
        if (m_CaretChar < m_TextView.GetGlyphCount(m_CaretLine)) {
            const int32_t from = CharToByte(m_Text, m_CaretChar);
            const int32_t to = CharToByte(m_Text, m_CaretChar + 1);
            m_Text.erase(static_cast<size_t>(from), static_cast<size_t>(to - from));
            _ShowText();
        }
        break;
    default:
        return 0;
    }
    _PlaceCaret();
    return 1;
}

void CTextInputBox::_EndComposition(HWND hwnd)
{
    // Needed before the insert: CharToByte answers 0 for an index past the end, which would put
    // the result at the front.
    _Clamp();
    m_Composing = 0;
    m_CompositionCursor = 0;
    const std::string result = _ReadString(hwnd, GCS_RESULTSTR);
    m_Text.insert(static_cast<size_t>(CharToByte(m_Text, m_CaretChar)), result);
    // The view's line width serves as the limit in bytes. Text is cut from its end at a character
    // boundary: with 60 allowed, 59 bytes followed by a two-byte character stay at 59.
    const size_t capacity = static_cast<size_t>(std::max(m_TextView.GetLineWidth(), 0));
    if (m_Text.size() > capacity) {
        size_t end = 0;
        while (end < m_Text.size() && end + CharLength(m_Text, end) <= capacity)
            end += CharLength(m_Text, end);
        m_Text.resize(end);
    }
    _ShowText();
    ClearComposition();
    // The caret lands after the inserted text, or at the end if the cut took part of it: from 4, a
    // result of 3 characters gives 7. An empty result leaves it in place.
    m_CaretChar = std::min(m_CaretChar + CharCount(result), CharCount(m_Text));
    _PlaceCaret();
}

int32_t CTextInputBox::CharToByte(const std::string& text, int32_t index)
{
    if (index < 0)
        return 0;
    size_t p = 0;
    int32_t chars = 0;
    while (p < text.size() && chars < index) {
        p += CharLength(text, p);
        ++chars;
    }
    // An index equal to the character count gives the text's size, the position for appending;
    // anything beyond gives 0.
    return chars == index ? static_cast<int32_t>(p) : 0;
}

int32_t CTextInputBox::ByteToChar(const std::string& text, int32_t offset)
{
    if (offset < 0 || static_cast<size_t>(offset) > text.size())
        return 0;
    size_t p = 0;
    int32_t chars = 0;
    while (p < static_cast<size_t>(offset)) {
        p += CharLength(text, p);
        ++chars;
    }
    // An offset inside a character gives 0: in two two-byte characters, offset 3 makes p step from
    // 2 to 4 and miss it, while offset 4 gives 2.
    return p == static_cast<size_t>(offset) ? chars : 0;
}

int32_t CTextInputBox::CharCount(const std::string& text)
{
    int32_t chars = 0;
    for (size_t p = 0; p < text.size(); p += CharLength(text, p))
        ++chars;
    return chars;
}
