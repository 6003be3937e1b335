// A small program over the application framework: opens the 800x600 window
// from the application thread, answers the close request and shuts down.
// Each step is written to standard output, one line each.
//
//   windowdemo [close] [fullscreen]   close: request the close itself after
//                                     ten frames; fullscreen: switch to
//                                     32-bit full screen and back first
//   windowdemo instance [hold] [name] single-instance check only: prints
//                                     "first" or "second"; hold keeps the
//                                     mutex until standard input ends; name
//                                     then prints the mutex name

#include "engine/framework/CAppMain.h"
#include "engine/framework/CFrameAppBase.h"
#include "engine/framework/CProgramInstance.h"
#include "engine/framework/CSingleInstanceMutex.h"
#include "engine/framework/CThreadRegistry.h"
#include "engine/framework/CWindowDesc.h"
#include "engine/platform/Gdi.h"
#include "engine/platform/Process.h"
#include "engine/platform/Time.h"
#include "engine/platform/Window.h"

#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Flushes each line, because output to a pipe is otherwise held back until the buffer fills, and a
// reader may be waiting for "first" while this process blocks on its input.
void Say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Matches whole words at any position after index 0, so the order of the arguments does not
// matter. Run constructs the CProgramInstance before the first call.
bool HasArgument(const char* word)
{
    for (uint32_t i = 1; i < CProgramInstance::GetArgumentCount(); ++i) {
        if (CProgramInstance::GetArgument(i) == word)
            return true;
    }
    return false;
}

class DemoMain : public CAppMain {
public:
    bool Run() override
    {
        SIZE client = GetApp()->GetWindow()->GetClientSize();
        Say("window " + std::to_string(client.cx) + "x" + std::to_string(client.cy) + " on application thread " +
            (platform::GetWindowThreadId(GetHWnd()) == GetApp()->GetAppThread().GetThreadId() ? "yes" : "no") +
            " driver " + platform::GetVideoDriverName());
        if (HasArgument("fullscreen")) {
            // The outcome is only reported. The switch back with 0 is made either way, and the
            // client size is read again afterwards to show what the window returned to.
            bool on = SetFullScreen(32);
            Say("full screen " + std::string(on ? "on" : "failed") + " depth " + std::to_string(GetFullScreenDepth()) +
                " desktop " + std::to_string(platform::GetDesktopDepth()));
            SetFullScreen(0);
            client = GetApp()->GetWindow()->GetClientSize();
            Say("windowed " + std::to_string(client.cx) + "x" + std::to_string(client.cy) + " depth " +
                std::to_string(GetFullScreenDepth()));
        }
        const bool autoClose = HasArgument("close");
        std::vector<uint32_t> picture(800 * 600);
        int frame = 0;
        while (Update()) {
            for (int y = 0; y < 600; ++y) {
                for (int x = 0; x < 800; ++x)
                    picture[y * 800 + x] =
                        static_cast<uint32_t>((x + frame) & 0xFF) | static_cast<uint32_t>(y & 0xFF) << 8;
            }
            platform::PresentToWindow(GetHWnd(), picture.data(), 800 * 4, 32, 0, 0, 800, 600);
            // The increment stands first so that frames are counted without "close" too. The count
            // equals 10 once, so a single request is posted, after the tenth picture is shown; the
            // loop itself goes on until Update returns false.
            if (++frame == 10 && autoClose) {
                Say("close requested");
                platform::PostMessage(GetHWnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
            }
            platform::Sleep(16);
        }
        Say("loop ended");
        return false;
    }
};

class DemoApp : public CFrameAppBase {
public:
    void OnSetupWindow(CWindowDesc& desc) override
    {
        desc.title = "windowdemo";
        // Adds to the style already in the description instead of replacing it.
        desc.windowStyle |= WS_MAXIMIZEBOX;
    }
    bool CanClose() override
    {
        Say("close answered");
        return true;
    }
    void Main() override
    {
        {
            // The inner block destroys the DemoMain before the line below is printed, which keeps
            // that line true.
            DemoMain main;
            main.Execute();
        }
        Say("main destroyed");
    }
    void OnExit() override { Say("exit hook"); }
    void OnScreenModeChanged(int32_t depth) override { Say("screen mode " + std::to_string(depth)); }
};

int Run(int argc, char** argv)
{
    // The arguments must be set before the command line is read back. The string is a named local
    // outside the block, so the pointer given to the instance stays valid for the instance's whole
    // life.
    platform::SetProcessArguments(argc, argv);
    const std::string cmdLine = platform::GetCommandLine();
    {
        CProgramInstance instance(platform::GetModuleHandle(), nullptr, cmdLine.c_str(), SW_SHOWNORMAL);
        {
            CSingleInstanceMutex mutex;
            // Decided before a DemoApp exists, so a second process opens no window. It also exits
            // 0: a caller tells the two cases apart by the printed word.
            if (!mutex.IsFirstInstance()) {
                Say("second");
                CThreadRegistry::Get().StopAll();
                return 0;
            }
            if (HasArgument("instance")) {
                Say("first");
                if (HasArgument("name"))
                    Say(CSingleInstanceMutex::GetMutexName());
                if (HasArgument("hold")) {
                    std::string line;
                    // Discards the input and blocks until it ends; the mutex is still in scope, so
                    // it stays held for that time.
                    while (std::getline(std::cin, line)) {
                    }
                }
                return 0;
            }
            {
                DemoApp app;
                const bool running = app.Run();
                Say(running ? "running" : "run failed");
                // The threads have to end before the block does, since leaving it destroys the
                // app. The wait is made even after "run failed".
                CThreadRegistry::Get().WaitAll();
                Say("threads ended");
            }
            Say("application destroyed");
        }
    }
    // Printed only on the path through the application; the instance check and the second process
    // return earlier.
    Say("instance destroyed");
    return 0;
}

} // namespace

// No exception leaves: whatever escapes is said and exits 1.
int main(int argc, char** argv)
{
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "windowdemo: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "windowdemo: unexpected failure\n");
    }
    return 1;
}
