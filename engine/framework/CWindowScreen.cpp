/*
 * Copies the dirty parts of a screen buffer to the window, with a software cursor drawn in just
 * for the copy. When the buffer's content can no longer be used, it is restored, marked dirty as a
 * whole, and the caller learns from the result that it must draw again.
 */
#include "engine/framework/CWindowScreen.h"

#include "engine/platform/Gdi.h"
#include "engine/platform/Window.h"

namespace {

void AddWhole(CScreenBuffer& buffer)
{
    int32_t w = 0, h = 0;
    buffer.GetSurface()->GetSize(w, h);
    buffer.GetDirtyRectList()->Add(0, 0, w, h);
}

} // namespace

CWindowScreen::~CWindowScreen() = default;

int32_t CWindowScreen::Present()
{
    if (!m_hWnd)
        return kPresentFailed;
    CDirtyRectList* list = GetDirtyRectList();
    if (m_NeedsRedraw) {
        m_NeedsRedraw = false;
        AddWhole(m_Buffer);
        return kPresentRedraw;
    }
    int32_t x, y;
    CursorPosition(x, y);
    int32_t cw = 0, ch = 0;
    const bool cursor = m_Cursor.IsLoaded();
    if (cursor) {
        m_Cursor.GetSize(cw, ch);
        list->AddXYWH(x, y, cw, ch);
    }
    const int32_t count = list->GetCount();
    HDC hdc = platform::GetDC(m_hWnd);
    // The dirty list is not cleared on this path, so its areas wait for the next call.
    if (!hdc)
        return kPresentFailed;
    m_Cursor.Draw(GetSurface(), x, y);
    int32_t result = kPresentCopied;
    for (int32_t i = 0; i < count && result == kPresentCopied; ++i) {
        RECT r;
        list->GetRect(r, i);
        result = m_Buffer.PresentToDC(hdc, r);
    }
    m_Cursor.Erase(GetSurface());
    platform::ReleaseDC(m_hWnd, hdc);
    list->Clear();
    // Left dirty so that the next call paints over the cursor's old place.
    if (cursor)
        list->AddXYWH(x, y, cw, ch);
    if (result == kPresentCopied)
        return kPresentCopied;
    m_Buffer.Restore();
    AddWhole(m_Buffer);
    return result;
}

LRESULT CWindowScreen::OnMessage(HWND /*hwnd*/, UINT message, WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    // While a redraw is due the buffer is not painted; 0 passes the message on, 1 ends it here.
    if (message != WM_PAINT || m_NeedsRedraw)
        return 0;
    if (PaintFromBuffer() != kPresentCopied) {
        m_Buffer.Restore();
        m_NeedsRedraw = true;
    }
    return 1;
}
