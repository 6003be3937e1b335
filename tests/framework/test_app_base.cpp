#include "engine/framework/CAppBase.h"
#include "engine/framework/CAppMain.h"
#include "engine/framework/CAppManager.h"
#include "engine/framework/CFrameAppBase.h"
#include "engine/framework/CThreadRegistry.h"
#include "engine/framework/CWindowDesc.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/Thread.h"
#include "engine/platform/Time.h"
#include "engine/platform/Window.h"
#include "tests/support/FreshProcess.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

// Waits up to 10 s for cond; false when it never held.
template <class Cond>
bool WaitUntil(Cond cond)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!cond()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        platform::Sleep(1);
    }
    return true;
}

// Runs the default loop and records what the application thread saw.
class TestApp : public CFrameAppBase {
public:
    void OnSetupWindow(CWindowDesc& desc) override
    {
        desc.wc.className = className;
        desc.windowStyle |= WS_MAXIMIZEBOX;
    }
    bool CanClose() override
    {
        ++closeQuestions;
        if (box) {
            // A modal box pumps messages: a second close arrives meanwhile.
            Close();
            PumpMessages();
            return platform::MessageBox(GetHWnd(), "quit?", "test", MB_YESNO) == IDYES;
        }
        return allowClose;
    }
    void Main() override
    {
        sawWindow = CAppManager::GetHWnd() == GetHWnd() && GetHWnd() != nullptr;
        CAppBase::Main();
    }
    void OnExit() override { exited = true; }
    // Records, on the application thread, whether a close request left the
    // thread running.
    LRESULT OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        const LRESULT r = CFrameAppBase::OnMessage(hwnd, message, wParam, lParam);
        if (message == WM_CLOSE) {
            runningAfterClose = GetAppThread().IsRunning();
            ++closesHandled;
        }
        return r;
    }

    std::string className = "TestAppWindow";
    std::atomic<int> closeQuestions{0};
    std::atomic<int> closesHandled{0};
    std::atomic<bool> runningAfterClose{false};
    std::atomic<bool> allowClose{true};
    std::atomic<bool> sawWindow{false};
    std::atomic<bool> exited{false};
    bool box = false;
};

class Answer : public platform::IMessageBoxBackend {
public:
    explicit Answer(int id) : m_Id(id) {}
    int Show(HWND, const std::string& text, const std::string&, uint32_t type) override
    {
        lastText = text;
        lastType = type;
        return m_Id;
    }
    std::string lastText;
    std::atomic<uint32_t> lastType{0}; // written on the application thread

private:
    int m_Id;
};

TEST(AppBase, RunOpensTheWindowOnItsThreadAndCloseEndsIt)
{
    TestApp app;
    ASSERT_TRUE(app.Run());
    ASSERT_NE(app.GetHWnd(), nullptr);
    EXPECT_EQ(platform::GetWindowThreadId(app.GetHWnd()), app.GetAppThread().GetThreadId());
    SIZE client = app.GetWindow()->GetClientSize();
    EXPECT_EQ(client.cx, 800);
    EXPECT_EQ(client.cy, 600);
    app.Close();
    CThreadRegistry::Get().WaitAll();
    EXPECT_TRUE(app.sawWindow);
    EXPECT_TRUE(app.exited);
    EXPECT_EQ(app.closeQuestions, 1);
    EXPECT_EQ(app.GetHWnd(), nullptr);
    EXPECT_EQ(CAppManager::GetApp(), nullptr);
}

TEST(AppBase, RefusedCloseKeepsRunningAndForceCloseDoesNotAsk)
{
    TestApp app;
    app.allowClose = false;
    ASSERT_TRUE(app.Run());
    app.Close();
    ASSERT_TRUE(WaitUntil([&] { return app.closesHandled == 1; }));
    EXPECT_TRUE(app.runningAfterClose);
    EXPECT_TRUE(app.GetAppThread().IsRunning());
    app.ForceClose();
    CThreadRegistry::Get().WaitAll();
    EXPECT_EQ(app.closeQuestions, 1);
}

