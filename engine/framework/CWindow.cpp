/*
 * Wraps one platform window from registering its class to destroying it. Messages enter at the
 * static WindowProcedure, which finds the object through the window's user data, and go on to
 * OnMessage and then the listener chain. Full-screen switching restyles the window and leaves the
 * display mode to the display changer. m_Desc keeps the windowed style, size and position, which
 * is what leaving full screen restores. Create and Destroy share a lock that they take more than
 * once on the same thread, so it must allow re-entry.
 */
#include "engine/framework/CWindow.h"

#include "engine/framework/CChangeDisplayDDraw.h"
#include "engine/framework/CChangeDisplayWin32API.h"

CWindow::CWindow()
{
    m_Desc.Clear();
    CWindow::CreateDisplayChanger(0);
}

CWindow::~CWindow()
{
    // Destroy comes first because it may need the display changer to leave full screen. Overrides
    // in derived classes are already out of reach here, as the qualified names show.
    CWindow::Destroy();
    CWindow::DestroyDisplayChanger();
}

LRESULT CWindow::WindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The user data is set only after CreateWindowEx has returned, so messages sent during
    // creation get default handling and reach neither OnMessage nor the listeners.
    if (auto* window = static_cast<CWindow*>(platform::GetWindowUserData(hwnd)))
        return window->WindowProc(hwnd, message, wParam, lParam);
    return platform::DefWindowProc(hwnd, message, wParam, lParam);
}

bool CWindow::IsPredefinedControlClass(const std::string& className)
{
    static const char* const kNames[] = {"BUTTON", "COMBOBOX", "EDIT", "LISTBOX", "MDICLIENT", "SCROLLBAR", "STATIC"};
    for (const char* name : kNames) {
        if (className == name)
            return true;
    }
    return false;
}

void CWindow::_OuterSize(const CWindowDesc& desc, int32_t& width, int32_t& height)
{
    // The rectangle grows outwards from the client area, so left and top can turn negative. A
    // frame of 3 pixels all round plus a 22 pixel caption turns 800x600 into (-3, -25, 803, 603),
    // which is 806x628.
    int32_t l = 0, t = 0, r = desc.width, b = desc.height;
    platform::AdjustWindowRectEx(&l, &t, &r, &b, desc.windowStyle, !desc.wc.menuName.empty(), desc.windowExStyle);
    width = r - l;
    height = b - t;
}

bool CWindow::Create(CWindowDesc& d)
{
    CCriticalLock lock(m_Lock);
    // Clears m_Desc, so d must not refer to m_Desc itself.
    Destroy();
    d.wc.proc = &CWindow::WindowProcedure;
    int32_t outerWidth = d.width, outerHeight = d.height;
    if (d.clientSize)
        _OuterSize(d, outerWidth, outerHeight);
    // An outer size of 806x628 on a 1920x1080 screen gives x 557 and y 226.
    if (d.centre) {
        d.x = (platform::GetSystemMetrics(SM_CXSCREEN) - outerWidth) / 2;
        d.y = (platform::GetSystemMetrics(SM_CYSCREEN) - outerHeight) / 2;
    }
    const bool control = IsPredefinedControlClass(d.wc.className);
    // Predefined controls bring their own class, and a class already registered is reused with the
    // style, icon and background of its first registration.
    if (!control && !platform::GetClassInfo(d.wc.instance, d.wc.className.c_str(), nullptr)) {
        // The menu is attached to the window, not the class.
        platform::WindowClass wc;
        wc.style = d.wc.style;
        wc.proc = d.wc.proc;
        wc.instance = d.wc.instance;
        wc.iconName = d.wc.iconName.empty() ? nullptr : d.wc.iconName.c_str();
        wc.menuName = nullptr;
        wc.className = d.wc.className.c_str();
        wc.background = d.wc.background;
        if (!platform::RegisterClass(wc)) {
            Destroy();
            return false;
        }
    }
    // Created hidden even when WS_VISIBLE is asked for: it is shown further down, once the user
    // data and procedure are in place. The control id is passed only for a predefined control.
    m_hWnd = platform::CreateWindowEx(d.windowExStyle, d.wc.className.c_str(), d.title, d.windowStyle & ~WS_VISIBLE,
        d.x, d.y, outerWidth, outerHeight, d.parent, control ? d.controlId : 0, d.wc.instance);
    if (!m_hWnd) {
        Destroy();
        return false;
    }
    m_Desc = d;
    // Menus are resources, and no resources exist here: the name is dropped.
    if (!control && !m_Desc.wc.menuName.empty())
        m_Desc.wc.menuName.clear();
    platform::SetWindowUserData(m_hWnd, this);
    if (d.setFocus)
        SetFocus();
    // A control's own procedure is kept so that WindowProc can hand it to the chain; for the
    // engine's classes it is null.
    m_PrevWndProc = control ? platform::SetWindowProc(m_hWnd, &CWindow::WindowProcedure) : nullptr;
    if (d.windowStyle & WS_VISIBLE) {
        platform::ShowWindow(m_hWnd, SW_SHOW);
        platform::UpdateWindow(m_hWnd);
        platform::BringWindowToTop(m_hWnd);
    }
    return true;
}

