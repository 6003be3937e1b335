/*
 * Tests the effect blits, modes 5 to 13: blinds, blur, mosaic, scatter and smear, plus the
 * dissolves where self-blits and vector rows are concerned. An expected picture is built from
 * simpler blits, from effect_ref or from written-out columns, and compared with what the engine
 * draws on a copy of the same base. HookSurface logs the reports a call makes, so the tests also
 * fix how many there are, in which order and with which rects and parameters. Effects that use the
 * clock run under a FakeClock whose value is also the reference's seed.
 */
#include "engine/pixel/BlendKernels.h"
#include "engine/pixel/BltClip.h"
#include "engine/pixel/BltEffects.h"
#include "engine/pixel/CBlendTables.h"
#include "engine/pixel/CBltFunctor.h"
#include "engine/pixel/CCpuInfo.h"
#include "engine/pixel/CTransitionFunctor.h"
#include "tests/pixel/EffectReference.h"
#include "tests/pixel/PixelReference.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TestSurface.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

// Builds the blend tables once for the suite and, after each test, puts back the flag override
// that the tests change as they loop.
class Effects : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildBlendTables(); }
    void TearDown() override { SetCpuFlagsOverride(-1); }
};

// The plain path with the scalar rows, and the MMX path with the vector rows.
constexpr int64_t kPaths[] = {0, kCpuMmx | kCpuSse | kCpuSse2};

// A surface that records every blit and transition it is told about.
class HookSurface : public TestSurface {
public:
    using TestSurface::TestSurface;
    // One report as the surface received it. The parameters are logged unclamped, which lets a
    // test tell the report of an inner blit from that of the dispatcher.
    struct Blt {
        int32_t param1;
        int32_t param2;
        RECT touched;
    };
    std::vector<Blt> blts;
    std::vector<RECT> transitions;

    void OnBlt(ISurface* source, const POINT* at, const RECT* from, const RECT* clip, int32_t param1, int32_t param2,
        RECT touched) override
    {
        // Passed on so that TestSurface's own record is kept as well; the log below is an addition
        // to it.
        TestSurface::OnBlt(source, at, from, clip, param1, param2, touched);
        blts.push_back({param1, param2, touched});
    }
    void OnTransitionBlt(ISurface*, ISurface*, const POINT*, const POINT*, const POINT*, const SIZE*, const RECT*,
        int32_t, RECT touched) override
    {
        transitions.push_back(touched);
    }
};

bool Same(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Makes a rect readable in failure messages.
std::string Str(const RECT& r)
{
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
        std::to_string(r.bottom) + ")";
}

// Random pixels; a keyed source gets the key (green) in every third pixel
// and an alpha source runs of transparent, opaque and partial plane bytes.
void Fill(TestSurface& s, std::mt19937& rng)
{
    // Must come first: the key pixels and plane bytes below are written over the random content.
    pixel_ref::Randomise(s, rng);
    int32_t w = 0, h = 0;
    s.GetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // x + y modulo 3 puts the key on diagonals, so each row mixes keyed and drawn pixels
            // at changing columns.
            if (s.IsColorKey() && (x + y) % 3 == 0) {
                // Full green is 0x03E0 with five green bits and 0x07E0 with six. At 24 and 32 bits
                // three bytes are written, and the fourth byte of a 32-bit pixel stays random.
                if (s.Bytes() == 2)
                    pixel_ref::Put16(s.Pixel(x, y), s.GetBpp() == 15 ? 0x03E0 : 0x07E0);
                else
                    std::memcpy(s.Pixel(x, y), "\x00\xFF\x00", 3);
            }
            if (s.HasAlphaPlane()) {
                // About a quarter of the pixels get 0, a quarter 255 and the rest any byte, so the
                // two special values come up far more often than in plain random data.
                const uint32_t r = rng() % 4;
                *s.Alpha(x, y) = r == 0 ? 0 : r == 1 ? 255 : static_cast<uint8_t>(rng());
            }
        }
}

// The bounding box of the pixels that differ between the two surfaces.
RECT Changed(TestSurface& a, TestSurface& b)
{
    int32_t w = 0, h = 0;
    a.GetSize(w, h);
    // Starts inside out, so the first differing pixel sets all four sides: a lone one at (3, 2)
    // gives {3, 2, 4, 3}. With no difference right stays 0, below left, and the zero rect is
    // returned.
    RECT box{w, h, 0, 0};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (std::memcmp(a.Pixel(x, y), b.Pixel(x, y), a.Bytes()) != 0)
                box = RECT{std::min<int32_t>(box.left, x), std::min<int32_t>(box.top, y),
                    std::max<int32_t>(box.right, x + 1), std::max<int32_t>(box.bottom, y + 1)};
    return box.right > box.left ? box : RECT{0, 0, 0, 0};
}

bool Inside(const RECT& inner, const RECT& outer)
{
    // An empty inner rect counts as inside anything, which is what a blit that changed nothing
    // needs.
    return inner.right <= inner.left ||
        (inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
            inner.bottom <= outer.bottom);
}

} // namespace

