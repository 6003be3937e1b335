/*
 * Draws a picture as the mouse pointer into a surface and takes it out again. Draw first copies
 * the background into m_SaveUnder, and Erase puts it back at the position Draw stored. The two
 * have to alternate on the same target, as a second Draw would save the pointer itself as
 * background. OnMessage shows and hides the system cursor as the window is activated and the mouse
 * moves.
 */
#include "engine/framework/CSoftwareCursor.h"

#include "engine/framework/CAppManager.h"
#include "engine/platform/Window.h"

CSoftwareCursor::CSoftwareCursor()
{
    CAppManager::AddMessageListener(this);
}

CSoftwareCursor::~CSoftwareCursor()
{
    CAppManager::RemoveMessageListener(this);
    m_Image.Release();
    m_SaveUnder.Release();
    ShowSystemCursor();
}

void CSoftwareCursor::ShowSystemCursor()
{
    // Win32 counts shows and hides, so the flag lets only a change through; two hides in a row
    // would need two shows.
    if (!m_SystemCursorShown) {
        platform::ShowCursor(true);
        m_SystemCursorShown = true;
    }
}

void CSoftwareCursor::HideSystemCursor()
{
    if (m_SystemCursorShown) {
        platform::ShowCursor(false);
        m_SystemCursorShown = false;
    }
}

bool CSoftwareCursor::Load(const std::string& path, int32_t frames)
{
    Release();
    // Guards the division by frames below; the old picture is gone by this point.
    if (frames == 0)
        return false;
    HideSystemCursor();
    bool ok = m_Image.Load(path, 0, false);
    if (ok) {
        m_Image.SetColorKeyEnable(true);
        int32_t w = 0, h = 0;
        m_Image.GetSize(w, h);
        // Holds the area of one frame: a picture of 32 by 128 with 4 frames needs 32 by 32.
        ok = m_SaveUnder.Create(w, h / frames, 0, false);
        if (ok)
            m_SaveUnder.FillAll(0);
    }
    if (!ok) {
        // Also brings back the system cursor hidden above.
        Release();
        return false;
    }
    m_FrameCount = frames;
    SetFrame(0);
    return true;
}

void CSoftwareCursor::Release()
{
    m_Image.Release();
    m_SaveUnder.Release();
    ShowSystemCursor();
}

bool CSoftwareCursor::IsLoaded()
{
    return m_Image.IsCreated();
}

bool CSoftwareCursor::Shows()
{
    return IsLoaded() && m_Frame != -1 && !m_SystemCursorShown && m_FrameCount != 0;
}

RECT CSoftwareCursor::GetFrameRect(int32_t frame)
{
    if (!Shows())
        return RECT{0, 0, 0, 0};
    int32_t w = 0, h = 0;
    m_Image.GetSize(w, h);
    // With 4 frames in 128 rows, frame 2 covers rows 64 up to, but not including, 96.
    return RECT{0, frame * h / m_FrameCount, w, (frame + 1) * h / m_FrameCount};
}

RECT CSoftwareCursor::GetDrawRect(int32_t x, int32_t y)
{
    if (!Shows())
        return RECT{0, 0, 0, 0};
    int32_t w = 0, h = 0;
    m_Image.GetSize(w, h);
    return RECT{x, y, x + w, y + h / m_FrameCount};
}

int32_t CSoftwareCursor::GetSize(int32_t& width, int32_t& height)
{
    RECT r = GetFrameRect(0);
    width = r.right - r.left;
    height = r.bottom - r.top;
    return height;
}

void CSoftwareCursor::Draw(CSurface* target, int32_t x, int32_t y)
{
    m_X = x;
    m_Y = y;
    if (!target || !Shows())
        return;
    m_SaveUnder.DrawRect(target, 0, 0, GetDrawRect(x, y), 256);
    target->DrawRect(&m_Image, x, y, GetFrameRect(m_Frame), 256);
    m_Drawn = true;
}

void CSoftwareCursor::Erase(CSurface* target)
{
    if (!m_Drawn)
        return;
    m_Drawn = false;
    if (!target)
        return;
    int32_t w = 0, h = 0;
    m_SaveUnder.GetSize(w, h);
    target->DrawRect(&m_SaveUnder, m_X, m_Y, RECT{0, 0, w, h}, 256);
}

LRESULT CSoftwareCursor::OnMessage(HWND /*hwnd*/, UINT message, WPARAM wParam, LPARAM /*lParam*/)
{
    if (!IsLoaded())
        return 0;
    switch (message) {
    case WM_ACTIVATE:
        // A low word of zero means the window is being deactivated. m_Active then keeps mouse
        // moves over the inactive window from hiding the system cursor.
        if (LoWord(wParam) != 0) {
            m_Active = true;
            HideSystemCursor();
        } else {
            m_Active = false;
            ShowSystemCursor();
        }
        break;
    case WM_NCMOUSEMOVE:
        // The mouse is over the title bar or border; the next move inside the client area of the
        // active window hides the system cursor again.
        ShowSystemCursor();
        break;
    case WM_MOUSEMOVE:
        if (m_Active)
            HideSystemCursor();
        break;
    default:
        break;
    }
    return 0;
}
