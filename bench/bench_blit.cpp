// Per-frame (800x600) cost of the opacity blit paths, side by side with the
// same operation done by pixman and by SDL2, and memcpy of the frame as the
// bandwidth reference. The peers get the same weights as ours: one alpha
// plane (in each row a pixel of alpha 0, one of 255, one of a random
// alpha) is our source's plane, pixman's mask and SDL's source alpha, and
// keyed sources hold the key (green) in every third pixel.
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

// The key of the keyed sources, green, as stored at 16 bits (5-6-5) and as
// the colour bytes B, G, R at 32 bits.
constexpr uint16_t kKey565 = 0x07E0;
constexpr uint8_t kKey32[3] = {0x00, 0xFF, 0x00};

// Every third pixel of a row of random bytes becomes the key.
void KeyEveryThird(uint8_t* row, int bytes)
{
    for (int x = 0; x < kW; x += 3) {
        if (bytes == 2)
            std::memcpy(row + x * 2, &kKey565, 2);
        else
            std::memcpy(row + x * bytes, kKey32, 3);
    }
}

// kW x kH alpha bytes, rows kW apart.
const std::vector<uint8_t>& AlphaPlane()
{
    static const std::vector<uint8_t> plane = [] {
        std::vector<uint8_t> a(static_cast<size_t>(kW) * kH);
        std::mt19937 rng(11);
        for (size_t i = 0; i < a.size(); ++i)
            a[i] = static_cast<uint8_t>(i % 3 == 0 ? 0 : i % 3 == 1 ? 255 : rng());
        return a;
    }();
    return plane;
}

void FillRandom(TestSurface& s, bool alpha, bool keyed)
{
    std::mt19937 rng(7);
    for (int y = 0; y < kH; ++y) {
        uint8_t* p = s.Pixel(0, y);
        for (int i = 0; i < kW * s.Bytes(); ++i)
            p[i] = static_cast<uint8_t>(rng());
        if (keyed)
            KeyEveryThird(p, s.Bytes());
        if (alpha)
            std::memcpy(s.Alpha(0, y), &AlphaPlane()[static_cast<size_t>(y) * kW], kW);
    }
}

// kind: 0 copy (opacity 256), 1 opaque blend at 128, 2 alpha plane, 3 colour key.
void Ours(benchmark::State& state, int bpp, int kind, int path)
{
    SetCpuFlagsOverride(path == 0 ? 0 : kCpuMmx | kCpuSse);
    const int srcKind = kind == 2 ? 2 : kind == 3 ? 1 : 0;
    TestSurface src(kW, kH, bpp, srcKind), dst(kW, kH, bpp);
    src.colorKey = 0x00FF00;
    FillRandom(src, kind == 2, kind == 3);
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
    std::memcpy(maskBits.data(), AlphaPlane().data(), AlphaPlane().size());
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

// kind as for ours: 1 blend at a surface alpha of 128, 2 per-pixel alpha
// (an ARGB source), 3 colour key. The destination is RGB565 or RGB888.
void Sdl(benchmark::State& state, int bpp, int kind)
{
    const uint32_t dstFmt = bpp == 16 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888;
    const uint32_t fmt = kind == 2 ? static_cast<uint32_t>(SDL_PIXELFORMAT_ARGB8888) : dstFmt;
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, bpp, fmt);
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, bpp, dstFmt);
    std::mt19937 rng(7);
    for (int y = 0; y < kH; ++y) {
        uint8_t* row = static_cast<uint8_t*>(src->pixels) + y * src->pitch;
        for (int i = 0; i < kW * (bpp / 8); ++i)
            row[i] = static_cast<uint8_t>(rng());
        if (kind == 3)
            KeyEveryThird(row, bpp / 8);
        if (kind == 2)
            for (int x = 0; x < kW; ++x)
                row[x * 4 + 3] = AlphaPlane()[static_cast<size_t>(y) * kW + x]; // A, the top byte
    }
    if (kind == 3) {
        SDL_SetColorKey(src, SDL_TRUE, SDL_MapRGB(src->format, 0, 0xFF, 0));
        SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
    } else {
        SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
        if (kind == 1)
            SDL_SetSurfaceAlphaMod(src, 128);
    }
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
BENCHMARK_CAPTURE(Sdl, blend128_32, 32, 1);
BENCHMARK_CAPTURE(Sdl, blend128_16, 16, 1);
BENCHMARK_CAPTURE(Ours, alpha16_plain, 16, 2, 0);
BENCHMARK_CAPTURE(Ours, alpha16_mmx, 16, 2, 1);
BENCHMARK_CAPTURE(Ours, alpha32_plain, 32, 2, 0);
BENCHMARK_CAPTURE(Ours, alpha32_mmx, 32, 2, 1);
// pixman's generic path: it has no fast path for this at 16 bits.
BENCHMARK_CAPTURE(Pixman, alpha16_generic_over_a8, 16, 1);
BENCHMARK_CAPTURE(Pixman, alpha32_over_a8, 32, 1);
BENCHMARK_CAPTURE(Sdl, alpha32_argb, 32, 2);
BENCHMARK_CAPTURE(Ours, key16, 16, 3, 0);
BENCHMARK_CAPTURE(Ours, key32, 32, 3, 0);
BENCHMARK_CAPTURE(Sdl, key16, 16, 3);
BENCHMARK_CAPTURE(Sdl, key32, 32, 3);
