/*
 * Handles the application window's messages and its switches between windowed and full-screen
 * display. WindowProc relays the caption strip's commands to the main window and passes the main
 * window's messages through HandleFrameMessage, OnMessage and the hook chain until one answers
 * non-zero. System commands and loss of activation can lead to SetFullScreen, which drives the
 * display changer; mouse moves in full screen show or hide the strip, a separate window made on
 * showing and destroyed on hiding.
 */
#include "engine/framework/CFrameWindow.h"

#include "engine/framework/CChangeDisplay.h"
#include "engine/platform/Gdi.h"

CFrameWindow::~CFrameWindow()
{
    CFrameWindow::Destroy();
}

bool CFrameWindow::Create(CWindowDesc& desc)
{
    CCriticalLock lock(m_Lock);
    m_EraseOnce = true;
    return CWindow::Create(desc);
}

void CFrameWindow::Destroy()
{
    CCriticalLock lock(m_Lock);
    // The strip was created with m_hWnd as its parent, so it goes while that window still exists.
    DestroyCaptionStrip();
    m_CaptionShown = false;
    CWindow::Destroy();
    m_MinimizedFromFullScreen = false;
    m_SavedDepth = 0;
}

bool CFrameWindow::IsActive()
{
    HWND active = platform::GetActiveWindow();
    if (!active)
        return false;
    if (!IsFullScreen())
        return active == m_hWnd;
    return active == m_hWnd || m_CaptionShown;
}

bool CFrameWindow::SetFullScreen(int32_t depth)
{
    if (!m_DisplayChanger)
        return false;
    if (depth == 0) {
        if (!IsFullScreen())
            return true;
        m_FullScreenDepth = 0;
        HideCaptionStrip();
        m_DisplayChanger->Reset();
        _LeaveFullScreen();
    } else {
        m_FullScreenDepth = depth;
        if (!_EnterFullScreen(depth)) {
            // The depth was stored before the attempt; the call with 0 is there to clear it and
            // reset the display, and the caller still gets false.
            SetFullScreen(0);
            return false;
        }
    }
    platform::InvalidateRect(m_hWnd, nullptr, false);
    OnScreenModeChanged(GetFullScreenDepth());
    return true;
}

void CFrameWindow::OnScreenModeChanged(int32_t)
{
}

LRESULT CFrameWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (hwnd && hwnd == m_hCaption) {
        switch (message) {
        case WM_CLOSE:
        case WM_COMMAND:
        case WM_SYSCOMMAND:
            // The strip stands in for the title bar, so its commands must act on the main window;
            // answering 1 without default processing keeps them from closing or minimising the
            // strip itself.
            platform::SendMessage(m_hWnd, message, wParam, lParam);
            return 1;
        case WM_ERASEBKGND:
            return 1;
        default:
            return platform::DefWindowProc(hwnd, message, wParam, lParam);
        }
    }
    // The system uses the low four bits of wParam internally, so they are masked off before
    // comparing. Maximise never reaches the default handling, even when nobody answers it.
    const bool callDefault = !(message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_MAXIMIZE);
    if (LRESULT r = HandleFrameMessage(hwnd, message, wParam, lParam))
        return r;
    if (LRESULT r = OnMessage(hwnd, message, wParam, lParam))
        return r;
    return m_Chain.Dispatch(hwnd, message, wParam, lParam, m_PrevWndProc, callDefault);
}

LRESULT CFrameWindow::_GoBack()
{
    m_MinimizedFromFullScreen = false;
    platform::ShowWindow(m_hWnd, SW_SHOWMAXIMIZED);
    SetFullScreen(m_SavedDepth);
    return 1;
}

