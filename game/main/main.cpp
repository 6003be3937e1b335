// The game program. Until the story arrives it runs the engine's frame loop
// with two scenes of its own: a test picture, and a second picture that a
// key or a click calls and that returns the same way. Escape quits.
//
//   velkaro [--frames N]   stop after N frames, 1 to 2147483647 (none: run
//                          until closed); a bad N exits 2 with the usage

#include "engine/framework/CAppMain.h"
#include "engine/framework/CFrameAppBase.h"
#include "engine/framework/CFrameTimer.h"
#include "engine/framework/CKeyboard.h"
#include "engine/framework/CMouse.h"
#include "engine/framework/CProgramInstance.h"
#include "engine/framework/CSceneControl.h"
#include "engine/framework/CSingleInstanceMutex.h"
#include "engine/framework/CThreadRegistry.h"
#include "engine/framework/CWindowDesc.h"
#include "engine/framework/CWindowScreen.h"
#include "engine/framework/IWindow.h"
#include "engine/platform/Process.h"
#include "engine/platform/Window.h"
#include "game/main/CountOptions.h"

#include <cstdio>
#include <string>

namespace {

constexpr int kPictureScene = 1;
constexpr int kCalledScene = 2;

// Colour bars of the test picture, 0x00BBGGRR, 100 pixels wide each.
constexpr COLORREF kBars[8] = {0xFFFFFF, 0x00FFFF, 0xFFFF00, 0x00FF00, 0xFF00FF, 0x0000FF, 0xFF0000, 0x000000};

struct Devices {
    CSurface* screen;
    CMouse* mouse;
    CKeyboard* keyboard;
    ISceneControl* scenes;
};

bool AnyInput(Devices& d)
{
    return d.keyboard->IsPushed(VK_RETURN) || d.keyboard->IsPushed(VK_SPACE) || d.mouse->IsLeftPushed();
}

// The test picture: colour bars over a grey ramp, and a square that moves
// along the ramp so that the loop can be seen running.
class PictureScene : public IScene {
public:
    explicit PictureScene(Devices& devices) : m_Devices(devices) {}

    int Init() override { return 0; }
    int Move() override
    {
        if (m_Devices.keyboard->IsPushed(VK_ESCAPE))
            m_Devices.scenes->Quit();
        else if (AnyInput(m_Devices))
            m_Devices.scenes->Call(kCalledScene);
        m_Step = (m_Step + 4) % 760;
        return 0;
    }
    int Draw() override
    {
        CSurface* s = m_Devices.screen;
        if (!m_Drawn) {
            for (int i = 0; i < 8; ++i)
                s->Fill(kBars[i], RECT{i * 100, 0, i * 100 + 100, 400});
            for (int x = 0; x < 800; x += 8) {
                const uint32_t g = static_cast<uint32_t>(x * 255 / 799);
                s->Fill(g << 16 | g << 8 | g, RECT{x, 400, x + 8, 600});
            }
            m_Drawn = true;
        } else {
            RestoreRamp(m_Shown);
        }
        s->Fill(0x2020E0, RECT{m_Step, 480, m_Step + 40, 520});
        m_Shown = m_Step;
        return 0;
    }
    int Restore() override
    {
        m_Drawn = false;
        return 0;
    }
    int Lost() override { return 0; }
    void OnReturn(int /*id*/) override { m_Drawn = false; }

private:
    void RestoreRamp(int x0)
    {
        for (int x = x0 & ~7; x < x0 + 40; x += 8) {
            const uint32_t g = static_cast<uint32_t>(x * 255 / 799);
            m_Devices.screen->Fill(g << 16 | g << 8 | g, RECT{x, 480, x + 8, 520});
        }
    }

    Devices& m_Devices;
    bool m_Drawn = false;
    int m_Step = 0;
    int m_Shown = 0;
};

// The called picture: one colour with a frame, back on a key or a click.
class CalledScene : public IScene {
public:
    explicit CalledScene(Devices& devices) : m_Devices(devices) {}

