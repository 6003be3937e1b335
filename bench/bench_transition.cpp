// Per-frame (800x600) cost of the cross-fade (transition kind 1) and the
// rule transition (kind 2) at 16 and 32 bits on the plain and the MMX paths,
// beside pixman's nearest equivalents: a masked OVER of the new picture with
// a constant mask for the cross-fade, and for the rule transition with an
// 8-bit mask holding the weight ours gives each pixel (the level table of
// the same rule picture, softness and progress). At 16 bits pixman has no
// fast path for these and runs its generic one (fetch to 32 bits, combine,
// store back); the rows say "generic".
#include "engine/pixel/CBlendTables.h"
#include "engine/pixel/CCpuInfo.h"
#include "engine/pixel/CRuleBlitter.h"
#include "engine/pixel/CRuleMask.h"
#include "engine/pixel/CTransitionFunctor.h"
#include "tests/support/TestSurface.h"

#include <benchmark/benchmark.h>
#include <pixman.h>
#include <random>
#include <vector>

namespace {

constexpr int kW = 800;
constexpr int kH = 600;
constexpr int kProgress = 512;

struct Tables {
    Tables() { BuildBlendTables(); }
};
const Tables g_Tables;

void FillRandom(TestSurface& s, uint32_t seed)
{
    std::mt19937 rng(seed);
    for (int y = 0; y < kH; ++y) {
        uint8_t* p = s.Pixel(0, y);
        for (int i = 0; i < kW * s.Bytes(); ++i)
            p[i] = static_cast<uint8_t>(rng());
    }
}

constexpr int kSoftness = 64;

// A soft diagonal rule picture over the whole frame.
void LoadRuleMask()
{
    TestSurface picture(kW, kH, 24);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            picture.Pixel(x, y)[0] = static_cast<uint8_t>((x + y) * 255 / (kW + kH));
    TransitionRuleMask.CreateFromSurface(&picture, 0, 0);
    TransitionRuleMask.SetSoftness(kSoftness);
}

// The weight of each pixel in the rule transition at kProgress, kW bytes a
// row.
void RuleWeights(uint8_t* out)
{
    LoadRuleMask();
    uint8_t levels[256];
    CRuleBlitter::BuildLevels(levels, kSoftness, kProgress, 255);
    const uint8_t* map = TransitionRuleMask.GetMap();
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            out[y * kW + x] = levels[map[y * TransitionRuleMask.GetStride() + x]];
    TransitionRuleMask.Clear();
}

// kind 1 cross-fade, 2 rule transition; path 0 plain, 1 MMX.
void Ours(benchmark::State& state, int kind, int bpp, int path)
{
    SetCpuFlagsOverride(path == 0 ? 0 : kCpuMmx);
    if (kind == 2)
        LoadRuleMask();
    TestSurface oldS(kW, kH, bpp), newS(kW, kH, bpp), dst(kW, kH, bpp);
    FillRandom(oldS, 1);
    FillRandom(newS, 2);
    for (auto _ : state) {
        DispatchTransition(kind, &dst, &oldS, &newS, POINT{0, 0}, POINT{0, 0}, POINT{0, 0}, SIZE{kW, kH},
            RECT{0, 0, kW, kH}, kProgress);
        benchmark::ClobberMemory();
    }
    SetCpuFlagsOverride(-1);
    TransitionRuleMask.Clear();
    state.SetBytesProcessed(state.iterations() * kW * kH * oldS.Bytes());
}

// mask 0: a constant mask of weight 128; 1: an 8-bit mask of the rule
// transition's weights. inPlace: the destination already holds the old picture (one
// pass); otherwise the old picture is copied in first, so that three
// buffers are touched as in the transition.
void Pixman(benchmark::State& state, int mask, int bpp, bool inPlace)
{
    const pixman_format_code_t fmt = bpp == 16 ? PIXMAN_r5g6b5 : PIXMAN_x8r8g8b8;
    const int bytes = bpp / 8;
    std::vector<uint32_t> oldBits(kW * kH * bytes / 4), newBits(kW * kH * bytes / 4), dstBits(kW * kH * bytes / 4);
    std::vector<uint32_t> maskBits(kW * kH / 4);
    std::mt19937 rng(7);
    for (auto& v : oldBits)
        v = rng();
    for (auto& v : newBits)
        v = rng();
    if (mask == 1)
        RuleWeights(reinterpret_cast<uint8_t*>(maskBits.data()));
    pixman_image_t* oldImage = pixman_image_create_bits(fmt, kW, kH, oldBits.data(), kW * bytes);
    pixman_image_t* newImage = pixman_image_create_bits(fmt, kW, kH, newBits.data(), kW * bytes);
    pixman_image_t* dst = pixman_image_create_bits(fmt, kW, kH, dstBits.data(), kW * bytes);
    const pixman_color_t half{0, 0, 0, 0x8080};
    pixman_image_t* weights = mask == 0 ? pixman_image_create_solid_fill(&half)
                                        : pixman_image_create_bits(PIXMAN_a8, kW, kH, maskBits.data(), kW);
    for (auto _ : state) {
        if (!inPlace)
            pixman_image_composite32(PIXMAN_OP_SRC, oldImage, nullptr, dst, 0, 0, 0, 0, 0, 0, kW, kH);
        pixman_image_composite32(PIXMAN_OP_OVER, newImage, weights, dst, 0, 0, 0, 0, 0, 0, kW, kH);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(oldImage);
    pixman_image_unref(newImage);
    pixman_image_unref(dst);
    pixman_image_unref(weights);
    state.SetBytesProcessed(state.iterations() * kW * kH * bytes);
}

} // namespace

BENCHMARK_CAPTURE(Ours, crossfade16_plain, 1, 16, 0);
BENCHMARK_CAPTURE(Ours, crossfade16_mmx, 1, 16, 1);
BENCHMARK_CAPTURE(Ours, crossfade32_plain, 1, 32, 0);
BENCHMARK_CAPTURE(Ours, crossfade32_mmx, 1, 32, 1);
BENCHMARK_CAPTURE(Pixman, crossfade16_generic_over_const_in_place, 0, 16, true);
BENCHMARK_CAPTURE(Pixman, crossfade16_generic_src_then_over_const, 0, 16, false);
BENCHMARK_CAPTURE(Pixman, crossfade32_over_const_in_place, 0, 32, true);
BENCHMARK_CAPTURE(Pixman, crossfade32_src_then_over_const, 0, 32, false);
BENCHMARK_CAPTURE(Ours, rule16_plain, 2, 16, 0);
BENCHMARK_CAPTURE(Ours, rule16_mmx, 2, 16, 1);
BENCHMARK_CAPTURE(Ours, rule32_plain, 2, 32, 0);
BENCHMARK_CAPTURE(Ours, rule32_mmx, 2, 32, 1);
BENCHMARK_CAPTURE(Pixman, rule16_generic_over_a8_in_place, 1, 16, true);
BENCHMARK_CAPTURE(Pixman, rule16_generic_src_then_over_a8, 1, 16, false);
BENCHMARK_CAPTURE(Pixman, rule32_over_a8_in_place, 1, 32, true);
BENCHMARK_CAPTURE(Pixman, rule32_src_then_over_a8, 1, 32, false);
