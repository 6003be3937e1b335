// Per-frame (800x600) cost of the composite transitions at progress 512, at
// 16 and 32 bits, on the plain path (flags 0) and on the MMX path with the
// processor's other flags (MMX, SSE, SSE2): kinds 3 (bands), 5 (wipe), 9
// (faded horizontal blinds), 11 (faded wipe), 23 (the new picture grown to
// 600 x 450), 25 (the old picture enlarged to 1000 x 750) and 29 (the same
// with the new picture over it at opacity 128), the zooms with nearest and
// bilinear stretching. Beside each, pixman making the same picture by the
// same drawing: SRC copies of the old picture and of the revealed bands or
// strips, OVER through a constant mask of 128 for the faded parts, and a
// scaled SRC with a nearest or bilinear filter for the zooms.
#include "engine/pixel/CBlendTables.h"
#include "engine/pixel/CCpuInfo.h"
#include "engine/pixel/CTransitionFunctor.h"
#include "tests/support/TestSurface.h"

#include <algorithm>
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

// A destination that forgets what it is told, so that a long run does not
// grow a list.
class FrameSurface : public TestSurface {
public:
    using TestSurface::TestSurface;
    void OnBlt(ISurface*, const POINT*, const RECT*, const RECT*, int32_t, int32_t, RECT) override {}
};

void Composite(benchmark::State& state, int kind, int bpp, int path, bool bilinear)
{
    SetCpuFlagsOverride(path == 0 ? 0 : kCpuMmx | kCpuSse | kCpuSse2);
    TestSurface oldS(kW, kH, bpp), newS(kW, kH, bpp);
    FrameSurface dst(kW, kH, bpp);
    FillRandom(oldS, 1);
    FillRandom(newS, 2);
    oldS.m_SmoothStretch = newS.m_SmoothStretch = bilinear;
    for (auto _ : state) {
        DispatchTransition(kind, &dst, &oldS, &newS, POINT{0, 0}, POINT{0, 0}, POINT{0, 0}, SIZE{kW, kH},
            RECT{0, 0, kW, kH}, kProgress);
        benchmark::ClobberMemory();
    }
    SetCpuFlagsOverride(-1);
    state.SetBytesProcessed(state.iterations() * kW * kH * oldS.Bytes());
}

// Three frames of random pixels in pixman's form of our 16 or 32-bit pixels,
// and a constant mask of 128.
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
        const pixman_color_t half{0, 0, 0, 128 * 257};
        mask = pixman_image_create_solid_fill(&half);
    }
    ~PixmanFrames()
    {
        for (pixman_image_t* image : {oldImage, newImage, dst, mask})
            pixman_image_unref(image);
    }
    PixmanFrames(const PixmanFrames&) = delete;
    PixmanFrames& operator=(const PixmanFrames&) = delete;

    // image scaled so that destination pixels map to source ones at ratio
    // source size / destination size, with the filter given.
    static void Scale(pixman_image_t* image, double ratioX, double ratioY, bool bilinear)
    {
        pixman_transform_t scale;
        pixman_transform_init_scale(&scale, pixman_double_to_fixed(ratioX), pixman_double_to_fixed(ratioY));
        pixman_image_set_transform(image, &scale);
        pixman_image_set_filter(image, bilinear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
        pixman_image_set_repeat(image, PIXMAN_REPEAT_PAD);
    }

    int bytes;
    std::vector<uint32_t> oldBits, newBits, dstBits;
    pixman_image_t* oldImage = nullptr;
    pixman_image_t* newImage = nullptr;
    pixman_image_t* dst = nullptr;
    pixman_image_t* mask = nullptr;
};

void Copy(PixmanFrames& f, pixman_image_t* src, int y, int h)
{
    if (h > 0)
        pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, f.dst, 0, y, 0, 0, 0, y, kW, h);
}

void Fade(PixmanFrames& f, pixman_image_t* src, int y, int h)
{
    if (h > 0)
        pixman_image_composite32(PIXMAN_OP_OVER, src, f.mask, f.dst, 0, y, 0, 0, 0, y, kW, h);
}

// The strips of a downward wipe over kH rows at kProgress: (first row, rows).
std::vector<std::pair<int, int>> WipeStrips()
{
    const int c = kH >> 4, off = kProgress * (c + 4 * kH / c) / 1024;
    std::vector<std::pair<int, int>> strips;
    for (int k = 0; k * c < kH && off - 4 * k > 0; ++k)
        strips.emplace_back(k * c, std::min({off - 4 * k, c, kH - k * c}));
    return strips;
}