    int Init() override { return 0; }
    int Move() override
    {
        if (m_Devices.keyboard->IsPushed(VK_ESCAPE) || AnyInput(m_Devices))
            m_Devices.scenes->Return();
        return 0;
    }
    int Draw() override
    {
        if (m_Drawn)
            return 0;
        m_Devices.screen->FillAll(0x602020);
        m_Devices.screen->Fill(0xE0E0E0, RECT{100, 100, 700, 500});
        m_Devices.screen->Fill(0x602020, RECT{110, 110, 690, 490});
        m_Drawn = true;
        return 0;
    }
    int Restore() override
    {
        m_Drawn = false;
        return 0;
    }
    int Lost() override { return 0; }
    void OnReturn(int /*id*/) override {}

private:
    Devices& m_Devices;
    bool m_Drawn = false;
};

class SceneFactory : public ISceneFactory {
public:
    explicit SceneFactory(Devices& devices) : m_Devices(devices) {}

    IScene* Create(int id) override
    {
        switch (id) {
        case kPictureScene:
            return new PictureScene(m_Devices);
        case kCalledScene:
            return new CalledScene(m_Devices);
        default:
            return nullptr;
        }
    }
    void Release(IScene* scene) override { delete scene; }

private:
    Devices& m_Devices;
};

constexpr char kUsage[] = "usage: velkaro [--frames N]\n"
                          "  --frames N  stop after N frames (1 to 2147483647)\n";

// What the command line asks for; 0 where an option is not given.
struct Options {
    int32_t frames = 0;
};

class ProgramMain : public CAppMain {
public:
    explicit ProgramMain(const Options& options) : m_Options(options) {}

    bool Run() override
    {
        CWindowScreen screen;
        CMouse mouse;
        CKeyboard keyboard;
        Devices devices{screen.GetSurface(), &mouse, &keyboard, nullptr};
        CSceneControl scenes(new SceneFactory(devices));
        devices.scenes = &scenes;
        CFrameTimerEx timer;
        const int64_t limit = m_Options.frames;
        int64_t frames = 0;

        scenes.Change(kPictureScene);
        timer.Reset();
        while (Update()) {
            keyboard.Update();
            mouse.Update();
            if (!GetApp()->GetWindow()->IsActive()) {
                // In the background the picture stands still.
                timer.Wait();
                if (limit > 0 && ++frames >= limit)
                    break;
                continue;
            }
            timer.Begin();
            scenes.Update();
            if (scenes.IsIdle())
                break;
            timer.GetElapsed(); // restarts the schedule after a long frame
            if (!timer.IsSkip()) {
                scenes.Draw();
                if (screen.Present() != 1) {
                    scenes.Lost();
                    scenes.Restore();
                }
            }
            timer.Wait();
            if (limit > 0 && ++frames >= limit)
                break;
        }
        std::printf("velkaro: %lld frames\n", static_cast<long long>(frames));
        std::fflush(stdout);
        return false;
    }

private:
    const Options m_Options;
};

class ProgramApp : public CFrameAppBase {
public:
    explicit ProgramApp(const Options& options) : m_Options(options) {}

    void OnSetupWindow(CWindowDesc& desc) override
    {
        desc.wc.className = "Velkaro";
        desc.title = "Velkaro";
        desc.windowStyle |= WS_MAXIMIZEBOX; // the full-screen switch
    }
    void Main() override
    {
        ProgramMain main(m_Options);
        main.Execute();
    }

private:
    const Options m_Options;
};

} // namespace

int main(int argc, char** argv)
{
    // Before anything is built: a bad option never opens a window.
    Options options;
    const CountOption countOptions[] = {{"--frames", &options.frames}};
    std::string error;
    if (!ParseCountOptions(argc, argv, countOptions, error)) {
        std::fprintf(stderr, "velkaro: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    platform::SetProcessArguments(argc, argv);
    const std::string cmdLine = platform::GetCommandLine();
    CProgramInstance instance(platform::GetModuleHandle(), nullptr, cmdLine.c_str(), SW_SHOWNORMAL);
    CSingleInstanceMutex mutex;
    int status = 0;
    if (mutex.IsFirstInstance()) {
        // Destroyed only once every registered thread has ended.
        ProgramApp app(options);
        if (!app.Run()) {
            std::fprintf(stderr, "velkaro: the window could not be opened\n");
            status = 1;
        }
        CThreadRegistry::Get().WaitAll();
    }
    CThreadRegistry::Get().StopAll();
    return status;
}
