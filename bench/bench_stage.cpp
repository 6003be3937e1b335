// The story stage on an 800x600 picture at 16 and 32 bits (the desktop
// depth the stage's surfaces take), each beside its floor: a recomposition
// of an opaque background and three 400x600 characters with alpha against
// the same four CSurface::Draw calls onto one surface; a frame of a kind 1
// transition over an unchanged stage against one BltTransition of kind 1; a
// loop-overlay step frame against one 800x600 copy plus one 800x600
// alpha-plane blit, and against the same blits drawn directly; and the
// loop overlay's Start, whose frames it loads from a temporary folder.
#include "engine/adv/presentation/CAdvPictureLayer.h"
#include "engine/adv/presentation/IStageSprite.h"
#include "engine/graphics/CImageSprite.h"
#include "engine/graphics/CSpriteControl.h"
#include "engine/graphics/CSurface.h"
#include "engine/pixel/CBlendTables.h"
#include "engine/platform/Gdi.h"
#include "game/story/CLoopOverlay.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kW = 800;
constexpr int kH = 600;
constexpr int kCharacters = 3;

struct Tables {
    Tables() { BuildBlendTables(); }
};
const Tables g_Tables;

// Sets the desktop depth the stage's surfaces take for as long as it lives.
class Depth {
public:
    explicit Depth(int bpp) : m_Old(platform::GetDesktopDepth()) { platform::SetDesktopDepth(bpp); }
    ~Depth() { platform::SetDesktopDepth(m_Old); }

private:
    int32_t m_Old;
};

void Noise(CSurface& s, uint32_t seed)
{
    std::mt19937 rng(seed);
    int32_t w = 0, h = 0;
    s.GetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            s.SetPixel(x, y, rng() & 0xFFFFFF);
}

// A 400x600 character: opaque body, soft edges, transparent around.
void Character(CSurface& s, uint32_t seed)
{
    s.Create(400, kH, 0, false);
    Noise(s, seed);
    s.SetAlphaEnable(true);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < 400; ++x) {
            const int d = std::min({x, 399 - x, y});
            s.SetAlpha(x, y, static_cast<uint8_t>(d >= 32 ? 255 : d * 8));
        }
}

// Stage sprites over an image sprite each.
struct Person {
    CSurface surface;
    CImageSprite sprite;
    TStageSpriteAdapter<CImageSprite> stage{sprite};
};

struct Stage {
    explicit Stage(int bpp) : depth(bpp)
    {
        background.surface.Create(kW, kH, 0, false);
        Noise(background.surface, 1);
        background.sprite.SetSurface(&background.surface);
        for (int i = 0; i < kCharacters; ++i) {
            Character(people[i].surface, 2 + i);
            people[i].sprite.SetSurface(&people[i].surface);
        }
        layer.Create(kW, kH);
        layer.ChangeCharacter(0, &background.stage);
        for (int i = 0; i < kCharacters; ++i)
            layer.ChangeCharacter(1 + i, &people[i].stage);
        layer.Commit(0, 0);
        back.Create(kW, kH, 0, false);
    }

    Depth depth;
    Person background;
    Person people[kCharacters];
    CAdvPictureLayer layer;
    CSurface back;
};

void Recompose(benchmark::State& state, int bpp)
{
    Stage stage(bpp);
    for (auto _ : state) {
        stage.layer.PostDraw();
        benchmark::ClobberMemory();
    }
}

void RecomposeFloor(benchmark::State& state, int bpp)
{
    Stage stage(bpp);
    CSurface target;
    target.Create(kW, kH, 0, false);
    const int xs[kCharacters] = {200, 0, 400};
    for (auto _ : state) {
        target.Draw(&stage.background.surface, 0, 0, 256);
        for (int i = 0; i < kCharacters; ++i)
            target.Draw(&stage.people[i].surface, xs[i], 0, 256);
        benchmark::ClobberMemory();
    }
}

