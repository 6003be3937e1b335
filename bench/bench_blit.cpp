// Per-frame (800x600) cost of the opacity blit paths, side by side with the
// same operation done by pixman and by SDL2, and memcpy of the frame as the
// bandwidth reference.
#include "engine/pixel/CBlendTables.h"
#include "engine/pixel/CBltFunctor.h"
#include "engine/pixel/CCpuInfo.h"
#include "tests/support/TestSurface.h"

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <cstring>
#include <pixman.h>
#include <random>
#include <vector>

namespace {

constexpr int kW = 800;
constexpr int kH = 600;

struct Tables {
    Tables() { BuildBlendTables(); }
};
const Tables g_Tables;

void FillRandom(TestSurface& s, bool alpha)
{
    std::mt19937 rng(7);
    for (int y = 0; y < kH; ++y) {
        uint8_t* p = s.Pixel(0, y);
        for (int i = 0; i < kW * s.Bytes(); ++i)
            p[i] = static_cast<uint8_t>(rng());
        if (alpha)
            for (int x = 0; x < kW; ++x)
                *s.Alpha(x, y) = static_cast<uint8_t>(x % 3 == 0 ? 0 : x % 3 == 1 ? 255 : rng());
    }
}

// kind: 0 copy (opacity 256), 1 opaque blend at 128, 2 alpha plane, 3 colour key.
void Ours(benchmark::State& state, int bpp, int kind, int path)
{
    SetCpuFlagsOverride(path == 0 ? 0 : kCpuMmx | kCpuSse);
    const int srcKind = kind == 2 ? 2 : kind == 3 ? 1 : 0;
    TestSurface src(kW, kH, bpp, srcKind), dst(kW, kH, bpp);
    FillRandom(src, kind == 2);
    const int opacity = kind == 1 ? 128 : 256;
    for (auto _ : state) {
        BltNormal(&dst, &src, POINT{0, 0}, RECT{0, 0, kW, kH}, RECT{0, 0, kW, kH}, opacity, 0);
        dst.touched.clear();
        benchmark::ClobberMemory();
    }
    SetCpuFlagsOverride(-1);
    state.SetBytesProcessed(state.iterations() * kW * kH * src.Bytes());
}

void Pixman(benchmark::State& state, int bpp, int kind)
{
    const pixman_format_code_t fmt = bpp == 16 ? PIXMAN_r5g6b5 : PIXMAN_x8r8g8b8;
    const int bytes = bpp / 8;
    std::vector<uint32_t> srcBits(kW * kH * bytes / 4), dstBits(kW * kH * bytes / 4);
    std::vector<uint32_t> maskBits(kW * kH / 4);
    std::mt19937 rng(7);
    for (auto& v : srcBits)
        v = rng();
    for (auto& v : maskBits)
        v = rng();
    pixman_image_t* src = pixman_image_create_bits(fmt, kW, kH, srcBits.data(), kW * bytes);
    pixman_image_t* dst = pixman_image_create_bits(fmt, kW, kH, dstBits.data(), kW * bytes);
    pixman_image_t* mask = pixman_image_create_bits(PIXMAN_a8, kW, kH, maskBits.data(), kW);
    for (auto _ : state) {
        if (kind == 0)
            pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, kW, kH);
        else
            pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dst, 0, 0, 0, 0, 0, 0, kW, kH);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(src);
    pixman_image_unref(dst);
    pixman_image_unref(mask);
    state.SetBytesProcessed(state.iterations() * kW * kH * bytes);
}

void Sdl(benchmark::State& state, int bpp)
{
    const uint32_t fmt = bpp == 16 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_ARGB8888;
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, bpp, fmt);
    SDL_Surface* dst =
        SDL_CreateRGBSurfaceWithFormat(0, kW, kH, bpp, bpp == 16 ? fmt : static_cast<uint32_t>(SDL_PIXELFORMAT_RGB888));
    std::mt19937 rng(7);
    for (int i = 0; i < src->pitch * kH; ++i)
        static_cast<uint8_t*>(src->pixels)[i] = static_cast<uint8_t>(rng());
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
    if (bpp == 16)
        SDL_SetSurfaceAlphaMod(src, 128);
    for (auto _ : state) {
        SDL_BlitSurface(src, nullptr, dst, nullptr);
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(src);
    SDL_FreeSurface(dst);
    state.SetBytesProcessed(state.iterations() * kW * kH * (bpp / 8));
}

void Memcpy(benchmark::State& state, int bpp)
{
    std::vector<uint8_t> a(kW * kH * bpp / 8, 1), b(kW * kH * bpp / 8);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * a.size());
}

} // namespace

BENCHMARK_CAPTURE(Memcpy, frame16, 16);
BENCHMARK_CAPTURE(Memcpy, frame32, 32);
BENCHMARK_CAPTURE(Ours, copy16_plain, 16, 0, 0);
BENCHMARK_CAPTURE(Ours, copy32_plain, 32, 0, 0);
BENCHMARK_CAPTURE(Pixman, copy16, 16, 0);
BENCHMARK_CAPTURE(Pixman, copy32, 32, 0);
BENCHMARK_CAPTURE(Ours, blend128_16_plain, 16, 1, 0);
BENCHMARK_CAPTURE(Ours, blend128_16_mmx, 16, 1, 1);
BENCHMARK_CAPTURE(Ours, blend128_32_plain, 32, 1, 0);
BENCHMARK_CAPTURE(Ours, blend128_32_mmx, 32, 1, 1);
BENCHMARK_CAPTURE(Sdl, blend128_16, 16);
BENCHMARK_CAPTURE(Ours, alpha16_plain, 16, 2, 0);
BENCHMARK_CAPTURE(Ours, alpha16_mmx, 16, 2, 1);
BENCHMARK_CAPTURE(Ours, alpha32_plain, 32, 2, 0);
BENCHMARK_CAPTURE(Ours, alpha32_mmx, 32, 2, 1);
BENCHMARK_CAPTURE(Pixman, alpha16_over_a8, 16, 1);
BENCHMARK_CAPTURE(Pixman, alpha32_over_a8, 32, 1);
BENCHMARK_CAPTURE(Sdl, alpha32_argb, 32);
BENCHMARK_CAPTURE(Ours, key16, 16, 3, 0);
BENCHMARK_CAPTURE(Ours, key32, 32, 3, 0);
