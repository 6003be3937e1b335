#pragma once

#include "engine/framework/CRepeatWait.h"
#include "engine/framework/IMessageListener.h"
#include "engine/framework/IMouse.h"

class IWindow;

// The mouse of the calling thread's application window. Button presses
// come from the window's messages (it listens to them) and turn into the
// frame's snapshot at Update; the state clears while the window is inactive
// or the pointer is outside the client area.
class CMouseImpl : public IMouse, public IMessageListener {
public:
    CMouseImpl();
    CMouseImpl(const CMouseImpl&) = delete;
    CMouseImpl& operator=(const CMouseImpl&) = delete;
    ~CMouseImpl() override;

    bool Update() override;
    bool SetCursorPos(const POINT& point) override;
    bool SetCursorPos(int32_t x, int32_t y) override;
    void GetCursorPos(POINT& point) override;
    void GetCursorPos(int32_t& x, int32_t& y) override;
    bool IsLeftDown() override { return IsDown(kLeft); }
    bool IsRightDown() override { return IsDown(kRight); }
    bool IsMiddleDown() override { return IsDown(kMiddle); }
    bool IsLeftPushed() override { return IsPushed(kLeft); }
    bool IsRightPushed() override { return IsPushed(kRight); }
    bool IsMiddlePushed() override { return IsPushed(kMiddle); }
    bool IsLeftReleased() override { return IsReleased(kLeft); }
    bool IsRightReleased() override { return IsReleased(kRight); }
    bool IsMiddleReleased() override { return IsReleased(kMiddle); }
    int32_t GetWheel() override;
    void SetRepeatWaitTime(int32_t ms) override { m_Wait.SetTime(ms); }
    void SetRepeatWaitFrames(int32_t frames) override { m_Wait.SetFrames(frames); }
    bool IsRepeatWait() override { return m_Wait.IsWaiting(); }
    bool IsValid() override { return true; }

    // Always 0: every message also goes on to the others.
    LRESULT OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    enum Button { kLeft = 0, kRight = 1, kMiddle = 2 };

    bool IsDown(int button);
    bool IsPushed(int button);
    bool IsReleased(int button);
    // In a window rather than full screen: positions are converted.
    bool InWindow();
    void Clear();

    HWND m_hWnd;
    IWindow* m_Window;
    int32_t m_Index = 0;
    bool m_State[3][2] = {};
    int32_t m_Wheel = 0;
    CRepeatWait m_Wait;
    bool m_Down[3] = {};
    bool m_Latch[3] = {};
    int32_t m_WheelSum = 0;
};
