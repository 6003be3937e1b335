/*
 * Collects button and wheel input from window messages and turns it into a per-frame snapshot.
 * OnMessage changes only the live state, the latches and the wheel sum; Update moves these into
 * the half of m_State that m_Index selects, and the queries compare that half with the other. The
 * repeat wait silences buttons and wheel but not the cursor position.
 */
#include "engine/framework/CMouseImpl.h"

#include "engine/framework/CAppBase.h"
#include "engine/framework/CAppManager.h"
#include "engine/framework/IWindow.h"
#include "engine/platform/Window.h"

CMouseImpl::CMouseImpl() : m_hWnd(CAppManager::GetHWnd()), m_Window(GetApplicationWindow())
{
    CAppManager::AddMessageListener(this);
}

CMouseImpl::~CMouseImpl()
{
    CAppManager::RemoveMessageListener(this);
}

LRESULT CMouseImpl::OnMessage(HWND /*hwnd*/, UINT message, WPARAM wParam, LPARAM /*lParam*/)
{
    auto press = [this](int button) {
        // The latch remembers a press until the next Update, even if the button is released before
        // then.
        if (!m_Down[button])
            m_Latch[button] = true;
        m_Down[button] = true;
    };
    switch (message) {
    case WM_MOUSEMOVE:
        // Each move carries the real button state, which corrects m_Down when a release happened
        // outside the window and sent no message here.
        m_Down[kLeft] = (wParam & MK_LBUTTON) != 0;
        m_Down[kRight] = (wParam & MK_RBUTTON) != 0;
        m_Down[kMiddle] = (wParam & MK_MBUTTON) != 0;
        break;
    case WM_LBUTTONDOWN:
        press(kLeft);
        break;
    case WM_RBUTTONDOWN:
        press(kRight);
        break;
    case WM_MBUTTONDOWN:
        press(kMiddle);
        break;
    case WM_LBUTTONUP:
        m_Down[kLeft] = false;
        break;
    case WM_RBUTTONUP:
        m_Down[kRight] = false;
        break;
    case WM_MBUTTONUP:
        m_Down[kMiddle] = false;
        break;
    case WM_MOUSEWHEEL:
        // The high word is signed and the result is inverted: one notch forward, 120, adds -1, and
        // one notch back adds 1.
        m_WheelSum += static_cast<int16_t>(HiWord(wParam)) / -WHEEL_DELTA;
        break;
    default:
        break;
    }
    return 0;
}

bool CMouseImpl::Update()
{
    m_Wait.Step();
    if (m_Window && !m_Window->IsActive()) {
        Clear();
        return true;
    }
    m_Wheel = m_WheelSum;
    m_WheelSum = 0;
    m_Index = 1 - m_Index;
    for (int b = 0; b < 3; ++b) {
        // A click that begins and ends between two updates leaves m_Down false but the latch true:
        // it reads as pushed in this frame and released in the next.
        m_State[b][m_Index] = m_Down[b] || m_Latch[b];
        m_Latch[b] = false;
    }
    if (m_hWnd) {
        int32_t l, t, r, bottom;
        platform::GetClientRect(m_hWnd, &l, &t, &r, &bottom);
        int32_t x, y;
        GetCursorPos(x, y);
        // The right and bottom edges are exclusive: in a client area 640 wide, x 639 is inside and
        // 640 is outside.
        if (x < 0 || x >= r - l || y < 0 || y >= bottom - t)
            Clear();
    }
    return true;
}

void CMouseImpl::Clear()
{
    for (int b = 0; b < 3; ++b) {
        // Clearing both halves means that leaving the window reports no release.
        m_State[b][0] = m_State[b][1] = false;
        m_Down[b] = m_Latch[b] = false;
    }
    m_Wheel = 0;
    m_WheelSum = 0;
    m_Index = 0;
}

bool CMouseImpl::InWindow()
{
    // Without a window, or in full screen, positions stay in screen coordinates.
    return m_hWnd && (!m_Window || !m_Window->IsFullScreen());
}

bool CMouseImpl::SetCursorPos(int32_t x, int32_t y)
{
    if (InWindow())
        platform::ClientToScreen(m_hWnd, &x, &y);
    return platform::SetCursorPos(x, y);
}

bool CMouseImpl::SetCursorPos(const POINT& point)
{
    return SetCursorPos(point.x, point.y);
}

void CMouseImpl::GetCursorPos(int32_t& x, int32_t& y)
{
    // Gives a defined position should the system call fail to supply one.
    x = y = 0;
    platform::GetCursorPos(&x, &y);
    if (InWindow())
        platform::ScreenToClient(m_hWnd, &x, &y);
}

void CMouseImpl::GetCursorPos(POINT& point)
{
    GetCursorPos(point.x, point.y);
}

bool CMouseImpl::IsDown(int button)
{
    return !m_Wait.IsWaiting() && m_State[button][m_Index];
}

bool CMouseImpl::IsPushed(int button)
{
    return !m_Wait.IsWaiting() && !m_State[button][1 - m_Index] && m_State[button][m_Index];
}

bool CMouseImpl::IsReleased(int button)
{
    return !m_Wait.IsWaiting() && m_State[button][1 - m_Index] && !m_State[button][m_Index];
}

int32_t CMouseImpl::GetWheel()
{
    return m_Wait.IsWaiting() ? 0 : m_Wheel;
}
