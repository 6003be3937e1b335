// Per-frame (800x600) cost of the effect blits (modes 5, 7, 9, 10, 11, 12)
// and the dissolve transitions (kinds 15, 17) at 16 and 32 bits, progress
// 512, on the plain path (flags 0: the scalar rows) and on the MMX path with
// the processor's other flags (MMX, SSE, SSE2: the vector rows), beside
// pixman doing the same pixels: OVER of the source through a repeating 4 x 4
// a8 mask of 0 and 255 for the ordered dissolve (after a SRC copy of the old
// picture for kind 15), SRC of the blinds' bands, four OVERs through a
// constant mask of 64 for the blur. memcpy of the frame, the bandwidth
// reference, is bench_blit's Memcpy/frame16 and Memcpy/frame32 in the same
// program. At 16 bits pixman has no fast path for a masked 5-6-5 source
// and runs its generic one; the rows say "generic".
#include "engine/pixel/CBlendTables.h"
#include "engine/pixel/CBltFunctor.h"
#include "engine/pixel/CCpuInfo.h"
#include "engine/pixel/CTransitionFunctor.h"
#include "engine/pixel/DissolvePattern.h"
#include "tests/support/TestSurface.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstring>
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

void UsePath(int path)
{
    SetCpuFlagsOverride(path == 0 ? 0 : kCpuMmx | kCpuSse | kCpuSse2);
}

// A destination that forgets what it is told, so that a long run does not
// grow a list.
class FrameSurface : public TestSurface {
public:
    using TestSurface::TestSurface;
    void OnBlt(ISurface*, const POINT*, const RECT*, const RECT*, int32_t, int32_t, RECT) override {}
};

void Blit(benchmark::State& state, int mode, int bpp, int path, int opacity, int param2)
{
    UsePath(path);
    TestSurface src(kW, kH, bpp);
    FrameSurface dst(kW, kH, bpp);
    FillRandom(src, 1);
    FillRandom(dst, 2);
    for (auto _ : state) {
        DispatchBlt(mode, &dst, &src, POINT{0, 0}, RECT{0, 0, kW, kH}, RECT{0, 0, kW, kH}, opacity, param2);
        benchmark::ClobberMemory();
    }
    SetCpuFlagsOverride(-1);
    state.SetBytesProcessed(state.iterations() * kW * kH * src.Bytes());
}

void Transition(benchmark::State& state, int kind, int bpp, int path)
{
    UsePath(path);
    TestSurface oldS(kW, kH, bpp), newS(kW, kH, bpp), dst(kW, kH, bpp);
    FillRandom(oldS, 1);
    FillRandom(newS, 2);
    for (auto _ : state) {
        DispatchTransition(kind, &dst, &oldS, &newS, POINT{0, 0}, POINT{0, 0}, POINT{0, 0}, SIZE{kW, kH},
            RECT{0, 0, kW, kH}, kProgress);
        benchmark::ClobberMemory();
    }
    SetCpuFlagsOverride(-1);
    state.SetBytesProcessed(state.iterations() * kW * kH * oldS.Bytes());
}

// Three frames of random pixels in pixman's form of our 16 or 32-bit pixels.
struct PixmanFrames {
    explicit PixmanFrames(int bpp) : bytes(bpp / 8)
    {
        const pixman_format_code_t fmt = bpp == 16 ? PIXMAN_r5g6b5 : PIXMAN_x8r8g8b8;
        std::mt19937 rng(7);
        for (auto* bits : {&oldBits, &newBits, &dstBits}) {
            bits->resize(static_cast<size_t>(kW) * kH * bytes / 4);
            for (auto& v : *bits)
                v = rng();
        }
        oldImage = pixman_image_create_bits(fmt, kW, kH, oldBits.data(), kW * bytes);
        newImage = pixman_image_create_bits(fmt, kW, kH, newBits.data(), kW * bytes);
        dst = pixman_image_create_bits(fmt, kW, kH, dstBits.data(), kW * bytes);
    }
    ~PixmanFrames()
    {
        pixman_image_unref(oldImage);
        pixman_image_unref(newImage);
        pixman_image_unref(dst);
    }
    PixmanFrames(const PixmanFrames&) = delete;
    PixmanFrames& operator=(const PixmanFrames&) = delete;

