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
// the application thread. A derived object must not be destroyed while its
// thread runs: derived destructors run before ~CAppBase, and a stop request
// from another thread meanwhile would reach the derived Quit of a partly
// destroyed object. The owner waits in the thread registry (as the program
// entry does) or calls Shutdown first.
class CAppBase : public IAppBase, public IMessageListener {
public:
    CAppBase();
    CAppBase(const CAppBase&) = delete;
    CAppBase& operator=(const CAppBase&) = delete;
    ~CAppBase() override;

    // Main thread only: stops the application thread through Quit, waits for
    // it to end, then detaches this object from it, so that no later stop
    // request reaches Quit. A Quit that refuses to stop keeps it waiting.
    // The application cannot run again afterwards. Idempotent; ~CAppBase
    // calls it as a last resort.
    void Shutdown();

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
    // here too, so an override is heard; the base stops the thread. Those
    // calls hold the thread's stop lock: an override must not wait for a
    // thread that may ask this one to stop. None comes once Shutdown returned.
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
    // stop request is the owner's Quit until Shutdown detaches it, then the
    // plain stop. Stop requests come from any thread (the registry's StopAll).
    class CAppThread : public CThread {
    public:
        explicit CAppThread(CAppBase* owner) : m_Owner(owner) {}
        ~CAppThread() override
        {
            Detach();
            Join();
        }
        // Nothing when the owner detached before the thread got here.
        void Run() override
        {
            CAppBase* owner = nullptr;
            {
                CCriticalLock lock(m_OwnerLock);
                owner = m_Owner;
            }
            if (owner)
                owner->ThreadProc();
        }
        void RequestStop() override
        {
            CCriticalLock lock(m_OwnerLock);
            if (m_Owner)
                m_Owner->Quit();
            else
                Stop();
        }
        // The stop request itself, for CAppBase::Quit.
        void Stop() { CThread::RequestStop(); }
        // From now on no stop request reaches the owner; returns once a Quit
        // running on another thread has returned.
        void Detach()
        {
            CCriticalLock lock(m_OwnerLock);
            m_Owner = nullptr;
        }

    private:
        // Held while the owner's Quit runs; taken under the registry's lock
        // (StopAll) and under CThread's own lock (Start, Join).
        CCriticalSection m_OwnerLock;
        CAppBase* m_Owner; // guarded by m_OwnerLock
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