// Measured around the middle, as its floor blends at 512: a weight near 0
// or 1024 may take a cheaper path. Started at 512, restarted there past 640.
constexpr int32_t kTransitionFrames = 2048;
constexpr int32_t kMidProgress = 512;
constexpr int32_t kLastProgress = 640;

void StartMidway(CAdvPictureLayer& layer)
{
    layer.Commit(1, kTransitionFrames);
    while (layer.IsTransitioning() && layer.GetTransition().GetProgress() < kMidProgress)
        layer.Update();
}

void TransitionFrame(benchmark::State& state, int bpp)
{
    Stage stage(bpp);
    StartMidway(stage.layer);
    const RECT whole{0, 0, kW, kH};
    int64_t progress = 0;
    for (auto _ : state) {
        if (!stage.layer.IsTransitioning() || stage.layer.GetTransition().GetProgress() > kLastProgress) {
            state.PauseTiming();
            StartMidway(stage.layer);
            state.ResumeTiming();
        }
        progress += stage.layer.GetTransition().GetProgress();
        stage.layer.Update();
        stage.layer.Draw(&stage.back, whole);
        benchmark::ClobberMemory();
    }
    state.counters["progress"] = state.iterations() ? double(progress) / double(state.iterations()) : 0.0;
}

void TransitionFloor(benchmark::State& state, int bpp)
{
    Depth depth(bpp);
    CSurface oldPicture, newPicture, back;
    for (CSurface* s : {&oldPicture, &newPicture, &back})
        s->Create(kW, kH, 0, false);
    Noise(oldPicture, 1);
    Noise(newPicture, 2);
    for (auto _ : state) {
        back.BltTransitionAll(1, &oldPicture, &newPicture, 512);
        benchmark::ClobberMemory();
    }
}