void CWindow::Destroy()
{
    CCriticalLock lock(m_Lock);
    // Must come while the window and m_Desc still exist, since leaving full screen restyles the
    // one from the other.
    SetFullScreen(0);
    if (m_hWnd)
        platform::DestroyWindow(m_hWnd);
    m_hWnd = nullptr;
    m_hMenu = nullptr;
    m_PrevWndProc = nullptr;
    m_Desc.Clear();
}

bool CWindow::Show()
{
    if (!m_hWnd)
        return false;
    platform::ShowWindow(m_hWnd, SW_SHOW);
    return true;
}

bool CWindow::Hide()
{
    if (!m_hWnd)
        return false;
    platform::ShowWindow(m_hWnd, SW_HIDE);
    return true;
}

bool CWindow::SetStyle(uint32_t style)
{
    if (!m_hWnd || !platform::SetWindowStyle(m_hWnd, style))
        return false;
    // SWP_FRAMECHANGED makes the new style show in the frame; the other flags keep place, size and
    // order, so the zeros are ignored.
    return platform::SetWindowPos(
        m_hWnd, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
}

bool CWindow::SetExStyle(uint32_t exStyle)
{
    if (!m_hWnd || !platform::SetWindowExStyle(m_hWnd, exStyle))
        return false;
    return platform::SetWindowPos(
        m_hWnd, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
}

bool CWindow::Move(int32_t x, int32_t y)
{
    return platform::SetWindowPos(m_hWnd, HWND_TOP, x, y, 0, 0, SWP_NOSIZE);
}

bool CWindow::SetClientSize(int32_t width, int32_t height)
{
    int32_t l = 0, t = 0, r = width, b = height;
    const bool menu = !platform::GetParent(m_hWnd) && !m_Desc.wc.menuName.empty() && m_hMenu;
    // Measures with the window's current styles, which may differ from those in m_Desc.
    platform::AdjustWindowRectEx(
        &l, &t, &r, &b, platform::GetWindowStyle(m_hWnd), menu, platform::GetWindowExStyle(m_hWnd));
    return platform::SetWindowPos(m_hWnd, nullptr, 0, 0, r - l, b - t, SWP_NOMOVE);
}

bool CWindow::ApplyStyle()
{
    return SetStyle(m_Desc.windowStyle);
}

bool CWindow::ApplyExStyle()
{
    return SetExStyle(m_Desc.windowExStyle);
}

bool CWindow::ApplyClientSize()
{
    return SetClientSize(m_Desc.width, m_Desc.height);
}

bool CWindow::Centre()
{
    if (!m_Desc.centre)
        return Move(m_Desc.x, m_Desc.y);
    int32_t l, t, r, b;
    if (!platform::GetWindowRect(m_hWnd, &l, &t, &r, &b))
        return false;
    // Uses the window's real outer size and leaves the position in m_Desc as it was.
    return Move((platform::GetSystemMetrics(SM_CXSCREEN) - (r - l)) / 2,
        (platform::GetSystemMetrics(SM_CYSCREEN) - (b - t)) / 2);
}

SIZE CWindow::GetClientSize()
{
    int32_t l, t, r, b;
    if (!m_hWnd || !platform::GetClientRect(m_hWnd, &l, &t, &r, &b))
        return SIZE{0, 0};
    return SIZE{r - l, b - t};
}

bool CWindow::IsActive()
{
    HWND active = platform::GetActiveWindow();
    // The null test keeps an object without a window from matching when no window is active.
    return active && active == m_hWnd;
}

bool CWindow::IsIconic()
{
    return platform::IsIconic(m_hWnd);
}

bool CWindow::HasMenu()
{
    return !m_Desc.wc.menuName.empty();
}

bool CWindow::SetFocus()
{
    if (!m_hWnd)
        return false;
    return platform::SetFocus(m_hWnd) != nullptr;
}

void CWindow::AddMessageListener(IMessageListener* listener)
{
    m_Chain.Add(listener);
}

void CWindow::RemoveMessageListener(IMessageListener* listener)
{
    m_Chain.Remove(listener);
}

LRESULT CWindow::OnMessage(HWND, UINT, WPARAM, LPARAM)
{
    return 0;
}

LRESULT CWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Only a nonzero answer ends the handling here; an override that returns 0 lets the message go
    // on to the chain.
    if (LRESULT r = OnMessage(hwnd, message, wParam, lParam))
        return r;
    return m_Chain.Dispatch(hwnd, message, wParam, lParam, m_PrevWndProc, true);
}

bool CWindow::_EnterFullScreen(int32_t depth)
{
    // A popup without a frame has equal outer and client sizes, so the descriptor's size is used
    // unadjusted. The restyling happens before the mode change and stays if that fails.
    platform::SetWindowStyle(m_hWnd, WS_POPUP | WS_VISIBLE);
    platform::SetWindowExStyle(m_hWnd, 0);
    platform::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, m_Desc.width, m_Desc.height, SWP_FRAMECHANGED);
    return m_DisplayChanger->ChangeDisplay(m_Desc.width, m_Desc.height, depth);
}