// Modes 5 and 6 must equal a series of BltNormal calls, in pixels as well as in reports. Progress
// is turned into a band height of progress / 32 rows or columns.
TEST_F(Effects, BlindsAreOneOpacityBlitPerBand)
{
    // A 40-row (column) source rect: bands of 32 and 8, the second's end cut
    // by the clip; every band drawn and told, also when empty (31).
    const POINT at{3, 2};
    const RECT from{1, 2, 41, 42};
    const RECT clip{0, 0, 40, 40};
    // The reference: BltNormal of each band, rows (mode 5) or columns (6)
    // start + 32k .. start + 32k + (progress >> 5), then the dispatcher's
    // report of the whole blit.
    auto bands = [&](HookSurface& s, ISurface* src, int mode, int progress, int opacity) {
        // 500 gives 15 and 32 gives 1. With 15 in mode 5 the first band is source rows 2 to 17,
        // and the second would be 34 to 49.
        const int n = effect_ref::ClampProgress(progress) >> 5;
        for (int k = 0; k < 2; ++k) {
            const int start = (mode == 5 ? from.top : from.left) + 32 * k;
            // Keeps the last band within the source rect: 49 is cut to 42. In the destination that
            // band starts at row 34, and the clip cuts it again at 40.
            const int end = std::min(start + n, mode == 5 ? from.bottom : from.right);
            const RECT band =
                mode == 5 ? RECT{from.left, start, from.right, end} : RECT{start, from.top, end, from.bottom};
            // The band's point moves by the same 32 as its source rows, so a band's content stays
            // where a plain blit would put it.
            const POINT bandAt = mode == 5 ? POINT{at.x, at.y + 32 * k} : POINT{at.x + 32 * k, at.y};
            BltNormal(&s, src, bandAt, band, clip, opacity, 0);
        }
        // BltNormal has logged the two bands with param2 0. This adds the dispatcher's closing
        // report, which carries the progress as it was passed, even when negative.
        s.blts.push_back({opacity, progress, CalcBltRect(&s, src, at, from, clip, 0, 0)});
    };
    std::mt19937 rng(51);
    for (int bpp : {15, 16, 24, 32}) {
        for (int kind : {0, 1, 2}) {
            TestSurface src(45, 45, bpp, kind);
            HookSurface base(50, 50, bpp);
            Fill(src, rng);
            Fill(base, rng);
            for (int mode : {5, 6}) {
                for (int progress : {-4, 0, 31, 32, 500, 1023}) {
                    for (int opacity : {256, 128}) {
                        // The opacity blit's pixels differ by path.
                        for (int path : {0, 1}) {
                            SetCpuFlagsOverride(path == 0 ? 0 : kCpuMmx);
                            // Both start from the same base for each path, because the blend
                            // rounds differently in the two paths and a result can't be carried
                            // over.
                            HookSurface want = base, got = base;
                            bands(want, &src, mode, progress, opacity);
                            DispatchBlt(mode, &got, &src, at, from, clip, opacity, progress);
                            const std::string name = "mode " + std::to_string(mode) + " bpp " + std::to_string(bpp) +
                                " kind " + std::to_string(kind) + " progress " + std::to_string(progress) +
                                " opacity " + std::to_string(opacity) + " path " + std::to_string(path);
                            ASSERT_EQ(effect_ref::Difference(got, want), "") << name;
                            ASSERT_EQ(got.blts.size(), 3u) << name;
                            // Compared in sequence: first band, second band, whole blit.
                            for (size_t b = 0; b < got.blts.size(); ++b) {
                                EXPECT_TRUE(Same(got.blts[b].touched, want.blts[b].touched))
                                    << name << " report " << b << ": " << Str(got.blts[b].touched);
                                EXPECT_EQ(got.blts[b].param1, want.blts[b].param1) << name;
                                EXPECT_EQ(got.blts[b].param2, want.blts[b].param2) << name;
                            }
                        }
                    }
                }
            }
        }
    }
}

