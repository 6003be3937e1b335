/*
 * Presenting takes two steps: Present invalidates the changed areas of the window, and the
 * WM_PAINT that follows does the copying in OnMessage. The result of that copy stays in
 * m_PaintResult, so a failed paint comes to light only in the next Present.
 */
#include "engine/framework/CPaintScreen.h"

#include "engine/platform/Gdi.h"
#include "engine/platform/Window.h"

CPaintScreen::~CPaintScreen() = default;

int32_t CPaintScreen::Present()
{
    // After a failed paint the whole window is invalidated, and the stored result is reset so that
    // the failure is returned once.
    if (m_PaintResult != kPresentCopied) {
        m_Buffer.Restore();
        platform::InvalidateRect(m_hWnd, nullptr, false);
        const int32_t old = m_PaintResult;
        m_PaintResult = kPresentCopied;
        return old;
    }
    CDirtyRectList* list = GetDirtyRectList();
    for (int32_t i = 0; i < list->GetCount(); ++i) {
        RECT r;
        list->GetRect(r, i);
        const int32_t area[4] = {r.left, r.top, r.right, r.bottom};
        // On failure the list stays uncleared, so the next Present tries the same rectangles
        // again.
        if (!platform::InvalidateRect(m_hWnd, area, false))
            return kPresentFailed;
    }
    list->Clear();
    return kPresentCopied;
}

LRESULT CPaintScreen::OnMessage(HWND /*hwnd*/, UINT message, WPARAM /*wParam*/, LPARAM lParam)
{
    if (message == WM_PAINT) {
        m_PaintResult = PaintFromBuffer();
        return 1;
    }
    if (message == WM_MOUSEMOVE) {
        const int32_t x = LoWord(static_cast<uintptr_t>(lParam));
        const int32_t y = HiWord(static_cast<uintptr_t>(lParam));
        int32_t w = 0, h = 0;
        m_Cursor.GetSize(w, h);
        m_Cursor.Draw(GetSurface(), x, y);
        HDC window = platform::GetDC(m_hWnd);
        HDC surface = GetSurface()->GetDC();
        if (window && surface)
            platform::BitBlt(window, x, y, w, h, surface, x, y, SRCCOPY);
        if (surface)
            GetSurface()->ReleaseDC();
        if (window)
            platform::ReleaseDC(m_hWnd, window);
        // Takes the pointer out of the buffer again, or later paints would copy a stale one.
        m_Cursor.Erase(GetSurface());
    }
    return 0;
}