TEST(AppBase, CloseDuringTheQuestionIsSwallowed)
{
    for (int answer : {IDNO, IDYES}) {
        Answer backend(answer);
        platform::SetMessageBoxBackend(&backend);
        TestApp app;
        app.box = true;
        ASSERT_TRUE(app.Run());
        app.Close();
        // The close that arrives during the question, then the first one.
        ASSERT_TRUE(WaitUntil([&] { return app.closesHandled == 2; })) << answer;
        EXPECT_EQ(app.closeQuestions, 1) << answer;
        EXPECT_EQ(backend.lastType, MB_YESNO);
        EXPECT_EQ(app.runningAfterClose, answer == IDNO);
        if (answer == IDNO)
            app.ForceClose();
        CThreadRegistry::Get().WaitAll();
        platform::SetMessageBoxBackend(nullptr);
    }
}

TEST(AppBase, WindowThatCannotBeMadeFailsRunAndTheRegistryEmpties)
{
    TestApp app;
    app.className = "";
    EXPECT_FALSE(app.Run());
    EXPECT_EQ(app.GetWindow(), nullptr);
    CThreadRegistry::Get().WaitAll();
    EXPECT_EQ(CThreadRegistry::Get().GetCount(), 0u);
}

// Records the quit message the window's destruction leaves behind.
class QuitWatcher : public TestApp {
public:
    void PumpMessages() override
    {
        platform::Msg msg;
        while (platform::PeekMessage(&msg, nullptr, PM_REMOVE)) {
            if (msg.message == WM_QUIT)
                sawQuit = true;
            platform::DispatchMessage(&msg);
        }
    }
    std::atomic<bool> sawQuit{false};
};

class Sleeper : public CThread {
public:
    void Run() override
    {
        while (IsRunning())
            Sleep(5);
    }
};

void QuitOnDestroyRuns()
{
    for (bool quitOnDestroy : {true, false}) {
        Sleeper other;
        ASSERT_TRUE(other.Start());
        QuitWatcher app;
        app.SetQuitOnDestroy(quitOnDestroy);
        ASSERT_TRUE(app.Run());
        app.Close();
        // The application and timer threads leave; the other one stays
        // unless the application stopped it.
        ASSERT_TRUE(WaitUntil([] { return CThreadRegistry::Get().GetCount() <= 1; }));
        EXPECT_EQ(app.sawQuit, quitOnDestroy);
        EXPECT_EQ(other.IsRunning(), !quitOnDestroy) << quitOnDestroy;
        other.Join();
        CThreadRegistry::Get().WaitAll();
    }
}

// The registry's StopAll works once per process.
TEST(AppBase, QuitOnDestroy)
{
    EXPECT_IN_FRESH_PROCESS(QuitOnDestroyRuns());
}

// Counts the calls of Quit; it stops the thread only when allowed.
class StubbornApp : public TestApp {
public:
    void Quit() override
    {
        ++quits;
        if (platform::CurrentThreadId() == m_MainThread)
            quitOnMainThread = true;
        if (allowQuit)
            CAppBase::Quit();
    }
    std::atomic<int> quits{0};
    std::atomic<bool> allowQuit{false};
    std::atomic<bool> quitOnMainThread{false};

private:
    const uint32_t m_MainThread = platform::CurrentThreadId();
};

// The thread's stop request, the end of its body and Join all go through the
// application's Quit, which alone decides whether the thread stops.
TEST(AppBase, TheThreadsStopRequestsGoThroughQuit)
{
    StubbornApp app;
    app.SetQuitOnDestroy(false);
    ASSERT_TRUE(app.Run());
    const int before = app.quits;
    app.GetAppThread().RequestStop();
    EXPECT_EQ(app.quits, before + 1);
    EXPECT_TRUE(app.GetAppThread().IsRunning());
    app.allowQuit = true;
    app.GetAppThread().RequestStop();
    EXPECT_FALSE(app.GetAppThread().IsRunning());
    CThreadRegistry::Get().WaitAll();
    EXPECT_EQ(app.quits, before + 4); // the body's own Quit, then the thread entry's
    app.GetAppThread().Join();
    EXPECT_EQ(app.quits, before + 5);
}