// Mode 10 draws n * n copies, each at opacity / (n * n), shifted around the point. Copies blend
// over one another, so their order is part of the result: rows in the outer loop, columns in the
// inner.
TEST_F(Effects, BlurIsCopiesAtOffsetsRowsOuter)
{
    const struct {
        int n;
        int opacity;
        // 256 over 4 copies is 64 and 200 over 9 is 22, rounded down. An n of 1 or less means a
        // single copy at the full opacity given.
        int a; // opacity of each copy
        // Offsets begin at -(n / 2): an n of 2 gives -1 and 0, an n of 3 gives -1 to 1. The list
        // is in drawing order.
        std::vector<POINT> offsets;
    } cases[] = {
        {1, 200, 200, {{0, 0}}},
        {0, 200, 200, {{0, 0}}},
        {-3, 130, 130, {{0, 0}}},
        {2, 256, 64, {{-1, -1}, {0, -1}, {-1, 0}, {0, 0}}},
        {3, 200, 22, {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {0, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}},
        {16, 256, 1, {}}, // 256 copies at 1, drawn below
        {17, 256, 0, {}},
        {46341, 256, 0, {}}, // n * n past 32 bits
        {46341, 2147483647, 0, {}},
    };
    const POINT at{4, 3};
    const RECT from{1, 1, 20, 15};
    const RECT clip{0, 0, 26, 19};
    std::mt19937 rng(52);
    for (int bpp : {15, 16, 24, 32}) {
        for (int kind : {0, 2}) {
            TestSurface src(22, 16, bpp, kind);
            HookSurface base(26, 19, bpp);
            Fill(src, rng);
            Fill(base, rng);
            for (const auto& c : cases) {
                for (int path : {0, 1}) {
                    SetCpuFlagsOverride(path == 0 ? 0 : kCpuMmx);
                    HookSurface want = base, got = base;
                    // Uses the blend kernel at the share of opacity in the table, with no report
                    // per copy; the blur makes one report for the lot.
                    for (const POINT& o : c.offsets)
                        DispatchBlendKernel(&want, &src, POINT{at.x + o.x, at.y + o.y}, from, clip, c.a, 0);
                    // The 256 copies run from -8 to 7 both ways. k % 16 is the column and k / 16
                    // the row, which gives the same row-by-row order as the lists above.
                    if (c.n == 16) {
                        for (int k = 0; k < 256; ++k)
                            DispatchBlendKernel(
                                &want, &src, POINT{at.x - 8 + k % 16, at.y - 8 + k / 16}, from, clip, 1, 0);
                    }
                    // The 46341 cases square to 2147488281, above the int32_t limit of 2147483647.
                    // The true quotient is 0 even for the largest opacity, so the picture must
                    // stay as it was; a wrapped product would give some other value.
                    DispatchBlt(10, &got, &src, at, from, clip, c.opacity, c.n);
                    const std::string name = "n " + std::to_string(c.n) + " opacity " + std::to_string(c.opacity) +
                        " bpp " + std::to_string(bpp) + " kind " + std::to_string(kind) + " path " +
                        std::to_string(path);
                    ASSERT_EQ(effect_ref::Difference(got, want), "") << name;
                    if (c.a == 0) {
                        EXPECT_EQ(effect_ref::Difference(got, base), "") << name;
                    }
                    ASSERT_EQ(got.blts.size(), 1u) << name;
                    // The query function and the report must agree even when the copies have
                    // opacity 0.
                    EXPECT_TRUE(Same(got.blts[0].touched, GetBltRect(10, &got, &src, at, from, clip, c.opacity, c.n)))
                        << name;
                }
            }
        }
    }
}

// The reported rect has to cover each copy that reaches the surface, at the edges of source, clip
// and destination, while a blit that draws nothing reports the zero rect.
TEST_F(Effects, BlurReportsEveryCopyThatDraws)
{
    const struct {
        const char* name;
        int srcW, srcH;
        POINT at;
        RECT from;
        RECT clip;
        int n;
        // In "edge not reached" the copies cover 9 to 60, but the 50 columns grown by 2 from x = 9
        // end at 61, so the rect is one larger than what is drawn and exact is false. In "only the
        // last copy" the copies at x = 6 cover 6 to 16, and the clip leaves column 15.
        RECT want;
        bool exact; // the changed pixels fill the rect
    } cases[] = {
        // The rect grown by n is cut to the source: the copy at (0, 0) draws
        // up to 100.
        {"source's edge", 100, 100, {0, 0}, {0, 0, 100, 100}, {0, 0, 200, 200}, 2, {0, 0, 100, 100}, true},
        {"edge not reached", 100, 100, {10, 10}, {0, 0, 50, 50}, {0, 0, 200, 200}, 2, {9, 9, 61, 61}, false},
        // The first copies lie left of the clip; the last one reaches it.
        {"only the last copy", 10, 10, {5, 0}, {0, 0, 10, 10}, {15, 0, 40, 40}, 3, {15, 0, 16, 11}, true},
        // A one-column source rect at the source's edge and a one-column
        // clip: the middle copy alone draws.
        {"only a middle copy", 10, 10, {5, 0}, {9, 0, 10, 10}, {5, 0, 6, 40}, 3, {5, 0, 6, 11}, true},
        {"n 1 at the edge", 10, 10, {2, 2}, {0, 0, 10, 10}, {0, 0, 40, 40}, 1, {2, 2, 12, 12}, true},
        // A negative n moves the grown rect into the blit it draws.
        {"negative n", 10, 10, {2, 2}, {0, 0, 10, 10}, {0, 0, 40, 40}, -4, {2, 2, 12, 12}, true},
        {"nothing drawn", 10, 10, {50, 0}, {0, 0, 10, 10}, {0, 0, 40, 40}, 3, {0, 0, 0, 0}, true},
    };
    std::mt19937 rng(53);
    for (const auto& c : cases) {
        TestSurface src(c.srcW, c.srcH, 32);
        // The base is left blank and only the source gets random pixels, so what Changed finds is
        // what the copies wrote.
        HookSurface base(200, 200, 32);
        Fill(src, rng);
        HookSurface got = base;
        // For a positive n, 256 * n * n divided among n * n copies leaves each at 256, full
        // opacity, so that no copy is too faint to show in the comparison.
        DispatchBlt(10, &got, &src, c.at, c.from, c.clip, 256 * c.n * c.n, c.n);
        const RECT query = GetBltRect(10, &got, &src, c.at, c.from, c.clip, 256 * c.n * c.n, c.n);
        EXPECT_TRUE(Same(query, c.want)) << c.name << ": " << Str(query);
        ASSERT_EQ(got.blts.size(), 1u) << c.name;
        EXPECT_TRUE(Same(got.blts[0].touched, c.want)) << c.name << ": " << Str(got.blts[0].touched);
        const RECT changed = Changed(got, base);
        // Where the rect is not exact the changed pixels must still lie within it.
        EXPECT_TRUE(c.exact ? Same(changed, c.want) : Inside(changed, c.want)) << c.name << ": " << Str(changed);
    }
}

// Runs BltMosaic against the reference over depths, pitches, clips and opacities. Clipping matters
// here because the blocks have to be laid out the same way in both.
TEST_F(Effects, MosaicMatchesFormula)
{
    const struct {
        const char* name;
        POINT at;
        RECT src;
        RECT clip;
    } cases[] = {
        {"inside", {2, 1}, {1, 0, 18, 7}, {0, 0, 23, 9}},
        {"left of the clip", {-3, 2}, {0, 0, 17, 6}, {4, 0, 23, 9}},
        {"above the clip", {5, -2}, {0, 0, 10, 8}, {0, 1, 23, 7}},
        {"past the destination", {15, 4}, {0, 0, 21, 8}, {0, 0, 23, 9}},
        {"past the source", {1, 1}, {-2, -1, 25, 5}, {0, 0, 23, 9}},
        {"wholly outside", {30, 0}, {0, 0, 5, 5}, {0, 0, 23, 9}},
    };
    std::mt19937 rng(54);
    for (int bpp : {15, 16, 24, 32}) {
        for (bool tight : {false, true}) {
            TestSurface src(21, 8, bpp, 0, false, tight), base(23, 9, bpp, 0, false, tight);
            pixel_ref::Randomise(src, rng);
            pixel_ref::Randomise(base, rng);
            for (const auto& c : cases) {
                // From a block of one pixel up to 13, which is more than the eight rows of the
                // source.
                for (int size : {1, 2, 3, 8, 13}) {
                    for (int a : {0, 128, 255, 256}) {
                        TestSurface want = base;
                        effect_ref::Mosaic(want, src, c.at, c.src, c.clip, a, size);
                        for (int64_t flags : kPaths) {
                            SetCpuFlagsOverride(flags);
                            TestSurface got = base;
                            BltMosaic(&got, &src, c.at, c.src, c.clip, a, size);
                            ASSERT_EQ(effect_ref::Difference(got, want), "")
                                << c.name << " bpp " << bpp << (tight ? " tight" : "") << " size " << size
                                << " opacity " << a << " flags " << flags;
                        }
                    }
                }
            }
        }
    }
}

// States the block layout in plain numbers, independent of the reference. A block shows its first
// pixel.
TEST_F(Effects, MosaicBandsAndBlocks)
{
    // Each pixel of a 32-bit source holds its own column and row; the
    // destination's pixel (x, y) shows source (column[x], row[y]).
    const struct {
        const char* name;
        int w, h, size;
        // With size 8, twelve rows split into 4 and 8 and nine into 4 and 5, while eight rows stay
        // one band. Sixteen columns split into 4, 8 and 4, so they show source columns 0, 4 and
        // 12.
        std::vector<int> columns, rows;
    } cases[] = {
        {"size 8: first band 4 rows, first block 4 columns", 16, 12, 8,
            {0, 0, 0, 0, 4, 4, 4, 4, 4, 4, 4, 4, 12, 12, 12, 12}, {0, 0, 0, 0, 4, 4, 4, 4, 4, 4, 4, 4}},
        {"8 rows: one band from the first", 4, 8, 8, {0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"9 rows: bands of 4 and 5", 4, 9, 8, {0, 0, 0, 0}, {0, 0, 0, 0, 4, 4, 4, 4, 4}},
        {"size 1: a plain copy", 3, 3, 1, {0, 1, 2}, {0, 1, 2}},
    };
    for (int64_t flags : kPaths) {
        SetCpuFlagsOverride(flags);
        for (const auto& c : cases) {
            TestSurface src(c.w, c.h, 32), dst(c.w, c.h, 32);
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x) {
                    // Stored as coordinate plus one, so that 0 is left to mean a pixel that was
                    // not drawn.
                    src.Pixel(x, y)[0] = static_cast<uint8_t>(x + 1);
                    src.Pixel(x, y)[1] = static_cast<uint8_t>(y + 1);
                }
            BltMosaic(&dst, &src, POINT{0, 0}, RECT{0, 0, c.w, c.h}, RECT{0, 0, c.w, c.h}, 256, c.size);
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x) {
                    ASSERT_EQ(dst.Pixel(x, y)[0], c.columns[x] + 1) << c.name << " at " << x << ", " << y;
                    ASSERT_EQ(dst.Pixel(x, y)[1], c.rows[y] + 1) << c.name << " at " << x << ", " << y;
                }
        }
    }

    // 24 bits with a pitch that is not a multiple of 3: the rows of a band
    // are one pitch apart.
    TestSurface src(3, 6, 24), dst(3, 6, 24);
    // Guards the premise of this part. If the pitch were a multiple of 3, stepping between rows by
    // whole pixels would land correctly as well, and the test could not tell the two apart.
    ASSERT_NE(dst.GetPitch() % 3, 0);
    std::mt19937 rng(55);
    pixel_ref::Randomise(src, rng);
    TestSurface want = dst;
    effect_ref::Mosaic(want, src, POINT{0, 0}, RECT{0, 0, 3, 6}, RECT{0, 0, 3, 6}, 255, 2);
    BltMosaic(&dst, &src, POINT{0, 0}, RECT{0, 0, 3, 6}, RECT{0, 0, 3, 6}, 255, 2);
    EXPECT_EQ(effect_ref::Difference(dst, want), "");
}

