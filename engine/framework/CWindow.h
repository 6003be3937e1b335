#pragma once

#include "engine/framework/CChangeDisplay.h"
#include "engine/framework/CMessageHookChain.h"
#include "engine/framework/CWindowDesc.h"
#include "engine/framework/IWindow.h"
#include "engine/system/CCriticalSection.h"

#include <memory>

// Creates and owns one platform window (or subclasses a predefined control)
// and routes every message it receives to its listener chain. Switches
// between windowed and full screen through its display changer, a Win32
// changer from construction. The window and its messages belong to the
// thread that called Create.
class CWindow : public IWindow {
public:
    CWindow();
    CWindow(const CWindow&) = delete;
    CWindow& operator=(const CWindow&) = delete;
    ~CWindow() override;

    // Destroys any window first. Sets desc's procedure and, with centre, its
    // position (the caller's descriptor changes). False when the class
    // cannot be registered or the window cannot be made.
    bool Create(CWindowDesc& desc) override;
    // Leaves full screen and destroys the window; the chain keeps its
    // listeners.
    void Destroy() override;
    bool Show() override;
    bool Hide() override;
    bool SetStyle(uint32_t style) override;
    bool SetExStyle(uint32_t exStyle) override;
    // Moves to (x, y) and to the top of the Z order.
    bool Move(int32_t x, int32_t y) override;
    bool SetClientSize(int32_t width, int32_t height) override;
    bool ApplyStyle() override;
    bool ApplyExStyle() override;
    // Centres the outer rectangle on the screen when the descriptor says so,
    // else moves to the descriptor's position.
    bool Centre() override;
    bool ApplyClientSize() override;
    HWND GetHWnd() override { return m_hWnd; }
    // {0, 0} without a window.
    SIZE GetClientSize() override;
    bool IsActive() override;
    bool IsIconic() override;
    // The descriptor names a menu (menus are resources, which do not exist
    // here, so a created window never keeps one).
    bool HasMenu() override;
    bool SetFocus() override;
    void AddMessageListener(IMessageListener* listener) override;
    void RemoveMessageListener(IMessageListener* listener) override;
    // OnMessage first, then the chain with the default procedure.
    LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    // Depth 0 returns to the window; otherwise the window becomes a top-most
    // popup of the descriptor's size and the display changes. A failed change
    // returns to the window and answers false.
    bool SetFullScreen(int32_t depth) override;
    bool TestDisplayMode(int32_t depth) override;
    // Kind 1: the DirectDraw changer; any other: the Win32 changer.
    void SelectDisplayChanger(int kind) override;
    bool IsFullScreen() override;
    int32_t GetFullScreenDepth() override { return m_FullScreenDepth; }

    // For derived windows; 0 here.
    virtual LRESULT OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    virtual void CreateDisplayChanger(int kind);
    virtual void DestroyDisplayChanger();

    CChangeDisplay* GetDisplayChanger() { return m_DisplayChanger.get(); }
    const CWindowDesc& GetDesc() const { return m_Desc; }

    // The procedure of every class the engine registers.
    static LRESULT WindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    // "BUTTON", "COMBOBOX", "EDIT", "LISTBOX", "MDICLIENT", "SCROLLBAR" or
    // "STATIC", case-sensitive.
    static bool IsPredefinedControlClass(const std::string& className);

protected:
    // The full-screen steps shared with derived windows.
    bool _EnterFullScreen(int32_t depth);
    void _LeaveFullScreen();
    // Outer size and centred position of the descriptor's client area.
    void _OuterSize(const CWindowDesc& desc, int32_t& width, int32_t& height);

    HWND m_hWnd = nullptr;
    void* m_hMenu = nullptr;
    CWindowDesc m_Desc;
    CMessageHookChain m_Chain;
    WNDPROC m_PrevWndProc = nullptr;
    std::unique_ptr<CChangeDisplay> m_DisplayChanger;
    int32_t m_FullScreenDepth = 0;
    CCriticalSection m_Lock;
};
