// A frame of the landed frame loop, headless, 800x600 at 32 bits: the
// application's Update (the message pump) and input, MoveFrame (frame timer,
// scene control Update, cross-fade Step), DrawFrame (scene control Draw,
// cross-fade Render) and the presentation; only the frame wait is left out.
// Cases: the floor, with an empty scene; only a 4-line message of the real
// story scene coming in (the text restarts, untimed, once it stands); a full
// recomposition (Restore invalidates background, three characters, window
// and panel). Each case runs the game once in a fresh folder, from a driver
// scene that runs the timed loop on the application thread; the frames it
// makes come back to the driver, the current scene, which forwards them to
// the story scene or, for the floor, does nothing.
#include "bench/BenchFolder.h"
#include "engine/platform/Gdi.h"
#include "engine/system/CValueFile.h"
#include "game/app/CGameApp.h"
#include "game/app/CGameHarness.h"
#include "game/app/CSceneBase.h"
#include "game/app/GameRun.h"
#include "game/scenes/CGameBuilder.h"
#include "game/scenes/CSceneFactory.h"
#include "game/story/CAdvScene.h"
#include "tests/support/TempDir.h"
#include "tools/advc/AdvCompiler.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using bench::Picture;
using bench::Settings;
using bench::WriteFile;

constexpr int kDriverScene = 100;

enum class Case { Floor, Message, Recompose };

void Folder(const TempDir& dir, Case c)
{
    const std::filesystem::path& f = dir.Path();
    Picture(f, "obj\\h_000_000.bmp", 776, 160, [](int32_t, int32_t) { return 0x283C50u; });
    for (int32_t b = 0; b < 7; ++b)
        Picture(
            f, "obj\\h_001_00" + std::to_string(b) + ".bmp", 40, 200,
            [b](int32_t x, int32_t y) {
                const int32_t cy = y % 40;
                const bool rim = x == 0 || cy == 0 || x == 39 || cy == 39;
                return (rim ? 0u : 0xFF000000u) | (0x800040u + uint32_t(b) * 0x100000u);
            },
            true);
    for (int32_t i = 0; i < 6; ++i)
        Picture(f, "obj\\h_002_00" + std::to_string(i) + ".bmp", 50, 16, [](int32_t, int32_t) { return 0x20A000u; });
    Picture(f, "obj\\h_005_000.bmp", 96, 16, [](int32_t x, int32_t y) {
        return (x % 16 == 0 || y == 0 || x % 16 == 15 || y == 15) ? 0x00FF00u : 0xF00000u;
    });
    Picture(f, "bg\\bg.bmp", 800, 600, [](int32_t x, int32_t y) { return uint32_t(x * 0x10101 / 4 + y); });
    for (int32_t i = 0; i < 3; ++i)
        Picture(
            f, "obj\\chr" + std::to_string(i) + ".bmp", 400, 600,
            [i](int32_t x, int32_t y) {
                const int32_t d = std::min(std::min(x, 399 - x), std::min(y, 599 - y));
                const uint32_t a = d >= 32 ? 255u : uint32_t(d * 8);
                return (a << 24) | (0x30C040u + uint32_t(i) * 0x202020u);
            },
            true);
    Settings(dir, c == Case::Message ? 0 : 2);

    std::string line(48, 'a');
    std::string text = line + "\\n" + line + "\\n" + line + "\\n" + line;
    std::string source = ".scene\nstart\n";
    if (c == Case::Recompose)
        source += "bg \"bg\\\\bg.bmp\"\nchar 0 \"obj\\\\chr0.bmp\"\nchar 1 \"obj\\\\chr1.bmp\"\n"
                  "char 2 \"obj\\\\chr2.bmp\"\ntransition 0 0\n";
    source += "message \"Name\" \"" + text + "\" \"\" 100 0\nnop\n";
    std::vector<uint8_t> image;
    std::vector<AdvcDiagnostic> diagnostics;
    if (CompileAdvSource(source, image, diagnostics))
        WriteFile(f / "sc/bench.txt", image);
}

class Driver : public CSceneBase {
public:
    std::function<void(CGameApp&)> body;
    // The scene the body's frames run; none for the floor.
    CAdvScene* story = nullptr;
    int Move() override
    {
        if (m_Running)
            return story ? story->Move() : 0;
        if (!m_Ran) {
            m_Ran = m_Running = true;
            body(*m_Owner);
            m_Running = false;
            m_Owner->Quit();
        }
        return 0;
    }
    int Draw() override { return m_Running && story ? story->Draw() : 0; }

private:
    bool m_Ran = false;
    bool m_Running = false;
};

// One turn of the frame loop without its wait.
void Frame(CGameApp& app)
{
    app.Update();
    app.GetKeyboard().Update();
    app.GetMouse().Update();
    app.MoveFrame();
    app.DrawFrame();
    app.Present();
}

void BM_StoryFrame(benchmark::State& state)
{
    const Case c = static_cast<Case>(state.range(0));
    TempDir dir("bench-story");
    Folder(dir, c);
    const int32_t depth = platform::GetDesktopDepth();
    platform::SetDesktopDepth(32);

    CSceneFactory::SetTestScene(kDriverScene, [&](CGameApp& owner) -> IScene* {
        auto* driver = new Driver;
        driver->SetOwner(&owner);
        driver->body = [&, driver](CGameApp& app) {
            auto* story = static_cast<CAdvScene*>(app.GetAdvScene());
            if (c != Case::Floor) {
                CAdvScene::SetSceneScripts({"sc\\bench.txt"});
                story->Init();
                driver->story = story;
                // Up to the message.
                for (int32_t i = 0; i < 4; ++i)
                    Frame(app);
            }
            for (auto _ : state) {
                if (c == Case::Message && !story->GetPanel().IsTextAppearing()) {
                    state.PauseTiming();
                    story->GetPanel().Clear();
                    story->GetSceneScript()->SetPosition(3);
                    story->Move();
                    state.ResumeTiming();
                }
                if (c == Case::Recompose)
                    story->Restore();
                Frame(app);
            }
        };
        return driver;
    });

    CGameRunOptions options;
    options.arguments = {"velkaro"};
    options.dataFolder = dir.EnginePath();
    options.headless = true;
    options.startScene = kDriverScene;
    CHarnessOptions harnessOptions;
    harnessOptions.frames = 3;
    CGameHarness harness(harnessOptions);
    CGameBuilder builder;
    const std::filesystem::path cwd = std::filesystem::current_path();
    const int status = RunGame(options, builder, harness);
    std::filesystem::current_path(cwd);
    CSceneFactory::SetTestScene(kDriverScene, nullptr);
    CAdvScene::SetSceneScripts({});
    platform::SetDesktopDepth(depth);
    if (status != kExitNormal)
        state.SkipWithError("the game did not run");
}

} // namespace

BENCHMARK(BM_StoryFrame)
    ->ArgName("case")
    ->Arg(int(Case::Floor))
    ->Arg(int(Case::Message))
    ->Arg(int(Case::Recompose))
    ->Unit(benchmark::kMicrosecond);