// Kind 3: per 32-row band, a SRC of its first 16 new rows and of the old rest.
void PixmanBands(benchmark::State& state, int bpp)
{
    PixmanFrames f(bpp);
    const int s = kProgress >> 5;
    for (auto _ : state) {
        for (int y = 0; y < kH; y += 32) {
            const int end = std::min(y + 32, kH), split = std::min(y + s, end);
            Copy(f, f.newImage, y, split - y);
            Copy(f, f.oldImage, split, end - split);
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kW * kH * f.bytes);
}

// Kinds 5 and 11: a SRC of the old picture, then the strips, copied or faded.
void PixmanWipe(benchmark::State& state, int bpp, bool faded)
{
    PixmanFrames f(bpp);
    const auto strips = WipeStrips();
    for (auto _ : state) {
        Copy(f, f.oldImage, 0, kH);
        for (const auto& [y, h] : strips) {
            if (faded)
                Fade(f, f.newImage, y, h);
            else
                Copy(f, f.newImage, y, h);
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kW * kH * f.bytes);
}

// Kind 9: a SRC of the old picture, then the first 16 rows of every 32 faded.
void PixmanFadedBlinds(benchmark::State& state, int bpp)
{
    PixmanFrames f(bpp);
    for (auto _ : state) {
        Copy(f, f.oldImage, 0, kH);
        for (int y = 0; y < kH; y += 32)
            Fade(f, f.newImage, y, std::min(kProgress >> 5, kH - y));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kW * kH * f.bytes);
}

// Kind 23: a SRC of the old picture, then the new one scaled into (100, 75,
// 700, 525).
void PixmanGrow(benchmark::State& state, int bpp, bool bilinear)
{
    PixmanFrames f(bpp);
    PixmanFrames::Scale(f.newImage, 800.0 / 600, 600.0 / 450, bilinear);
    for (auto _ : state) {
        Copy(f, f.oldImage, 0, kH);
        pixman_image_composite32(PIXMAN_OP_SRC, f.newImage, nullptr, f.dst, 0, 0, 0, 0, 100, 75, 600, 450);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kW * kH * f.bytes);
}

// Kinds 25 and 29: the old picture scaled into (-100, -75, 900, 675), for
// kind 29 then the new one faded over the frame.
void PixmanEnlarge(benchmark::State& state, int bpp, bool bilinear, bool faded)
{
    PixmanFrames f(bpp);
    PixmanFrames::Scale(f.oldImage, 800.0 / 1000, 600.0 / 750, bilinear);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, f.oldImage, nullptr, f.dst, 100, 75, 0, 0, 0, 0, kW, kH);
        if (faded)
            Fade(f, f.newImage, 0, kH);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kW * kH * f.bytes);
}

} // namespace

BENCHMARK_CAPTURE(Composite, kind3_bands16_plain, 3, 16, 0, false);
BENCHMARK_CAPTURE(Composite, kind3_bands16_mmx, 3, 16, 1, false);
BENCHMARK_CAPTURE(Composite, kind3_bands32_plain, 3, 32, 0, false);
BENCHMARK_CAPTURE(Composite, kind3_bands32_mmx, 3, 32, 1, false);
BENCHMARK_CAPTURE(PixmanBands, kind3_bands16_src, 16);
BENCHMARK_CAPTURE(PixmanBands, kind3_bands32_src, 32);

BENCHMARK_CAPTURE(Composite, kind5_wipe16_plain, 5, 16, 0, false);
BENCHMARK_CAPTURE(Composite, kind5_wipe16_mmx, 5, 16, 1, false);
BENCHMARK_CAPTURE(Composite, kind5_wipe32_plain, 5, 32, 0, false);
BENCHMARK_CAPTURE(Composite, kind5_wipe32_mmx, 5, 32, 1, false);
BENCHMARK_CAPTURE(PixmanWipe, kind5_wipe16_src, 16, false);
BENCHMARK_CAPTURE(PixmanWipe, kind5_wipe32_src, 32, false);

BENCHMARK_CAPTURE(Composite, kind9_fadedblinds16_plain, 9, 16, 0, false);
BENCHMARK_CAPTURE(Composite, kind9_fadedblinds16_mmx, 9, 16, 1, false);
BENCHMARK_CAPTURE(Composite, kind9_fadedblinds32_plain, 9, 32, 0, false);
BENCHMARK_CAPTURE(Composite, kind9_fadedblinds32_mmx, 9, 32, 1, false);
BENCHMARK_CAPTURE(PixmanFadedBlinds, kind9_fadedblinds16_src_over_const, 16);
BENCHMARK_CAPTURE(PixmanFadedBlinds, kind9_fadedblinds32_src_over_const, 32);

