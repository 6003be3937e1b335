#pragma once

#include "engine/framework/IAppMain.h"

// The base of the game's application object, built on the application
// thread inside CAppBase::Main. Registers as the thread's main object, binds
// to the thread's application and window, and measures which full-screen
// depths the display accepts.
class CAppMain : public IAppMain {
public:
    CAppMain();
    CAppMain(const CAppMain&) = delete;
    CAppMain& operator=(const CAppMain&) = delete;
    ~CAppMain() override;

    // The default loop: Update, then a 20 ms pause, until Update says stop.
    // Answers false.
    bool Run() override;
    // The application's Update; false without one.
    bool Update() override;
    void Quit() override;
    // Binds again to the calling thread's application, then Run.
    bool Execute() override;
    CAppBase* GetApp() override { return m_App; }
    HWND GetHWnd() override { return m_hWnd; }
    void Close() override;
    void ForceClose() override;
    bool SetFullScreen(int32_t depth) override;
    // 0 always; 16, 24 and 32 as measured at construction; anything else no.
    bool SupportsDepth(int32_t depth) override;
    bool IsFullScreen() override;
    int32_t GetFullScreenDepth() override;

protected:
    CAppBase* m_App = nullptr;
    HWND m_hWnd = nullptr;
    bool m_Supports16 = false;
    bool m_Supports24 = false;
    bool m_Supports32 = false;
};
