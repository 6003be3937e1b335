/*
 * Runs an application on a thread of its own. Run starts that thread and waits on m_CreateWndEvent
 * until ThreadProc has created the window or given up. Closing is a request: Close and ForceClose
 * post WM_CLOSE, OnMessage decides, and Quit stops the thread, which ends Main's loop the next
 * time Update checks.
 */
#include "engine/framework/CAppBase.h"

#include "engine/framework/CAppManager.h"
#include "engine/framework/CThreadRegistry.h"
#include "engine/framework/CWindow.h"
#include "engine/framework/CWindowDesc.h"
#include "engine/platform/Window.h"

#include <atomic>

namespace {

// True while some application's CanClose is being asked.
std::atomic<bool> g_CloseQuestionOpen{false};

} // namespace

CAppBase::CAppBase() : m_Thread(this)
{
    m_CreateWndEvent.Reset();
}

CAppBase::~CAppBase()
{
    Shutdown();
    // Freed only after Shutdown, because the application thread uses the window until it ends.
    m_Window.reset();
}

void CAppBase::Shutdown()
{
    // Joined while still attached, so the stop request passes through a derived Quit; detaching
    // first would turn it into the plain stop.
    m_Thread.Join();
    m_Thread.Detach();
}

bool CAppBase::Run()
{
    if (!m_Thread.Start())
        return false;
    // A time-out is not an error: the window object decides.
    m_CreateWndEvent.Wait(10000);
    return GetWindow() != nullptr;
}

bool CAppBase::Close()
{
    return platform::PostMessage(GetHWnd(), WM_CLOSE, 0, 0);
}

bool CAppBase::ForceClose()
{
    // Set before posting, so the flag is already up when the application thread handles the
    // message.
    m_ForceClose = true;
    return platform::PostMessage(GetHWnd(), WM_CLOSE, 0, 0);
}

IWindow* CAppBase::GetWindow()
{
    return m_Window.get();
}

HWND CAppBase::GetHWnd()
{
    return m_Window ? m_Window->GetHWnd() : nullptr;
}

CTimerThread* CAppBase::GetTimerThread()
{
    return &m_TimerThread;
}

void CAppBase::Main()
{
    while (Update())
        m_Thread.Sleep(16);
}

bool CAppBase::Update()
{
    PumpMessages();
    return m_Thread.IsRunning();
}

void CAppBase::PumpMessages()
{
    platform::Msg msg;
    // WM_QUIT gets no special treatment here; the loop in Main ends when the thread is stopped,
    // not by that message.
    while (platform::PeekMessage(&msg, nullptr, PM_REMOVE)) {
        platform::TranslateMessage(&msg);
        platform::DispatchMessage(&msg);
    }
}

void CAppBase::Quit()
{
    m_Thread.Stop();
}

void CAppBase::SetQuitOnDestroy(bool quit)
{
    m_QuitOnDestroy = quit;
}

bool CAppBase::GetQuitOnDestroy()
{
    return m_QuitOnDestroy;
}

void CAppBase::CreateWindowObject()
{
    DestroyWindowObject();
    m_Window = std::make_unique<CWindow>();
}

void CAppBase::DestroyWindowObject()
{
    m_Window.reset();
}

LRESULT CAppBase::OnMessage(HWND, UINT message, WPARAM, LPARAM)
{
    switch (message) {
    case WM_DESTROY:
        if (m_QuitOnDestroy)
            platform::PostQuitMessage(0);
        return 0;
    case WM_CLOSE: {
        if (m_ForceClose) {
            Quit();
            return 1;
        }
        bool quit = false;
        {
            CCriticalLock lock(m_CloseLock);
            // The same thread can enter m_CloseLock again, so the flag is what catches a WM_CLOSE
            // dispatched while CanClose is still running, from a dialog's message loop for
            // example. Such a message is swallowed. The flag is shared by all applications, the
            // lock is not.
            if (g_CloseQuestionOpen)
                return 1;
            g_CloseQuestionOpen = true;
            quit = CanClose();
            g_CloseQuestionOpen = false;
        }
        // Called with m_CloseLock released, so an overridden Quit does not run under it.
        if (quit)
            Quit();
        return 1;
    }
    default:
        return 0;
    }
}

void CAppBase::ThreadProc()
{
    if (!m_TimerThread.IsRunning())
        m_TimerThread.Start();
    CreateWindowObject();
    m_ForceClose = false;
    CAppManager::SetApp(this);
    // Needs the window object and the SetApp above: the window is found through this thread's
    // record, and without either nothing is added.
    CAppManager::AddMessageListener(this);
    CWindowDesc desc;
    OnInit();
    OnSetupWindow(desc);
    if (m_Window && m_Window->Create(desc)) {
        platform::BringWindowToTop(GetHWnd());
        m_CreateWndEvent.Set();
        Main();
        OnExit();
        m_Window->Destroy();
        PumpMessages();
        m_TimerThread.RequestStop();
        if (m_QuitOnDestroy)
            CThreadRegistry::Get().StopAll();
        Quit();
        CAppManager::RemoveMessageListener(this);
        CAppManager::RemoveApp(this);
    } else {
        // Dropped before the event is set, because Run tests GetWindow as soon as it wakes. The
        // listener needs no removal, as the window it was added to is gone.
        DestroyWindowObject();
        m_CreateWndEvent.Set();
        m_TimerThread.RequestStop();
        CAppManager::RemoveApp(this);
    }
}

IWindow* GetApplicationWindow()
{
    CAppBase* app = CAppManager::GetApp();
    return app ? app->GetWindow() : nullptr;
}