BENCHMARK_CAPTURE(Composite, kind11_fadedwipe16_plain, 11, 16, 0, false);
BENCHMARK_CAPTURE(Composite, kind11_fadedwipe16_mmx, 11, 16, 1, false);
BENCHMARK_CAPTURE(Composite, kind11_fadedwipe32_plain, 11, 32, 0, false);
BENCHMARK_CAPTURE(Composite, kind11_fadedwipe32_mmx, 11, 32, 1, false);
BENCHMARK_CAPTURE(PixmanWipe, kind11_fadedwipe16_src_over_const, 16, true);
BENCHMARK_CAPTURE(PixmanWipe, kind11_fadedwipe32_src_over_const, 32, true);

BENCHMARK_CAPTURE(Composite, kind23_grow16_nearest_plain, 23, 16, 0, false);
BENCHMARK_CAPTURE(Composite, kind23_grow16_nearest_mmx, 23, 16, 1, false);
BENCHMARK_CAPTURE(Composite, kind23_grow32_nearest_plain, 23, 32, 0, false);
BENCHMARK_CAPTURE(Composite, kind23_grow32_nearest_mmx, 23, 32, 1, false);
BENCHMARK_CAPTURE(PixmanGrow, kind23_grow16_src_nearest, 16, false);
BENCHMARK_CAPTURE(PixmanGrow, kind23_grow32_src_nearest, 32, false);
BENCHMARK_CAPTURE(Composite, kind23_grow16_bilinear_plain, 23, 16, 0, true);
BENCHMARK_CAPTURE(Composite, kind23_grow16_bilinear_mmx, 23, 16, 1, true);
BENCHMARK_CAPTURE(Composite, kind23_grow32_bilinear_plain, 23, 32, 0, true);
BENCHMARK_CAPTURE(Composite, kind23_grow32_bilinear_mmx, 23, 32, 1, true);
BENCHMARK_CAPTURE(PixmanGrow, kind23_grow16_src_bilinear, 16, true);
BENCHMARK_CAPTURE(PixmanGrow, kind23_grow32_src_bilinear, 32, true);

BENCHMARK_CAPTURE(Composite, kind25_enlarge16_nearest_plain, 25, 16, 0, false);
BENCHMARK_CAPTURE(Composite, kind25_enlarge16_nearest_mmx, 25, 16, 1, false);
BENCHMARK_CAPTURE(Composite, kind25_enlarge32_nearest_plain, 25, 32, 0, false);
BENCHMARK_CAPTURE(Composite, kind25_enlarge32_nearest_mmx, 25, 32, 1, false);
BENCHMARK_CAPTURE(PixmanEnlarge, kind25_enlarge16_src_nearest, 16, false, false);
BENCHMARK_CAPTURE(PixmanEnlarge, kind25_enlarge32_src_nearest, 32, false, false);
BENCHMARK_CAPTURE(Composite, kind25_enlarge16_bilinear_plain, 25, 16, 0, true);
BENCHMARK_CAPTURE(Composite, kind25_enlarge16_bilinear_mmx, 25, 16, 1, true);
BENCHMARK_CAPTURE(Composite, kind25_enlarge32_bilinear_plain, 25, 32, 0, true);
BENCHMARK_CAPTURE(Composite, kind25_enlarge32_bilinear_mmx, 25, 32, 1, true);
BENCHMARK_CAPTURE(PixmanEnlarge, kind25_enlarge16_src_bilinear, 16, true, false);
BENCHMARK_CAPTURE(PixmanEnlarge, kind25_enlarge32_src_bilinear, 32, true, false);

BENCHMARK_CAPTURE(Composite, kind29_enlargefade16_nearest_plain, 29, 16, 0, false);
BENCHMARK_CAPTURE(Composite, kind29_enlargefade16_nearest_mmx, 29, 16, 1, false);
BENCHMARK_CAPTURE(Composite, kind29_enlargefade32_nearest_plain, 29, 32, 0, false);
BENCHMARK_CAPTURE(Composite, kind29_enlargefade32_nearest_mmx, 29, 32, 1, false);
BENCHMARK_CAPTURE(PixmanEnlarge, kind29_enlargefade16_src_nearest_over_const, 16, false, true);
BENCHMARK_CAPTURE(PixmanEnlarge, kind29_enlargefade32_src_nearest_over_const, 32, false, true);
BENCHMARK_CAPTURE(Composite, kind29_enlargefade16_bilinear_plain, 29, 16, 0, true);
BENCHMARK_CAPTURE(Composite, kind29_enlargefade16_bilinear_mmx, 29, 16, 1, true);
BENCHMARK_CAPTURE(Composite, kind29_enlargefade32_bilinear_plain, 29, 32, 0, true);
BENCHMARK_CAPTURE(Composite, kind29_enlargefade32_bilinear_mmx, 29, 32, 1, true);
BENCHMARK_CAPTURE(PixmanEnlarge, kind29_enlargefade16_src_bilinear_over_const, 16, true, true);
BENCHMARK_CAPTURE(PixmanEnlarge, kind29_enlargefade32_src_bilinear_over_const, 32, true, true);
