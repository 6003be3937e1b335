// A frame of the story's special sub-scenes in the real game, headless,
// 800x600 at 32 bits: the application's Update and input, MoveFrame,
// DrawFrame and Present, with a driver scene current that hands its Move
// and Draw to the story scene. Cases: the floor (the same frame, the driver
// handing over to nothing); the choice of three rows while its panel opens
// (the panel sliding open over the dimmed stage); the chapter card's hold
// (the full-screen ripple under the title); the event sequence's main part
// (pictures, loop overlay, frame and title); and, as the sequence's peer,
// pixman composing the same layers over the whole screen each frame. Goal:
// each sub-scene under 3 ms a frame. Untimed, a sub-scene that nears the
// end of the part measured is started again.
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
#include "game/story/CChapterCardScene.h"
#include "game/story/CEventSequenceScene.h"
#include "game/story/CSelectScene.h"
#include "game/story/StoryVariables.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <pixman.h>
#include <string>
#include <vector>

namespace {

using bench::Pattern;
using bench::Picture;
using bench::Settings;

constexpr int kDriverScene = 100;
constexpr int32_t kW = 800;
constexpr int32_t kH = 600;

enum class Case { Floor, CardHold, SequenceMain, ChoiceOpening };

constexpr int32_t kChoiceRows = 3;

// The layers' patterns, shared with the pixman peer.
uint32_t Scene(int32_t i, int32_t x, int32_t y)
{
    return 0xFF000000u | (uint32_t(x * 255 / kW) << 16) | (uint32_t(y * 255 / kH) << 8) | uint32_t(i * 80);
}
uint32_t Overlay(int32_t x, int32_t y)
{
    return (uint32_t((x + y) % 96) << 24) | 0xE0E0F0u;
}
uint32_t FramePicture(int32_t x, int32_t y)
{
    const bool border = x < 40 || y < 40 || x >= kW - 40 || y >= kH - 40;
    return (border ? 0xFF000000u : 0u) | 0x101018u;
}
uint32_t Title(int32_t x, int32_t y)
{
    return (uint32_t(128 + (x + y) % 128) << 24) | 0xC0C000u;
}
constexpr int32_t kTitleW = 256, kTitleH = 104;

void Folder(const TempDir& dir)
{
    const std::filesystem::path& f = dir.Path();
    Settings(dir, 1);

    Picture(f, "bg\\bg01a.bmp", kW, kH, [](int32_t x, int32_t y) { return Scene(0, x, y); });
    Picture(
        f, "obj\\j_000_000.bmp", 160, 56, [](int32_t x, int32_t y) { return Title(x, y); }, true);
    for (int32_t i = 0; i < 3; ++i)
        Picture(f, "obj\\k_000_00" + std::to_string(i) + ".bmp", kW, kH,
            [i](int32_t x, int32_t y) { return Scene(i, x, y); });
    Picture(f, "obj\\k_001_000.bmp", kW, kH, Overlay, true);
    Picture(f, "obj\\k_001_001.bmp", kW, kH, Overlay, true);
    Picture(f, "obj\\k_002_000.bmp", kW, kH, FramePicture, true);
    Picture(f, "obj\\k_003_000.bmp", kTitleW, kTitleH, Title, true);
    for (int32_t i = 0; i < 3; ++i)
        Picture(f, "obj\\k_004_00" + std::to_string(i) + ".bmp", 48, 56, [](int32_t, int32_t) { return 0xF00000u; });
    Picture(f, "obj\\k_004_003.bmp", 296, 296, [](int32_t x, int32_t) { return uint32_t(x * 255 / 295) * 0x010101u; });
    Picture(f, "obj\\k_004_004.bmp", 296, 296, [](int32_t, int32_t) { return 0xF0F0F0u; });
    // The choice: the panel for three rows, highlight, cursor and the rows.
    Picture(f, "obj\\h_000_002.bmp", 664, 250, [](int32_t x, int32_t y) { return 0x506070u + uint32_t((x + y) % 16); });
    Picture(f, "obj\\h_004_000.bmp", 488, 30, [](int32_t, int32_t) { return 0x4060A0u; });
    Picture(f, "obj\\h_004_001.bmp", 488, 30, [](int32_t, int32_t) { return 0xA06040u; });
    for (int32_t i = 0; i < kChoiceRows; ++i)
        Picture(f, "obj\\row" + std::to_string(i) + ".bmp", 400, 28,
            [i](int32_t x, int32_t) { return 0xE0E010u - uint32_t(i * 0x200000) + uint32_t(x % 32); });
}

// The current scene while the timed loop runs from inside its first Move:
// the loop's frames call its Move and Draw again, which it hands to the
// hosted scene (none: the floor).
class Driver : public CSceneBase {
public:
    std::function<void(CGameApp&)> body;
    IScene* hosted = nullptr;

