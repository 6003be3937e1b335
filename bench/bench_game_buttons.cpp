// One drawing of a 96x45 glow button half-way through its glow (progress
// 512) onto an 800x600 32-bit back buffer: two rectangles copied out of it,
// two cells with alpha planes drawn into the work pictures, one cross-fade
// back. Beside it the floor: the one cross-fade of that size alone; and, for
// the share of the cells, the button's plain drawing (one cell with its alpha
// plane).
#include "engine/graphics/CSurface.h"
#include "engine/pixel/CBlendTables.h"
#include "game/ui/CGlowButton.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <random>

namespace {

constexpr int32_t kW = 800;
constexpr int32_t kH = 600;
constexpr int32_t kButtonW = 96;
constexpr int32_t kButtonH = 45;
constexpr int32_t kLeft = 352;
constexpr int32_t kTop = 278;
constexpr int32_t kCrossFade = 1;

struct Tables {
    Tables() { BuildBlendTables(); }
};
const Tables g_Tables;

void FillNoise(CSurface& surface, int32_t width, int32_t height, uint32_t seed)
{
    std::mt19937 rng(seed);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            surface.SetPixel(x, y, static_cast<uint32_t>(rng() & 0xFFFFFF));
}

// Five looks one under the other, each cell opaque inside a two-pixel rim
// that fades out.
void MakeSheet(CSurface& sheet)
{
    sheet.Create(kButtonW, kButtonH * 5, 32, false);
    FillNoise(sheet, kButtonW, kButtonH * 5, 3);
    sheet.SetAlphaEnable(true);
    sheet.FillAlphaAll(255);
    for (int32_t cell = 0; cell < 5; ++cell) {
        const int32_t top = cell * kButtonH;
        for (const int32_t inset : {0, 1}) {
            const auto alpha = static_cast<uint8_t>(inset == 0 ? 0 : 128);
            const RECT ring[] = {{inset, top + inset, kButtonW - inset, top + inset + 1},
                {inset, top + kButtonH - inset - 1, kButtonW - inset, top + kButtonH - inset},
                {inset, top + inset, inset + 1, top + kButtonH - inset},
                {kButtonW - inset - 1, top + inset, kButtonW - inset, top + kButtonH - inset}};
            for (const RECT& r : ring)
                sheet.FillAlpha(alpha, r);
        }
    }
}

void BM_GlowButtonHalfWay(benchmark::State& state)
{
    CSurface back, sheet;
    back.Create(kW, kH, 32, false);
    FillNoise(back, kW, kH, 1);
    MakeSheet(sheet);
    CGlowButton button;
    button.CreateFromSurface(&sheet, 1, 5);
    button.SetPosition(kLeft, kTop);
    // The pointer onto it starts the glow at step 1; five Updates take it to
    // step 6.
    button.OnMouse(kLeft + kButtonW / 2, kTop + kButtonH / 2, false);
    for (int i = 0; i < 5; ++i)
        button.Update();
    if (!button.IsGlowing() || button.GetGlow().GetOverlay().GetProgress() != 512) {
        state.SkipWithError("the button is not half-way through its glow");
        return;
    }
    const RECT all{0, 0, kW, kH};
    for (auto _ : state) {
        button.Draw(&back, all);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kButtonW * kButtonH);
}
BENCHMARK(BM_GlowButtonHalfWay);

void BM_GlowButtonPlain(benchmark::State& state)
{
    CSurface back, sheet;
    back.Create(kW, kH, 32, false);
    FillNoise(back, kW, kH, 1);
    MakeSheet(sheet);
    CGlowButton button;
    button.CreateFromSurface(&sheet, 1, 5);
    button.SetPosition(kLeft, kTop);
    const RECT all{0, 0, kW, kH};
    for (auto _ : state) {
        button.Draw(&back, all);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kButtonW * kButtonH);
}
BENCHMARK(BM_GlowButtonPlain);

void BM_CrossFadeFloor(benchmark::State& state)
{
    CSurface back, from, to;
    back.Create(kW, kH, 32, false);
    FillNoise(back, kW, kH, 1);
    from.Create(kButtonW, kButtonH, 32, false);
    FillNoise(from, kButtonW, kButtonH, 4);
    to.Create(kButtonW, kButtonH, 32, false);
    FillNoise(to, kButtonW, kButtonH, 5);
    const RECT all{0, 0, kW, kH};
    for (auto _ : state) {
        back.BltTransition(kCrossFade, &from, &to, kLeft, kTop, 0, 0, 0, 0, kButtonW, kButtonH, all, 512);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kButtonW * kButtonH);
}
BENCHMARK(BM_CrossFadeFloor);

} // namespace
