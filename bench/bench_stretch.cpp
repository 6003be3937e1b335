// Cost of one 640x480 -> 800x600 stretch of an opaque picture, nearest and
// bilinear, at 16, 24 and 32 bits on the processor paths, beside pixman's
// nearest and bilinear scaling of the same sizes; and a bilinear stretch of
// a picture with an alpha plane.
#include "engine/pixel/BltStretch.h"
#include "engine/pixel/CBlendTables.h"
#include "engine/pixel/CCpuInfo.h"
#include "tests/support/TestSurface.h"

#include <benchmark/benchmark.h>
#include <pixman.h>
#include <random>
#include <vector>

namespace {

// Both axes grow by the same 5:4. Every row, source or destination, is a multiple of 4 bytes at
// 16, 24 and 32 bits (640 * 3 = 1920), as pixman requires of a stride.
constexpr int kSrcW = 640;
constexpr int kSrcH = 480;
constexpr int kDstW = 800;
constexpr int kDstH = 600;

struct Tables {
    Tables() { BuildBlendTables(); }
};
// Built during static initialization, so the tables exist before main starts a benchmark.
const Tables g_Tables;

// path 0 plain, 1 MMX with prefetch, 2 SSE2; kind 0 opaque, 2 alpha plane.
void OursStretch(benchmark::State& state, int bpp, bool bilinear, int path, int kind = 0)
{
    // Indexed by path, which must be 0 to 2; each entry keeps the bits of the one before it.
    const uint32_t flags[3] = {0, kCpuMmx | kCpuSse, kCpuMmx | kCpuSse | kCpuSse2};
    // The override is process-wide, so it is set before the stretch and put back to -1 at the end;
    // otherwise later benchmarks would run under it.
    SetCpuFlagsOverride(flags[path]);
    TestSurface src(kSrcW, kSrcH, bpp, kind), dst(kDstW, kDstH, bpp);
    std::mt19937 rng(7);
    for (int y = 0; y < kSrcH; ++y) {
        uint8_t* p = src.Pixel(0, y);
        for (int i = 0; i < kSrcW * src.Bytes(); ++i)
            p[i] = static_cast<uint8_t>(rng());
        if (kind == 2)
            for (int x = 0; x < kSrcW; ++x)
                *src.Alpha(x, y) = static_cast<uint8_t>(rng());
    }
    const RECT dr{0, 0, kDstW, kDstH}, sr{0, 0, kSrcW, kSrcH};
    for (auto _ : state) {
        if (bilinear)
            BltStretchBilinear(&dst, &src, dr, sr, dr, 256, 0);
        else
            BltStretchNearest(&dst, &src, dr, sr, dr, 256, 0);
        benchmark::ClobberMemory();
    }
    SetCpuFlagsOverride(-1);
    // Counts destination pixels, 480000 per iteration, as the pixman case does, so the two rates
    // compare directly.
    state.SetItemsProcessed(state.iterations() * kDstW * kDstH);
}

void PixmanStretch(benchmark::State& state, int bpp, bool bilinear)
{
    const pixman_format_code_t fmt = bpp == 16 ? PIXMAN_r5g6b5 : bpp == 24 ? PIXMAN_r8g8b8 : PIXMAN_x8r8g8b8;
    const int bytes = bpp / 8;
    // Whole 32-bit words keep the pixels aligned for pixman: 640 * 480 * 3 / 4 = 230400 words for
    // the 24-bit source.
    std::vector<uint32_t> srcBits(kSrcW * kSrcH * bytes / 4), dstBits(kDstW * kDstH * bytes / 4);
    std::mt19937 rng(7);
    for (auto& v : srcBits)
        v = rng();
    // The image borrows the vector's memory and does not free it, so the vectors must outlive both
    // images.
    pixman_image_t* src = pixman_image_create_bits(fmt, kSrcW, kSrcH, srcBits.data(), kSrcW * bytes);
    pixman_image_t* dst = pixman_image_create_bits(fmt, kDstW, kDstH, dstBits.data(), kDstW * bytes);
    // The transform maps destination coordinates to source ones.
    pixman_transform_t scale;
    // 640 / 800 = 0.8, or 52428 in 16.16 fixed point. Without the cast the integer division would
    // give 0.
    pixman_transform_init_scale(&scale, pixman_double_to_fixed(static_cast<double>(kSrcW) / kDstW),
        pixman_double_to_fixed(static_cast<double>(kSrcH) / kDstH));
    pixman_image_set_transform(src, &scale);
    pixman_image_set_filter(src, bilinear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
    // Bilinear reads past the edges: destination column 799 has its centre at 799.5 * 0.8 = 639.6,
    // between the centres of columns 639 and 640. PAD repeats the edge pixel there instead of
    // blending in transparent black.
    pixman_image_set_repeat(src, PIXMAN_REPEAT_PAD);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, kDstW, kDstH);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(src);
    pixman_image_unref(dst);
    state.SetItemsProcessed(state.iterations() * kDstW * kDstH);
}

} // namespace

BENCHMARK_CAPTURE(OursStretch, nearest16_plain, 16, false, 0);
BENCHMARK_CAPTURE(OursStretch, nearest16_mmx, 16, false, 1);
BENCHMARK_CAPTURE(OursStretch, nearest16_sse2, 16, false, 2);
BENCHMARK_CAPTURE(OursStretch, nearest32_plain, 32, false, 0);
BENCHMARK_CAPTURE(OursStretch, nearest32_mmx, 32, false, 1);
BENCHMARK_CAPTURE(OursStretch, nearest32_sse2, 32, false, 2);
BENCHMARK_CAPTURE(PixmanStretch, nearest16, 16, false);
BENCHMARK_CAPTURE(PixmanStretch, nearest32, 32, false);
BENCHMARK_CAPTURE(OursStretch, bilinear16_plain, 16, true, 0);
BENCHMARK_CAPTURE(OursStretch, bilinear16_sse2, 16, true, 2);
BENCHMARK_CAPTURE(OursStretch, bilinear24_plain, 24, true, 0);
BENCHMARK_CAPTURE(OursStretch, bilinear24_sse2, 24, true, 2);
BENCHMARK_CAPTURE(OursStretch, bilinear32_plain, 32, true, 0);
BENCHMARK_CAPTURE(OursStretch, bilinear32_sse2, 32, true, 2);
// The trailing 2 is the kind, which fills the alpha plane with noise; the cases without it stay
// opaque.
BENCHMARK_CAPTURE(OursStretch, bilinear32_alpha_plain, 32, true, 0, 2);
BENCHMARK_CAPTURE(OursStretch, bilinear32_alpha_sse2, 32, true, 2, 2);
BENCHMARK_CAPTURE(PixmanStretch, bilinear16, 16, true);
BENCHMARK_CAPTURE(PixmanStretch, bilinear24, 24, true);
BENCHMARK_CAPTURE(PixmanStretch, bilinear32, 32, true);