    int Move() override
    {
        if (m_Running)
            return hosted ? hosted->Move() : 0;
        m_Running = true;
        body(*m_Owner);
        hosted = nullptr;
        m_Owner->Quit();
        return 0;
    }
    int Draw() override { return m_Running && hosted ? hosted->Draw() : 0; }

private:
    bool m_Running = false;
};

void Frame(CGameApp& app)
{
    app.Update();
    app.GetKeyboard().Update();
    app.GetMouse().Update();
    app.MoveFrame();
    app.DrawFrame();
    app.Present();
}

template <class Scene>
Scene* Current(CAdvScene* story)
{
    return dynamic_cast<Scene*>(story->GetSubScenes()->GetCurrentScene());
}

// Requests the sub-scene and runs frames until it stands where the loop
// measures.
void Enter(CGameApp& app, CAdvScene* story, Case c)
{
    CValueFile& game = story->GetApp()->GetGameStore();
    game.Value(story::kGameIntChapter) = 0;
    if (c == Case::ChoiceOpening) {
        game.Value(story::kGameIntChoiceRowCount) = kChoiceRows;
        for (int32_t i = 0; i < kChoiceRows; ++i)
            game.String(story::kGameStringChoiceImage + i) = "obj\\row" + std::to_string(i) + ".bmp";
    }
    story->RequestSubScene(c == Case::ChoiceOpening ? CSelectScene::kSubSceneId
            : c == Case::CardHold                   ? CChapterCardScene::kSubSceneId
                                                    : CEventSequenceScene::kSubSceneId);
    for (int32_t i = 0; i < 400; ++i) {
        Frame(app);
        if (c == Case::ChoiceOpening) {
            if (CSelectScene* choice = Current<CSelectScene>(story); choice && choice->GetPanel().IsAppearing())
                return;
        } else if (c == Case::CardHold) {
            if (CChapterCardScene* card = Current<CChapterCardScene>(story); card && card->GetState() == 3)
                return;
        } else if (CEventSequenceScene* sequence = Current<CEventSequenceScene>(story);
                   sequence && sequence->GetPhase() == 1) {
            return;
        }
    }
}

// Whether the sub-scene would soon leave what is measured.
bool NearsItsEnd(CAdvScene* story, Case c)
{
    if (c == Case::ChoiceOpening) {
        CSelectScene* choice = Current<CSelectScene>(story);
        return !choice || !choice->GetPanel().IsAppearing();
    }
    if (c == Case::CardHold) {
        CChapterCardScene* card = Current<CChapterCardScene>(story);
        return !card || card->GetState() != 3;
    }
    CEventSequenceScene* sequence = Current<CEventSequenceScene>(story);
    return !sequence || (sequence->GetTitleStep() == 1 && sequence->GetTitleState() >= 5);
}

void BM_SubSceneFrame(benchmark::State& state)
{
    const Case c = static_cast<Case>(state.range(0));
    TempDir dir("bench-subscenes");
    Folder(dir);
    const int32_t depth = platform::GetDesktopDepth();
    platform::SetDesktopDepth(32);
    bool entered = true;

    CSceneFactory::SetTestScene(kDriverScene, [&](CGameApp& owner) -> IScene* {
        auto* driver = new Driver;
        driver->SetOwner(&owner);
        driver->body = [&, driver](CGameApp& app) {
            auto* story = static_cast<CAdvScene*>(app.GetAdvScene());
            if (c != Case::Floor) {
                driver->hosted = story;
                Enter(app, story, c);
                entered = !NearsItsEnd(story, c);
                if (!entered)
                    return;
            }
            for (auto _ : state) {
                if (c != Case::Floor && NearsItsEnd(story, c)) {
                    state.PauseTiming();
                    Enter(app, story, c);
                    state.ResumeTiming();
                }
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
    platform::SetDesktopDepth(depth);
    if (status != kExitNormal)
        state.SkipWithError("the game did not run");
    else if (!entered)
        state.SkipWithError("the sub-scene did not reach the part measured");
}

// pixman_image over a buffer of 32-bit pixels.
struct PixmanLayer {
    PixmanLayer(int32_t w, int32_t h, const Pattern& pattern, bool alpha) : bits(size_t(w) * size_t(h))
    {
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const uint32_t c = pattern(x, y);
                const uint32_t a = alpha ? c >> 24 : 255;
                // Premultiplied, as pixman takes it.
                const auto channel = [&](int shift) { return ((c >> shift & 0xFF) * a / 255) << shift; };
                bits[size_t(y) * size_t(w) + size_t(x)] = (a << 24) | channel(16) | channel(8) | channel(0);
            }
        image = pixman_image_create_bits(alpha ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8, w, h, bits.data(), w * 4);
    }
    ~PixmanLayer() { pixman_image_unref(image); }
    PixmanLayer(const PixmanLayer&) = delete;
    PixmanLayer& operator=(const PixmanLayer&) = delete;

    std::vector<uint32_t> bits;
    pixman_image_t* image = nullptr;
};

// The sequence's main part as pixman draws it, the whole screen each frame:
// picture A, picture B over it, the loop overlay's two frames side by side
// at a moving offset, the frame picture and the title at alpha 128.
void BM_SequencePixman(benchmark::State& state)
{
    PixmanLayer a(
        kW, kH, [](int32_t x, int32_t y) { return Scene(0, x, y); }, false);
    PixmanLayer b(
        kW, kH, [](int32_t x, int32_t y) { return Scene(1, x, y); }, false);
    PixmanLayer overlay0(kW, kH, Overlay, true);
    PixmanLayer overlay1(kW, kH, Overlay, true);
    PixmanLayer frame(kW, kH, FramePicture, true);
    PixmanLayer title(kTitleW, kTitleH, Title, true);
    PixmanLayer screen(
        kW, kH, [](int32_t, int32_t) { return 0u; }, false);
    const pixman_color_t half{0, 0, 0, 128 * 257};
    pixman_image_t* mask = pixman_image_create_solid_fill(&half);
    int32_t offset = 0;
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, a.image, nullptr, screen.image, 0, 0, 0, 0, 0, 0, kW, kH);
        pixman_image_composite32(PIXMAN_OP_OVER, b.image, nullptr, screen.image, 0, 0, 0, 0, 0, 0, kW, kH);
        pixman_image_composite32(
            PIXMAN_OP_OVER, overlay0.image, nullptr, screen.image, kW - offset, 0, 0, 0, 0, 0, offset, kH);
        pixman_image_composite32(
            PIXMAN_OP_OVER, overlay1.image, nullptr, screen.image, 0, 0, 0, 0, offset, 0, kW - offset, kH);
        pixman_image_composite32(PIXMAN_OP_OVER, frame.image, nullptr, screen.image, 0, 0, 0, 0, 0, 0, kW, kH);
        pixman_image_composite32(
            PIXMAN_OP_OVER, title.image, mask, screen.image, 0, 0, 0, 0, 272, 248, kTitleW, kTitleH);
        offset = (offset + 37) % kW;
        benchmark::DoNotOptimize(screen.bits.data());
    }
    pixman_image_unref(mask);
}

} // namespace

BENCHMARK(BM_SubSceneFrame)
    ->ArgName("case")
    ->Arg(int(Case::Floor))
    ->Arg(int(Case::CardHold))
    ->Arg(int(Case::SequenceMain))
    ->Arg(int(Case::ChoiceOpening))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SequencePixman)->Unit(benchmark::kMicrosecond);