LRESULT CFrameWindow::HandleFrameMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        if (m_EraseOnce) {
            m_EraseOnce = false;
            // The first erase after Create goes on to the later handlers; from then on 1 claims
            // the background is done, so nothing is painted over the picture.
            return 0;
        }
        return 1;
    case WM_ACTIVATEAPP:
        if (!IsActive() && IsFullScreen() && m_DisplayChanger->GetKind() == 1)
            SetFullScreen(0);
        return 0;
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case SC_MINIMIZE:
            if (!IsFullScreen())
                return 0;
            m_MinimizedFromFullScreen = true;
            // Saved before SetFullScreen(0) zeroes m_FullScreenDepth: with 32 here, _GoBack later
            // asks for 32 again.
            m_SavedDepth = m_FullScreenDepth;
            platform::ShowWindow(m_hWnd, SW_MINIMIZE);
            SetFullScreen(0);
            return 1;
        case SC_MAXIMIZE:
            if (!IsFullScreen() && m_MinimizedFromFullScreen && m_SavedDepth != 0)
                return _GoBack();
            if (IsFullScreen())
                return 0;
            if (IsIconic())
                platform::ShowWindow(m_hWnd, SW_SHOWMAXIMIZED);
            SetFullScreen(platform::GetDesktopDepth());
            return 1;
        case SC_RESTORE:
            // An iconic window falls through to the next test, which returns it to full screen if
            // it was minimised from there.
            if (!IsIconic() && IsFullScreen()) {
                SetFullScreen(0);
                return 1;
            }
            if (!IsFullScreen() && m_MinimizedFromFullScreen && m_SavedDepth != 0)
                return _GoBack();
            return 0;
        default:
            return 0;
        }
    case WM_MOUSEMOVE:
        if (IsFullScreen()) {
            // The y position is signed: 0xFFFF is -1, above the client area, and must not read as
            // 65535, which would hide the strip.
            const auto y = static_cast<int16_t>(HiWord(static_cast<uintptr_t>(lParam)));
            if (m_CaptionShown) {
                // With a strip 30 high, it appears at y 0 or 1, stays through 29 and goes at 30;
                // the gap keeps it from flickering while the mouse is on it.
                if (y >= m_CaptionHeight)
                    HideCaptionStrip();
            } else if (y == 0 || y == 1) {
                ShowCaptionStrip();
            }
        }
        return 0;
    default:
        return 0;
    }
}

void CFrameWindow::CreateCaptionStrip()
{
    DestroyCaptionStrip();
    const uint32_t style = (m_Desc.windowStyle & ~WS_VISIBLE) | WS_MAXIMIZE;
    int32_t l = 0, t = 0, r = m_Desc.width, b = 0;
    // A client area of zero height is grown to its window frame, so b - t is the height of caption
    // and borders alone: t = -31 and b = 8 give 39.
    platform::AdjustWindowRectEx(&l, &t, &r, &b, style, HasMenu(), WS_EX_TOPMOST);
    const int32_t height = b - t;
    const int32_t width = m_Desc.width;
    m_hCaption = platform::CreateWindowEx(WS_EX_TOPMOST, m_Desc.wc.className.c_str(), m_Desc.title, style, 0, 0, width,
        height, m_hWnd, 0, m_Desc.wc.instance);
    if (!m_hCaption) {
        m_CaptionWidth = 0;
        m_CaptionHeight = 0;
        return;
    }
    m_CaptionWidth = width;
    m_CaptionHeight = height;
    platform::SetWindowPos(m_hCaption, nullptr, 0, 0, width, height, SWP_NOZORDER);
    // The strip has no system menu of its own to take SC_MOVE from, and no
    // menus exist to attach.
    platform::SetWindowUserData(m_hCaption, static_cast<CWindow*>(this));
}

void CFrameWindow::ShowCaptionStrip()
{
    if (!m_CaptionShown) {
        CreateCaptionStrip();
        platform::ShowWindow(m_hCaption, SW_SHOW);
        platform::BringWindowToTop(m_hCaption);
    }
    m_CaptionShown = true;
}

void CFrameWindow::HideCaptionStrip()
{
    if (m_CaptionShown) {
        DestroyCaptionStrip();
        // Hands activation back to the main window, since the strip may have held it.
        platform::SetActiveWindow(m_hWnd);
    }
    m_CaptionShown = false;
}

void CFrameWindow::DestroyCaptionStrip()
{
    if (m_hCaption)
        platform::DestroyWindow(m_hCaption);
    m_hCaption = nullptr;
    m_CaptionWidth = 0;
    m_CaptionHeight = 0;
}