// Asks, from another thread while its own destructor runs, for the thread to
// stop, and records whether that request reached this object's Quit.
class DestroyedApp : public StubbornApp {
public:
    explicit DestroyedApp(bool& quitWhileDestroyed) : m_QuitWhileDestroyed(quitWhileDestroyed) {}
    ~DestroyedApp() override
    {
        m_Destroying = true;
        std::thread other([this] { GetAppThread().RequestStop(); });
        other.join();
    }
    void Quit() override
    {
        if (m_Destroying)
            m_QuitWhileDestroyed = true;
        StubbornApp::Quit();
    }

private:
    bool& m_QuitWhileDestroyed;
    std::atomic<bool> m_Destroying{false};
};

// Shutdown stops the thread through the whole object's Quit; afterwards a stop
// request from another thread no longer calls into the object being destroyed.
TEST(AppBase, ShutdownStopsThroughQuitThenNoStopRequestReachesTheObject)
{
    bool quitWhileDestroyed = false;
    {
        DestroyedApp app(quitWhileDestroyed);
        app.allowQuit = true;
        app.SetQuitOnDestroy(false);
        ASSERT_TRUE(app.Run());
        app.Shutdown();
        EXPECT_TRUE(app.quitOnMainThread);
        EXPECT_FALSE(app.GetAppThread().IsRunning());
        const int quits = app.quits;
        app.GetAppThread().Join();
        EXPECT_EQ(app.quits, quits);
    }
    EXPECT_FALSE(quitWhileDestroyed);
    CThreadRegistry::Get().WaitAll();
}

void StopAllRuns()
{
    StubbornApp app;
    app.allowQuit = true;
    app.SetQuitOnDestroy(false);
    ASSERT_TRUE(app.Run());
    EXPECT_TRUE(CThreadRegistry::Get().StopAll()); // returns once every thread is gone
    EXPECT_TRUE(app.quitOnMainThread);
    EXPECT_EQ(CThreadRegistry::Get().GetCount(), 0u);
}

TEST(AppBase, StopAllReachesTheApplicationsQuit)
{
    EXPECT_IN_FRESH_PROCESS(StopAllRuns());
}

// Answers Supports* and binding checks from the application thread.
class ProbeApp : public CAppBase {
public:
    void Main() override
    {
        {
            CAppMain main;
            boundApp = main.GetApp() == this;
            boundWindow = main.GetHWnd() == GetHWnd();
            registered = CAppManager::GetMain() == &main;
            for (int32_t depth : {0, 15, 16, 24, 32, 8})
                supports.push_back(main.SupportsDepth(depth));
            fullScreen = main.SetFullScreen(24) && main.IsFullScreen() && main.GetFullScreenDepth() == 24;
            main.SetFullScreen(0);
        }
        unregistered = CAppManager::GetMain() == nullptr;
        Quit();
    }
    bool boundApp = false, boundWindow = false, registered = false, unregistered = false, fullScreen = false;
    std::vector<bool> supports;
};

TEST(AppMain, BindsToTheThreadsApplicationAndMeasuresDepths)
{
    ProbeApp app;
    ASSERT_TRUE(app.Run());
    CThreadRegistry::Get().WaitAll();
    EXPECT_TRUE(app.boundApp);
    EXPECT_TRUE(app.boundWindow);
    EXPECT_TRUE(app.registered);
    EXPECT_TRUE(app.unregistered);
    EXPECT_TRUE(app.fullScreen);
    EXPECT_EQ(app.supports, (std::vector<bool>{true, false, true, true, true, false}));
}

TEST(AppMain, ExecuteWithoutApplicationEndsAtOnce)
{
    CAppMain main;
    EXPECT_EQ(main.GetApp(), nullptr);
    EXPECT_FALSE(main.SupportsDepth(16));
    EXPECT_TRUE(main.SupportsDepth(0));
    EXPECT_FALSE(main.Execute());
    EXPECT_FALSE(main.SetFullScreen(16));
    EXPECT_FALSE(main.IsFullScreen());
}

TEST(MessageBox, TextReachesTheBackendAsUtf8)
{
    Answer backend(IDYES);
    platform::SetMessageBoxBackend(&backend);
    EXPECT_EQ(platform::MessageBox(nullptr, "\x82\xA0", "c", MB_YESNO), IDYES);
    EXPECT_EQ(backend.lastText, "\xE3\x81\x82"); // あ
    platform::SetMessageBoxBackend(nullptr);
}

} // namespace