    int bytes;
    std::vector<uint32_t> oldBits, newBits, dstBits;
    pixman_image_t* oldImage = nullptr;
    pixman_image_t* newImage = nullptr;
    pixman_image_t* dst = nullptr;
};

// The dissolve at kProgress through a repeating 4 x 4 mask of table A's
// shown cells; srcFirst copies the old picture in first (kind 15).
void PixmanDither(benchmark::State& state, int bpp, bool srcFirst)
{
    PixmanFrames f(bpp);
    alignas(4) uint8_t cells[4 * 4];
    const uint32_t shown = pixel::ShownCells(DitherTableA, kDitherOffsetA, kProgress);
    for (int i = 0; i < 16; ++i)
        cells[i] = (shown >> i) & 1 ? 255 : 0;
    pixman_image_t* mask = pixman_image_create_bits(PIXMAN_a8, 4, 4, reinterpret_cast<uint32_t*>(cells), 4);
    pixman_image_set_repeat(mask, PIXMAN_REPEAT_NORMAL);
    for (auto _ : state) {
        if (srcFirst)
            pixman_image_composite32(PIXMAN_OP_SRC, f.oldImage, nullptr, f.dst, 0, 0, 0, 0, 0, 0, kW, kH);
        pixman_image_composite32(PIXMAN_OP_OVER, f.newImage, mask, f.dst, 0, 0, 0, 0, 0, 0, kW, kH);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(mask);
    state.SetBytesProcessed(state.iterations() * kW * kH * f.bytes);
}

// The blinds at kProgress: the first kProgress >> 5 rows of every 32.
void PixmanBands(benchmark::State& state, int bpp)
{
    PixmanFrames f(bpp);
    const int n = kProgress >> 5;
    for (auto _ : state) {
        for (int y = 0; y < kH; y += 32)
            pixman_image_composite32(
                PIXMAN_OP_SRC, f.newImage, nullptr, f.dst, 0, y, 0, 0, 0, y, kW, std::min(n, kH - y));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kW * kH * f.bytes);
}

// The blur of size 2: four OVERs at offsets (-1, -1), (0, -1), (-1, 0), (0, 0)
// through a constant mask of 64.
void PixmanBlur(benchmark::State& state, int bpp)
{
    PixmanFrames f(bpp);
    const pixman_color_t quarter{0, 0, 0, 64 * 257};
    pixman_image_t* mask = pixman_image_create_solid_fill(&quarter);
    for (auto _ : state) {
        for (int oy : {-1, 0})
            for (int ox : {-1, 0})
                pixman_image_composite32(
                    PIXMAN_OP_OVER, f.newImage, mask, f.dst, -ox, -oy, 0, 0, 0, 0, kW + ox, kH + oy);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(mask);
    state.SetBytesProcessed(state.iterations() * kW * kH * f.bytes);
}

} // namespace

BENCHMARK_CAPTURE(Blit, mode7_dither16_plain, 7, 16, 0, 256, kProgress);
BENCHMARK_CAPTURE(Blit, mode7_dither16_mmx, 7, 16, 1, 256, kProgress);
BENCHMARK_CAPTURE(Blit, mode7_dither32_plain, 7, 32, 0, 256, kProgress);
BENCHMARK_CAPTURE(Blit, mode7_dither32_mmx, 7, 32, 1, 256, kProgress);
BENCHMARK_CAPTURE(PixmanDither, dither16_generic_over_a8x4, 16, false);
BENCHMARK_CAPTURE(PixmanDither, dither32_over_a8x4, 32, false);

BENCHMARK_CAPTURE(Transition, kind15_dither16_plain, 15, 16, 0);
BENCHMARK_CAPTURE(Transition, kind15_dither16_mmx, 15, 16, 1);
BENCHMARK_CAPTURE(Transition, kind15_dither32_plain, 15, 32, 0);
BENCHMARK_CAPTURE(Transition, kind15_dither32_mmx, 15, 32, 1);
BENCHMARK_CAPTURE(PixmanDither, kind15_dither16_generic_src_then_over_a8x4, 16, true);
BENCHMARK_CAPTURE(PixmanDither, kind15_dither32_src_then_over_a8x4, 32, true);

BENCHMARK_CAPTURE(Blit, mode5_blinds16_plain, 5, 16, 0, 256, kProgress);
BENCHMARK_CAPTURE(Blit, mode5_blinds16_mmx, 5, 16, 1, 256, kProgress);
BENCHMARK_CAPTURE(Blit, mode5_blinds32_plain, 5, 32, 0, 256, kProgress);
BENCHMARK_CAPTURE(Blit, mode5_blinds32_mmx, 5, 32, 1, 256, kProgress);
BENCHMARK_CAPTURE(PixmanBands, blinds16_src_bands, 16);
BENCHMARK_CAPTURE(PixmanBands, blinds32_src_bands, 32);

BENCHMARK_CAPTURE(Blit, mode10_blur2_16_plain, 10, 16, 0, 256, 2);
BENCHMARK_CAPTURE(Blit, mode10_blur2_16_mmx, 10, 16, 1, 256, 2);
BENCHMARK_CAPTURE(Blit, mode10_blur2_32_plain, 10, 32, 0, 256, 2);
BENCHMARK_CAPTURE(Blit, mode10_blur2_32_mmx, 10, 32, 1, 256, 2);
BENCHMARK_CAPTURE(PixmanBlur, blur2_16_generic_four_over_const, 16);
BENCHMARK_CAPTURE(PixmanBlur, blur2_32_four_over_const, 32);

BENCHMARK_CAPTURE(Blit, mode11_mosaic8_16_copy_plain, 11, 16, 0, 256, 8);
BENCHMARK_CAPTURE(Blit, mode11_mosaic8_16_copy_mmx, 11, 16, 1, 256, 8);
BENCHMARK_CAPTURE(Blit, mode11_mosaic8_32_copy_plain, 11, 32, 0, 256, 8);
BENCHMARK_CAPTURE(Blit, mode11_mosaic8_32_copy_mmx, 11, 32, 1, 256, 8);
BENCHMARK_CAPTURE(Blit, mode11_mosaic8_16_blend128_plain, 11, 16, 0, 128, 8);
BENCHMARK_CAPTURE(Blit, mode11_mosaic8_16_blend128_mmx, 11, 16, 1, 128, 8);
BENCHMARK_CAPTURE(Blit, mode11_mosaic8_32_blend128_plain, 11, 32, 0, 128, 8);
BENCHMARK_CAPTURE(Blit, mode11_mosaic8_32_blend128_mmx, 11, 32, 1, 128, 8);

BENCHMARK_CAPTURE(Blit, mode9_random16_plain, 9, 16, 0, 256, kProgress);
BENCHMARK_CAPTURE(Blit, mode9_random16_mmx, 9, 16, 1, 256, kProgress);
BENCHMARK_CAPTURE(Blit, mode9_random32_plain, 9, 32, 0, 256, kProgress);
BENCHMARK_CAPTURE(Blit, mode9_random32_mmx, 9, 32, 1, 256, kProgress);
BENCHMARK_CAPTURE(Transition, kind17_random16_plain, 17, 16, 0);
BENCHMARK_CAPTURE(Transition, kind17_random16_mmx, 17, 16, 1);
BENCHMARK_CAPTURE(Transition, kind17_random32_plain, 17, 32, 0);
BENCHMARK_CAPTURE(Transition, kind17_random32_mmx, 17, 32, 1);
BENCHMARK_CAPTURE(Blit, mode12_scatter16_16_plain, 12, 16, 0, 256, 16);
BENCHMARK_CAPTURE(Blit, mode12_scatter16_16_mmx, 12, 16, 1, 256, 16);
BENCHMARK_CAPTURE(Blit, mode12_scatter16_32_plain, 12, 32, 0, 256, 16);
BENCHMARK_CAPTURE(Blit, mode12_scatter16_32_mmx, 12, 32, 1, 256, 16);