// The loop overlay's two images, written into a temporary folder that is
// the current directory while it lives.
class OverlayFolder {
public:
    OverlayFolder() : m_Old(std::filesystem::current_path())
    {
        m_Dir =
            std::filesystem::temp_directory_path() / ("velkaro_bench_stage_" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(m_Dir / "obj");
        WriteImage(m_Dir / "obj" / "k_001_000", 1);
        WriteImage(m_Dir / "obj" / "k_001_001", 2);
        std::filesystem::current_path(m_Dir);
    }
    ~OverlayFolder()
    {
        std::filesystem::current_path(m_Old);
        std::error_code ignored;
        std::filesystem::remove_all(m_Dir, ignored);
    }

private:
    // A 24-bit 500x600 BMP of noise and its ".alp" of 128.
    static void WriteImage(const std::filesystem::path& stem, uint32_t seed)
    {
        constexpr int w = 500, h = 600, pitch = w * 3;
        std::vector<uint8_t> bmp(54 + size_t(pitch) * h);
        auto put32 = [&](size_t at, uint32_t v) {
            for (int i = 0; i < 4; ++i)
                bmp[at + i] = static_cast<uint8_t>(v >> (8 * i));
        };
        bmp[0] = 'B';
        bmp[1] = 'M';
        put32(2, static_cast<uint32_t>(bmp.size()));
        put32(10, 54);
        put32(14, 40);
        put32(18, w);
        put32(22, h);
        bmp[26] = 1;
        bmp[28] = 24;
        put32(34, static_cast<uint32_t>(pitch * h));
        std::mt19937 rng(seed);
        for (size_t i = 54; i < bmp.size(); ++i)
            bmp[i] = static_cast<uint8_t>(rng());
        std::ofstream(stem.string() + ".bmp", std::ios::binary)
            .write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
        const std::vector<uint8_t> alpha(size_t(w) * h, 128);
        std::ofstream(stem.string() + ".alp", std::ios::binary)
            .write(reinterpret_cast<const char*>(alpha.data()), static_cast<std::streamsize>(alpha.size()));
    }

    std::filesystem::path m_Old;
    std::filesystem::path m_Dir;
};

// The stage with the loop overlay as overlay 0, a new pair every update,
// drawn onto the back buffer through a sprite control as a scene does.
void OverlayStep(benchmark::State& state, int bpp)
{
    OverlayFolder folder;
    Stage stage(bpp);
    CLoopOverlay overlay;
    overlay.SetPeriod(1);
    overlay.Start();
    stage.layer.SetOverlay(0, &overlay);
    stage.layer.Commit(0, 0);
    CSpriteControl screen;
    screen.Push(&stage.layer, 0);
    screen.Invalidate();
    screen.DrawDirty(&stage.back);
    for (auto _ : state) {
        screen.Update();
        screen.DrawDirty(&stage.back);
        benchmark::ClobberMemory();
    }
    screen.Clear();
}

void OverlayStepFloor(benchmark::State& state, int bpp)
{
    OverlayFolder folder;
    Depth depth(bpp);
    CLoopOverlay overlay;
    overlay.Start();
    CSurface picture, back;
    picture.Create(kW, kH, 0, false);
    back.Create(kW, kH, 0, false);
    Noise(picture, 1);
    CSurface* frame = overlay.GetFrame(1).GetSurface();
    for (auto _ : state) {
        back.Draw(&picture, 0, 0, 256);
        back.Draw(frame, 0, 0, 256);
        benchmark::ClobberMemory();
    }
}

// The step frame's own blits drawn directly: the copy and the pair, the
// next two of the ten frames each time, at offsets that change every frame
// (e - 800 and e), as the step draws them. Against the floor, which blits
// one frame only, it shows what walking ten frames (24 MB at 32 bits)
// costs. Without the walk (the same pair every frame, still at changing
// offsets) it shows the two clipped halves' own cost.
void OverlayStepSameDraws(benchmark::State& state, int bpp, bool walk)
{
    OverlayFolder folder;
    Depth depth(bpp);
    CLoopOverlay overlay;
    overlay.Start();
    CSurface picture, back;
    picture.Create(kW, kH, 0, false);
    back.Create(kW, kH, 0, false);
    Noise(picture, 1);
    std::mt19937 rng(3);
    int d = 0;
    for (auto _ : state) {
        const int e = static_cast<int>(rng() % kW);
        if (walk)
            d = (d + 1) % 10;
        back.Draw(&picture, 0, 0, 256);
        back.Draw(overlay.GetFrame(d).GetSurface(), e - kW, 0, 256);
        back.Draw(overlay.GetFrame((d + 1) % 10).GetSurface(), e, 0, 256);
        benchmark::ClobberMemory();
    }
}

void OverlayStart(benchmark::State& state, int bpp)
{
    OverlayFolder folder;
    Depth depth(bpp);
    CLoopOverlay overlay;
    for (auto _ : state) {
        // As the game starts it: after a Stop released the frames.
        state.PauseTiming();
        overlay.Stop();
        state.ResumeTiming();
        overlay.Start();
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK_CAPTURE(Recompose, stage32, 32)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RecomposeFloor, four_draws32, 32)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Recompose, stage16, 16)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RecomposeFloor, four_draws16, 16)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(TransitionFrame, crossfade32, 32)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(TransitionFloor, blt_transition32, 32)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(TransitionFrame, crossfade16, 16)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(TransitionFloor, blt_transition16, 16)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(OverlayStep, step32, 32)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(OverlayStepFloor, copy_and_alpha32, 32)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(OverlayStepSameDraws, copy_and_pair32, 32, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(OverlayStepSameDraws, copy_and_same_pair32, 32, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(OverlayStep, step16, 16)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(OverlayStepFloor, copy_and_alpha16, 16)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(OverlayStepSameDraws, copy_and_pair16, 16, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(OverlayStepSameDraws, copy_and_same_pair16, 16, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(OverlayStart, start32, 32)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OverlayStart, start16, 16)->Unit(benchmark::kMillisecond);
