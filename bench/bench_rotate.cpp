// Per-frame (800x600) cost of the ripple (radius 200 and 400, centred, as the
// chapter card and the picture scene draw it; Memcpy in bench_blit.cpp is the
// bandwidth reference) and of the rotation at angle 100 (about 35 degrees),
// beside pixman turning the same picture through the same transform with the
// nearest filter: SRC for our copy at opacity 255, OVER with a constant mask
// for our blend at 128.
#include "engine/pixel/BltRipple.h"
#include "engine/pixel/CBlendTables.h"
#include "engine/pixel/CBltFunctor.h"
#include "engine/system/CSinTable.h"
#include "tests/support/TestSurface.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <pixman.h>
#include <random>
#include <vector>

namespace {

constexpr int kW = 800;
constexpr int kH = 600;
constexpr int kAngle = 100;

struct Tables {
    Tables() { BuildBlendTables(); }
};
const Tables g_Tables;

void FillRandom(uint8_t* bits, size_t size)
{
    std::mt19937 rng(7);
    for (size_t i = 0; i < size; ++i)
        bits[i] = static_cast<uint8_t>(rng());
}

void FillRandom(TestSurface& s)
{
    for (int y = 0; y < kH; ++y)
        FillRandom(s.Pixel(0, y), static_cast<size_t>(kW) * s.Bytes());
}

// The pixels of rows pitch bytes apart that are not 0, shown beside each
// rotation so that ours and pixman's can be seen to cover the same area.
double Drawn(const uint8_t* bits, int pitch, int bytes)
{
    static const uint8_t zero[4] = {};
    int n = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            n += std::memcmp(bits + static_cast<size_t>(y) * pitch + x * bytes, zero, bytes) != 0;
    return n;
}

void Ripple(benchmark::State& state, int bpp, int radius)
{
    TestSurface src(kW, kH, bpp), dst(kW, kH, bpp);
    FillRandom(src);
    BuildDistanceTable();
    for (auto _ : state) {
        BltRipple(&dst, &src, POINT{0, 0}, POINT{0, 0}, RECT{0, 0, kW, kH}, RECT{0, 0, kW, kH}, 256, radius);
        dst.touched.clear();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kW * kH * src.Bytes());
}

void Rotate(benchmark::State& state, int bpp, int opacity)
{
    TestSurface src(kW, kH, bpp), dst(kW, kH, bpp);
    FillRandom(src);
    for (auto _ : state) {
        DispatchBlt(2, &dst, &src, POINT{0, 0}, RECT{0, 0, kW, kH}, RECT{0, 0, kW, kH}, opacity, kAngle);
        dst.touched.clear();
        benchmark::ClobberMemory();
    }
    state.counters["drawn"] = Drawn(dst.GetBits(), dst.GetPitch(), dst.Bytes());
    state.SetBytesProcessed(state.iterations() * kW * kH * src.Bytes());
}

// The rotation's mapping from destination to source as a pixman transform:
// source = centre + R (destination - centre), sampled at pixel centres.
pixman_transform_t RotationTransform()
{
    const int32_t k = kAngle >> 1;
    const int32_t s = CSinTable::Get(k), c = CSinTable::Get(k + 128);
    const int32_t cx = kW / 2, cy = kH / 2;
    pixman_transform_t t;
    pixman_transform_init_identity(&t);
    t.matrix[0][0] = c;
    t.matrix[0][1] = -s;
    t.matrix[0][2] = cx * 65536 - c * cx + s * cy;
    t.matrix[1][0] = s;
    t.matrix[1][1] = c;
    t.matrix[1][2] = cy * 65536 - s * cx - c * cy;
    return t;
}

// opacity 255: SRC; below: OVER through a solid mask of that alpha.
void Pixman(benchmark::State& state, int bpp, int opacity)
{
    const pixman_format_code_t fmt = bpp == 16 ? PIXMAN_r5g6b5 : PIXMAN_x8r8g8b8;
    const int bytes = bpp / 8;
    std::vector<uint32_t> srcBits(kW * kH * bytes / 4), dstBits(kW * kH * bytes / 4);
    FillRandom(reinterpret_cast<uint8_t*>(srcBits.data()), srcBits.size() * 4);
    pixman_image_t* src = pixman_image_create_bits(fmt, kW, kH, srcBits.data(), kW * bytes);
    pixman_image_t* dst = pixman_image_create_bits(fmt, kW, kH, dstBits.data(), kW * bytes);
    const pixman_transform_t t = RotationTransform();
    pixman_image_set_transform(src, &t);
    pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
    const pixman_color_t alpha{0, 0, 0, static_cast<uint16_t>(opacity * 257)};
    pixman_image_t* mask = pixman_image_create_solid_fill(&alpha);
    for (auto _ : state) {
        if (opacity == 255)
            pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, kW, kH);
        else
            pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dst, 0, 0, 0, 0, 0, 0, kW, kH);
        benchmark::ClobberMemory();
    }
    state.counters["drawn"] = Drawn(reinterpret_cast<const uint8_t*>(dstBits.data()), kW * bytes, bytes);
    pixman_image_unref(src);
    pixman_image_unref(dst);
    pixman_image_unref(mask);
    state.SetBytesProcessed(state.iterations() * kW * kH * bytes);
}

} // namespace

BENCHMARK_CAPTURE(Ripple, radius200_16, 16, 200);
BENCHMARK_CAPTURE(Ripple, radius400_16, 16, 400);
BENCHMARK_CAPTURE(Ripple, radius200_32, 32, 200);
BENCHMARK_CAPTURE(Ripple, radius400_32, 32, 400);
BENCHMARK_CAPTURE(Rotate, copy16, 16, 255);
BENCHMARK_CAPTURE(Pixman, rotate_src16, 16, 255);
BENCHMARK_CAPTURE(Rotate, copy32, 32, 255);
BENCHMARK_CAPTURE(Pixman, rotate_src32, 32, 255);
BENCHMARK_CAPTURE(Rotate, blend128_16, 16, 128);
BENCHMARK_CAPTURE(Pixman, rotate_over128_16, 16, 128);
BENCHMARK_CAPTURE(Rotate, blend128_32, 32, 128);
BENCHMARK_CAPTURE(Pixman, rotate_over128_32, 32, 128);
