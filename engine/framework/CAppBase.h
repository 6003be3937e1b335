#pragma once

#include "engine/framework/CThread.h"
#include "engine/framework/CTimerThread.h"
#include "engine/framework/IAppBase.h"
#include "engine/framework/IMessageListener.h"
#include "engine/system/CCriticalSection.h"
#include "engine/system/CEvent.h"

#include <atomic>
#include <cstdint>
#include <memory>

class CWindow;
class CWindowDesc;

// The application object: owns the window object, the timer thread and the
// application thread, which creates the window, runs Main and tears down.
// Built, run and destroyed on the main thread; everything else happens on
// the application thread. Must not be destroyed while its thread runs (the
// program entry waits in the thread registry first).
class CAppBase : public IAppBase, public IMessageListener {
public:
    CAppBase();
    CAppBase(const CAppBase&) = delete;
    CAppBase& operator=(const CAppBase&) = delete;
    ~CAppBase() override;

    // Starts the application thread and waits up to 10000 ms for the window.
    // True when the window object exists.
    bool Run() override;
    // Post WM_CLOSE to the window; ForceClose makes it quit without CanClose.
    bool Close() override;
    bool ForceClose() override;
    IWindow* GetWindow() override;
    HWND GetHWnd() override;
    CTimerThread* GetTimerThread() override;
    // The default loop: Update, then a 16 ms pause, until Update says stop.
    void Main() override;
    // Pumps the message queue; false once the application thread is stopped.
    bool Update() override;
    // From any thread: stops the application thread's loop. The thread's own
    // stop requests (the registry's StopAll, Join, the end of its body) come
    // here too, so an override is heard; the base stops the thread.
    void Quit() override;

    virtual void SetQuitOnDestroy(bool quit);
    virtual bool GetQuitOnDestroy();
    // Hooks, empty here. OnSetupWindow receives the descriptor Create will use.
    virtual void OnInit() {}
    virtual void OnSetupWindow(CWindowDesc& /*desc*/) {}
    virtual void OnHook() {}
    virtual void OnExit() {}
    // Asked on a close request (not a forced one); true here.
    virtual bool CanClose() { return true; }
    // Dispatches every queued message of the calling thread.
    virtual void PumpMessages();
    virtual void CreateWindowObject();
    virtual void DestroyWindowObject();

    // The application's listener on its own window: WM_CLOSE is always
    // handled (1); WM_DESTROY posts the quit message when quit-on-destroy.
    LRESULT OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

    // The application thread.
    CThread& GetAppThread() { return m_Thread; }

protected:
    // The body of the application thread.
    virtual void ThreadProc();

private:
    // The application thread; its body is the owner's ThreadProc, and its
    // stop request is the owner's Quit.
    class CAppThread : public CThread {
    public:
        explicit CAppThread(CAppBase* owner) : m_Owner(owner) {}
        ~CAppThread() override
        {
            m_Owner = nullptr;
            Join();
        }
        void Run() override { m_Owner->ThreadProc(); }
        void RequestStop() override
        {
            if (m_Owner)
                m_Owner->Quit();
            else
                Stop();
        }
        // The stop request itself, for CAppBase::Quit.
        void Stop() { CThread::RequestStop(); }

    private:
        CAppBase* m_Owner;
    };

    CAppThread m_Thread;

protected:
    std::unique_ptr<CWindow> m_Window;
    CTimerThread m_TimerThread;
    CEvent m_CreateWndEvent;
    // Set by ForceClose on any thread, read on the application thread.
    std::atomic<bool> m_ForceClose{false};
    bool m_QuitOnDestroy = true;
    CCriticalSection m_CloseLock;
};

// The window object of the calling thread's application; null without one.
IWindow* GetApplicationWindow();