void CWindow::_LeaveFullScreen()
{
    int32_t width, height;
    _OuterSize(m_Desc, width, height);
    int32_t x = m_Desc.x, y = m_Desc.y;
    if (m_Desc.centre) {
        x = (platform::GetSystemMetrics(SM_CXSCREEN) - width) / 2;
        y = (platform::GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    }
    platform::SetWindowStyle(m_hWnd, m_Desc.windowStyle);
    platform::SetWindowExStyle(m_hWnd, m_Desc.windowExStyle);
    platform::SetWindowPos(m_hWnd, HWND_NOTOPMOST, x, y, width, height, SWP_FRAMECHANGED);
}

bool CWindow::SetFullScreen(int32_t depth)
{
    if (!m_DisplayChanger)
        return false;
    m_FullScreenDepth = depth;
    if (depth != 0) {
        if (!_EnterFullScreen(depth)) {
            SetFullScreen(0);
            return false;
        }
    } else if (IsFullScreen()) {
        // The display goes back first, because _LeaveFullScreen reads the screen size to centre
        // the window.
        m_DisplayChanger->Reset();
        _LeaveFullScreen();
    }
    return true;
}

bool CWindow::TestDisplayMode(int32_t depth)
{
    if (!m_DisplayChanger)
        return false;
    return m_DisplayChanger->TestDisplayMode(m_Desc.width, m_Desc.height, depth);
}

void CWindow::CreateDisplayChanger(int kind)
{
    // Frees the old changer before the new one is built; a plain assignment would build the new
    // one first.
    DestroyDisplayChanger();
    if (kind == 1)
        m_DisplayChanger = std::make_unique<CChangeDisplayDDraw>();
    else
        m_DisplayChanger = std::make_unique<CChangeDisplayWin32API>();
}

void CWindow::SelectDisplayChanger(int kind)
{
    // Goes through the virtual CreateDisplayChanger, so a derived window can supply its own
    // changer.
    CreateDisplayChanger(kind);
}

void CWindow::DestroyDisplayChanger()
{
    m_DisplayChanger.reset();
}

bool CWindow::IsFullScreen()
{
    return m_DisplayChanger && m_DisplayChanger->IsChanged();
}