// Both effects pick their spans from random numbers seeded by the clock. The destination is much
// wider than the source, which leaves room to see writes beyond the blit's own rect.
TEST_F(Effects, ScatterAndSmearMatchFormulaAtAFixedClock)
{
    // The clip starting at -10 reaches outside the surface, so there the destination's left edge
    // has to stop the writes. From x = 30 the 21 columns would run to 51, past the width of 40.
    const struct {
        const char* name;
        POINT at;
        RECT src;
        RECT clip;
    } cases[] = {
        {"inside", {6, 1}, {1, 0, 18, 7}, {0, 0, 40, 9}},
        {"a narrow clip", {6, 1}, {1, 0, 18, 7}, {9, 0, 14, 9}},
        {"left of the destination", {-3, 2}, {0, 0, 17, 6}, {-10, 0, 40, 9}},
        {"the destination's right edge", {30, 0}, {0, 0, 21, 8}, {0, 0, 40, 9}},
        {"past the source", {4, 1}, {-2, -1, 25, 5}, {0, 0, 40, 9}},
    };
    FakeClock clock;
    std::mt19937 rng(56);
    for (int bpp : {15, 16, 24, 32}) {
        for (bool tight : {false, true}) {
            TestSurface src(21, 8, bpp, 0, false, tight), base(40, 9, bpp, 0, false, tight);
            pixel_ref::Randomise(src, rng);
            pixel_ref::Randomise(base, rng);
            for (const auto& c : cases) {
                for (bool smear : {false, true}) {
                    for (int s : {1, 5, 16}) {
                        for (int a : {100, 256}) {
                            // 4000000000 does not fit a signed 32-bit integer, so the seed must be
                            // treated as unsigned throughout.
                            for (uint32_t seed : {77u, 4000000000u}) {
                                // Set once for both flag sets: the clock stands still, so each run
                                // starts from the same seed.
                                clock.Set(seed);
                                TestSurface want = base;
                                effect_ref::Spread(want, src, c.at, c.src, c.clip, a, s, smear, seed);
                                for (int64_t flags : kPaths) {
                                    SetCpuFlagsOverride(flags);
                                    TestSurface got = base;
                                    (smear ? BltSmear : BltScatter)(&got, &src, c.at, c.src, c.clip, a, s);
                                    ASSERT_EQ(effect_ref::Difference(got, want), "")
                                        << c.name << (smear ? " smear" : " scatter") << " bpp " << bpp
                                        << (tight ? " tight" : "") << " s " << s << " opacity " << a << " seed "
                                        << seed;
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}

// Later spans overwrite earlier ones. In scatter, u = 2 writes source column 3 to columns 2 and 4,
// then u = 4 writes column 5 to 4 and 6. Column 5 keeps the 4 from u = 3, which gives 1 2 3 4 5 4
// 5.
TEST_F(Effects, ScatterAndSmearAtSizeOne)
{
    // s = 1: every span is v = 2, h = 1 and u starts at 0, whatever the
    // clock. Scatter writes source column u + 1 to columns u and u + 2, smear
    // to u and u + 1, for u = 0 .. 4 (width 4).
    const struct {
        bool smear;
        std::vector<int> columns; // the source column each destination column shows, -1 none
    } cases[] = {
        {false, {1, 2, 3, 4, 5, 4, 5, -1}},
        {true, {1, 2, 3, 4, 5, 5, -1, -1}},
    };
    for (const auto& c : cases) {
        // The source is six columns wide although the rect has four, because the last span reads
        // column 5.
        TestSurface src(6, 1, 32), dst(8, 1, 32);
        // Values start at 10, so a destination byte of 0 can only mean that the column was not
        // written.
        for (int x = 0; x < 6; ++x)
            src.Pixel(x, 0)[0] = static_cast<uint8_t>(10 + x);
        (c.smear ? BltSmear : BltScatter)(&dst, &src, POINT{0, 0}, RECT{0, 0, 4, 1}, RECT{0, 0, 8, 1}, 256, 1);
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(dst.Pixel(x, 0)[0], c.columns[x] < 0 ? 0 : 10 + c.columns[x])
                << (c.smear ? "smear" : "scatter") << " column " << x;
    }
}

TEST_F(Effects, ScatterSpillsPastItsReportedRect)
{
    // Pinned as documented: writes reach up to s / 2 columns left of the
    // clipped area and about 2 s right of it, inside the clip and the
    // destination, while the report is the clipped blit's rect.
    const int s = 16;
    const POINT at{20, 2};
    const RECT from{0, 0, 20, 4};
    const RECT clip{0, 0, 80, 10};
    // A fresh clock value for each run varies the spans; a single seed might happen not to spill.
    FakeClock clock;
    bool spilled = false;
    for (bool smear : {false, true}) {
        for (uint32_t seed = 1; seed <= 20; ++seed) {
            clock.Set(seed);
            TestSurface src(30, 6, 32);
            HookSurface dst(80, 10, 32);
            // The whole source is white, beyond the 20 columns of the rect too, so any write shows
            // against the blank destination.
            for (int y = 0; y < 6; ++y)
                std::memset(src.Pixel(0, y), 0xFF, 30 * 4);
            (smear ? BltSmear : BltScatter)(&dst, &src, at, from, clip, 256, s);
            // Called directly, the effect makes its own report; no dispatcher is involved.
            ASSERT_EQ(dst.blts.size(), 1u);
            const RECT reported = dst.blts[0].touched;
            EXPECT_TRUE(Same(reported, RECT{20, 2, 40, 6}));
            HookSurface blank(80, 10, 32);
            const RECT changed = Changed(dst, blank);
            // The limits are column 20 - 8 = 12 on the left and 20 + 20 + 32 = 72 on the right.
            // Both lie inside the clip and the surface, so it is the effect's own reach that is
            // measured.
            EXPECT_GE(changed.left, at.x - s / 2);
            EXPECT_LE(changed.right, at.x + 20 + 2 * s);
            // Spilling is sideways only: no row above or below the reported rect may change.
            EXPECT_GE(changed.top, reported.top);
            EXPECT_LE(changed.bottom, reported.bottom);
            spilled = spilled || !Inside(changed, reported);
        }
    }
    // At least one of the forty runs must go past the rect, or the limits above would have been
    // checked on nothing.
    EXPECT_TRUE(spilled);
}

// Covers three sides of the hook: refused calls, sizes that turn the effect into a plain opacity
// blit, and the number of reports each mode makes.
TEST_F(Effects, RefusalsAndTheHookLog)
{
    // Modes 11 to 13 with a size: a keyed or alpha source, another depth or a
    // failed lock draws nothing; the entry reports its rect all the same.
    const struct {
        const char* name;
        int srcKind, srcBpp;
        bool failDest, failSrc;
    } refusals[] = {
        {"colour-keyed source", 1, 32, false, false},
        {"alpha source", 2, 32, false, false},
        {"32 bits onto 16", 0, 32, false, false},
        {"destination lock fails", 0, 16, true, false},
        {"source lock fails", 0, 16, false, true},
    };
    for (const auto& c : refusals) {
        for (int mode : {11, 12, 13}) {
            HookSurface dst(8, 6, 16);
            TestSurface src(8, 6, c.srcBpp, c.srcKind);
            std::mt19937 rng(57);
            Fill(src, rng);
            dst.failLock = c.failDest;
            src.failLock = c.failSrc;
            // Taken after Fill and before the call, as the picture the refused call must leave
            // behind.
            HookSurface before = dst;
            DispatchBlt(mode, &dst, &src, POINT{1, 1}, RECT{0, 0, 8, 6}, RECT{0, 0, 8, 6}, 300, 4);
            const std::string name = std::string(c.name) + " mode " + std::to_string(mode);
            EXPECT_EQ(effect_ref::Difference(dst, before), "") << name;
            EXPECT_EQ(dst.locks, dst.unlocks) << name;
            EXPECT_EQ(src.locks, src.unlocks) << name;
            ASSERT_EQ(dst.blts.size(), 1u) << name;
            EXPECT_TRUE(Same(dst.blts[0].touched, RECT{1, 1, 8, 6})) << name;
            // The report carries 300 as it was passed, not the opacity limited to 256.
            EXPECT_EQ(dst.blts[0].param1, 300) << name;
            EXPECT_EQ(dst.blts[0].param2, 4) << name;
        }
    }

    // Size 0 or less: an opacity blit of any source at the clamped opacity,
    // which reports itself, then the entry's own report.
    for (int mode : {11, 12, 13}) {
        for (int size : {0, -3}) {
            std::mt19937 rng(58);
            // An alpha source, which a positive size would refuse. It is drawn here because a size
            // of 0 or less goes through BltNormal.
            TestSurface src(8, 6, 32, 2);
            HookSurface base(8, 6, 32);
            Fill(src, rng);
            Fill(base, rng);
            HookSurface want = base, got = base;
            BltNormal(&want, &src, POINT{1, 1}, RECT{0, 0, 8, 6}, RECT{0, 0, 8, 6}, 200, 0);
            DispatchBlt(mode, &got, &src, POINT{1, 1}, RECT{0, 0, 8, 6}, RECT{0, 0, 8, 6}, 200, size);
            const std::string name = "mode " + std::to_string(mode) + " size " + std::to_string(size);
            EXPECT_EQ(effect_ref::Difference(got, want), "") << name;
            ASSERT_EQ(got.blts.size(), 2u) << name;
            EXPECT_TRUE(Same(got.blts[0].touched, RECT{1, 1, 8, 6})) << name;
            EXPECT_TRUE(Same(got.blts[1].touched, RECT{1, 1, 8, 6})) << name;
            // Tells the two reports apart: the inner blit passes 0, the entry passes the size it
            // was given.
            EXPECT_EQ(got.blts[0].param2, 0) << name;
            EXPECT_EQ(got.blts[1].param2, size) << name;
        }
    }

    // Reports per mode for one blit of a 40 x 40 rect: the blinds' two bands
    // and the dispatcher's, one for every other mode; the rect of the last is
    // what GetBltRect gives. No destination: nobody is told, nothing happens.
    const struct {
        // At 40 rows or columns the blinds need two bands, 32 and 8, which with the closing report
        // makes three. The other modes may use many inner blits but report once.
        int mode;
        int param2;
        size_t reports;
    } hooks[] = {
        {5, 512, 3},
        {6, 512, 3},
        {7, 512, 1},
        {8, 512, 1},
        {9, 512, 1},
        {10, 2, 1},
        {11, 8, 1},
        {12, 16, 1},
        {13, 16, 1},
    };
    FakeClock clock;
    for (const auto& h : hooks) {
        HookSurface dst(50, 50, 16);
        TestSurface src(40, 40, 16);
        DispatchBlt(h.mode, &dst, &src, POINT{3, 4}, RECT{0, 0, 40, 40}, RECT{0, 0, 50, 50}, 256, h.param2);
        ASSERT_EQ(dst.blts.size(), h.reports) << "mode " << h.mode;
        EXPECT_TRUE(Same(dst.blts.back().touched,
            GetBltRect(h.mode, &dst, &src, POINT{3, 4}, RECT{0, 0, 40, 40}, RECT{0, 0, 50, 50}, 256, h.param2)))
            << "mode " << h.mode;
        EXPECT_EQ(dst.blts.back().param1, 256) << "mode " << h.mode;
        EXPECT_EQ(dst.blts.back().param2, h.param2) << "mode " << h.mode;
        // A null destination has no hook to call. With a null source the destination is still
        // told, with the zero rect; had that call made no report, back() would still hold the
        // earlier, larger rect.
        DispatchBlt(h.mode, nullptr, &src, POINT{3, 4}, RECT{0, 0, 40, 40}, RECT{0, 0, 50, 50}, 256, h.param2);
        DispatchBlt(h.mode, &dst, nullptr, POINT{3, 4}, RECT{0, 0, 40, 40}, RECT{0, 0, 50, 50}, 256, h.param2);
        EXPECT_TRUE(Same(dst.blts.back().touched, RECT{0, 0, 0, 0})) << "mode " << h.mode;
    }
}

// The drawn area is the source rect moved by (2, 3), so a simple top-down pass would read rows it
// has already changed.
TEST_F(Effects, SourceIsItsOwnDestination)
{
    // A blit of a surface onto itself, at a point where the source rect and
    // the area drawn meet, draws what it draws from a separate copy of the
    // surface taken before (caught: bands, copies and rows that read pixels
    // an earlier part of the same call has already drawn).
    const struct {
        int mode;
        int param2;
    } blits[] = {{5, 700}, {6, 700}, {7, 700}, {8, 300}, {9, 600}, {10, 2}, {10, 3}, {11, 5}, {12, 9}, {13, 9}};
    const POINT at{3, 5};
    const RECT from{1, 2, 29, 22};
    FakeClock clock(999);
    std::mt19937 rng(59);
    for (int bpp : {16, 32}) {
        for (int kind : {0, 2}) {
            HookSurface original(36, 30, bpp, kind);
            Fill(original, rng);
            for (const auto& b : blits) {
                for (int64_t flags : kPaths) {
                    SetCpuFlagsOverride(flags);
                    // self is both source and destination. want is drawn from copy, which nothing
                    // writes to, and so shows what the blit gives when its source stays unchanged.
                    HookSurface self = original, want = original, copy = original;
                    DispatchBlt(b.mode, &self, &self, at, from, RECT{0, 0, 36, 30}, 180, b.param2);
                    DispatchBlt(b.mode, &want, &copy, at, from, RECT{0, 0, 36, 30}, 180, b.param2);
                    ASSERT_EQ(effect_ref::Difference(self, want), "")
                        << "mode " << b.mode << " param " << b.param2 << " bpp " << bpp << " kind " << kind << " flags "
                        << flags;
                    EXPECT_EQ(self.locks, self.unlocks);
                }
            }
        }
        // Kinds 15 to 17 with the old picture the destination itself at a
        // shifted region and the new one in place.
        HookSurface original(36, 30, bpp), newS(36, 30, bpp);
        Fill(original, rng);
        Fill(newS, rng);
        for (int kind : {15, 16, 17}) {
            for (int64_t flags : kPaths) {
                SetCpuFlagsOverride(flags);
                HookSurface self = original, want = original, copy = original;
                // The old region starts at (4, 1) and is drawn at (2, 3), so the pixels read and
                // written overlap with a shift.
                DispatchTransition(kind, &self, &self, &newS, POINT{2, 3}, POINT{4, 1}, POINT{2, 3}, SIZE{30, 20},
                    RECT{0, 0, 36, 30}, 600);
                DispatchTransition(kind, &want, &copy, &newS, POINT{2, 3}, POINT{4, 1}, POINT{2, 3}, SIZE{30, 20},
                    RECT{0, 0, 36, 30}, 600);
                ASSERT_EQ(effect_ref::Difference(self, want), "") << "kind " << kind << " old shifted";
                // The first transition has drawn on these surfaces, so they are reset before the
                // roles are swapped.
                self = original;
                want = original;
                copy = original;
                // Now the surface is the new picture, read at (2, 3), the very place it is drawn
                // to; the old picture is a separate surface.
                DispatchTransition(kind, &self, &newS, &self, POINT{2, 3}, POINT{4, 1}, POINT{2, 3}, SIZE{30, 20},
                    RECT{0, 0, 36, 30}, 600);
                DispatchTransition(kind, &want, &newS, &copy, POINT{2, 3}, POINT{4, 1}, POINT{2, 3}, SIZE{30, 20},
                    RECT{0, 0, 36, 30}, 600);
                ASSERT_EQ(effect_ref::Difference(self, want), "") << "kind " << kind << " new in place";
            }
        }
    }
}

// Compares the two row implementations with each other rather than with the reference, which makes
// it cheap enough to run each width and so each leftover after the vector steps.
TEST_F(Effects, VectorCodeMatchesScalar)
{
    // The SSE2 rows against the scalar ones, every width from 1 to 803, on
    // padded and tight pitches: the dither blits at opacity 255, the dither
    // transitions and the mosaic's colour runs (sizes 8 and 20).
    const std::function<void(TestSurface&, TestSurface&, TestSurface&, int)> ops[] = {
        [](TestSurface& d, TestSurface& s, TestSurface&, int w) {
            // The operations start at different columns, so that source and destination rows begin
            // at different offsets from a vector boundary.
            BltDitherA(&d, &s, POINT{1, 1}, RECT{0, 0, w, 3}, RECT{0, 0, 807, 4}, 255, 500);
        },
        [](TestSurface& d, TestSurface& s, TestSurface&, int w) {
            BltDitherB(&d, &s, POINT{2, 0}, RECT{1, 0, w + 1, 3}, RECT{0, 0, 807, 4}, 256, 300);
        },
        [](TestSurface& d, TestSurface& o, TestSurface& n, int w) {
            DispatchTransition(
                15, &d, &o, &n, POINT{1, 1}, POINT{0, 0}, POINT{1, 0}, SIZE{w, 3}, RECT{0, 0, 807, 4}, 500);
        },
        [](TestSurface& d, TestSurface& o, TestSurface& n, int w) {
            // The furthest reach of the six: 3 + 803 = 806 of the 807 columns, so the surface's
            // edge does not cut the width under test.
            DispatchTransition(
                16, &d, &o, &n, POINT{3, 0}, POINT{1, 0}, POINT{0, 1}, SIZE{w, 3}, RECT{0, 0, 807, 4}, 700);
        },
        [](TestSurface& d, TestSurface& s, TestSurface&, int w) {
            BltMosaic(&d, &s, POINT{1, 0}, RECT{0, 0, w, 3}, RECT{0, 0, 807, 4}, 255, 8);
        },
        [](TestSurface& d, TestSurface& s, TestSurface&, int w) {
            BltMosaic(&d, &s, POINT{2, 1}, RECT{1, 0, w + 1, 3}, RECT{0, 0, 807, 4}, 256, 20);
        },
    };
    std::mt19937 rng(60);
    for (int bpp : {15, 16, 24, 32}) {
        for (bool tight : {false, true}) {
            TestSurface src(805, 4, bpp, 0, false, tight), other(805, 4, bpp, 0, false, tight);
            TestSurface base(807, 4, bpp, 0, false, tight);
            pixel_ref::Randomise(src, rng);
            pixel_ref::Randomise(other, rng);
            pixel_ref::Randomise(base, rng);
            for (int w = 1; w <= 803; ++w) {
                for (size_t op = 0; op < std::size(ops); ++op) {
                    TestSurface scalar = base, vector = base;
                    SetCpuFlagsOverride(0);
                    ops[op](scalar, src, other, w);
                    // SSE2 is set without the MMX flag that kPaths adds, so the rows are what
                    // changes between the two runs.
                    SetCpuFlagsOverride(kCpuSse2);
                    ops[op](vector, src, other, w);
                    // Stops at the first mismatch; the message names the operation and the width,
                    // which is what is needed to find the failing step.
                    ASSERT_EQ(effect_ref::Difference(vector, scalar), "")
                        << "operation " << op << " bpp " << bpp << (tight ? " tight" : "") << " width " << w;
                }
            }
        }
    }
}
