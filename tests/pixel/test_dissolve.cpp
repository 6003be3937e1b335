/*
 * Checks the dissolve blits (modes 7 to 9) and the dissolve transitions (kinds 15 to 17) pixel by
 * pixel. The fixed patterns are spelled out as strings of cells. The formula tests start from
 * copies of one random destination, draw with effect_ref on one and the engine on the other, and
 * want no difference. Most runs repeat under both flag sets of kPaths, so scalar and vector code
 * answer to the same reference. The random kinds depend on the clock, so a FakeClock must hold the
 * seed the reference is given. Refused calls must draw nothing, release their locks and still
 * reach the surface's hook.
 */
#include "engine/pixel/BltClip.h"
#include "engine/pixel/BltEffects.h"
#include "engine/pixel/CBlendTables.h"
#include "engine/pixel/CBltFunctor.h"
#include "engine/pixel/CCpuInfo.h"
#include "engine/pixel/CTransitionFunctor.h"
#include "engine/pixel/DissolvePattern.h"
#include "engine/pixel/TransDissolve.h"
#include "engine/pixel/TransitionClip.h"
#include "tests/pixel/EffectReference.h"
#include "tests/pixel/PixelReference.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TestSurface.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

class Dissolve : public ::testing::Test {
protected:
    // The blend tables are built once, before the first test, because the blits at partial opacity
    // are compared with a reference and need them ready.
    static void SetUpTestSuite() { BuildBlendTables(); }
    // The tests leave the override at whatever flags their last loop set; putting it back to -1
    // keeps that from leaking into the next test.
    void TearDown() override { SetCpuFlagsOverride(-1); }
};

// The plain path with the scalar rows, and the MMX path with the vector rows.
constexpr int64_t kPaths[] = {0, kCpuMmx | kCpuSse | kCpuSse2};

// A surface that also records the transitions it is told about.
class TransSurface : public TestSurface {
public:
    using TestSurface::TestSurface;
    std::vector<RECT> transitions;
    // Does not pass the call on to TestSurface. A transition is therefore recorded here alone and
    // touched stays empty, which the refusal test uses to show that transitions are not reported
    // as blits as well.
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

// Which of the 4 x 4 pixels of a region show the source (new picture): rows
// of 'X' (shown) and '.', separated by '/'.
std::string ShownPixels(TestSurface& s, int w, int h)
{
    // Looks at the first byte of each pixel only. That is enough because the tests using it draw
    // white, 0xFF in each byte, onto a surface that is still zero, so a nonzero byte means drawn
    // at any depth.
    std::string out;
    for (int y = 0; y < h; ++y) {
        if (y)
            out += '/';
        for (int x = 0; x < w; ++x)
            out += s.Pixel(x, y)[0] ? 'X' : '.';
    }
    return out;
}

void FillWhite(TestSurface& s)
{
    // Writes the visible width of each row, w * Bytes(), and leaves any padding up to the pitch
    // alone.
    int32_t w = 0, h = 0;
    s.GetSize(w, h);
    for (int y = 0; y < h; ++y)
        std::memset(s.Pixel(0, y), 0xFF, static_cast<size_t>(w) * s.Bytes());
}

// The pattern at progress: mode 7 or 8 of a white 4 x 4 source onto black, or
// kind 15 or 16 from a black to a white picture.
std::string PatternAt(int code, int progress)
{
    // The destination starts out zero and the old picture is zero too, so for a transition a '.'
    // stands for the old picture and for a blit it stands for an untouched pixel.
    TransSurface dst(4, 4, 32);
    TestSurface white(4, 4, 32), black(4, 4, 32);
    FillWhite(white);
    // Codes 7 and 8 are blit modes, where progress is the last parameter after the opacity (256,
    // full). The other codes go to the transition dispatcher, which takes an old and a new picture
    // and no opacity.
    if (code == 7 || code == 8)
        DispatchBlt(code, &dst, &white, POINT{0, 0}, RECT{0, 0, 4, 4}, RECT{0, 0, 4, 4}, 256, progress);
    else
        DispatchTransition(
            code, &dst, &black, &white, POINT{0, 0}, POINT{0, 0}, POINT{0, 0}, SIZE{4, 4}, RECT{0, 0, 4, 4}, progress);
    return ShownPixels(dst, 4, 4);
}

} // namespace

// Pins the progress value at which each cell of the 4 x 4 patterns switches. Levels are tested on
// both sides of a step, such as 63 and 64 or 959 and 960, so a threshold that is off by one is
// caught.
TEST_F(Dissolve, CellsByProgress)
{
    // Table A: nothing below 64, then two cells more at each of 64, 192, ...,
    // 960; 1023 acts as 1024.
    const struct {
        int progress;
        const char* cells;
    } levelsA[] = {
        {-10, "..../..../..../...."},
        {63, "..../..../..../...."},
        {64, "..X./..../X.../...."},
        {191, "..X./..../X.../...."},
        {192, "X.X./..../X.X./...."},
        {320, "X.X./...X/X.X./.X.."},
        {448, "X.X./.X.X/X.X./.X.X"},
        {500, "X.X./.X.X/X.X./.X.X"},
        {576, "XXX./.X.X/X.XX/.X.X"},
        {704, "XXXX/.X.X/XXXX/.X.X"},
        {832, "XXXX/XX.X/XXXX/.XXX"},
        {959, "XXXX/XX.X/XXXX/.XXX"},
        {960, "XXXX/XXXX/XXXX/XXXX"},
        {1023, "XXXX/XXXX/XXXX/XXXX"},
    };
    // Table B: the spiral from the top-left corner, one cell more every 64
    // from 32 on, the last at 992.
    const POINT spiral[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {3, 3}, {2, 3}, {1, 3}, {0, 3}, {0, 2},
        {0, 1}, {1, 1}, {2, 1}, {2, 2}, {1, 2}};
    for (int64_t flags : kPaths) {
        SetCpuFlagsOverride(flags);
        // A mode and the transition kind that shares its pattern (7 with 15, 8 with 16) must give
        // the same cells, so one table of expected strings serves both.
        for (int code : {7, 15}) {
            for (const auto& level : levelsA)
                EXPECT_EQ(PatternAt(code, level.progress), level.cells)
                    << "code " << code << " progress " << level.progress << " flags " << flags;
        }
        for (int code : {8, 16}) {
            // Grows along with the spiral: each turn of the loop first checks that nothing has
            // changed one step before the threshold, then adds one cell and checks the threshold
            // itself.
            std::string cells = "..../..../..../....";
            EXPECT_EQ(PatternAt(code, 31), cells) << code;
            for (int k = 0; k < static_cast<int>(std::size(spiral)); ++k) {
                // For k = 5 the cell is (3, 2) and the threshold 32 + 64 * 5 = 352: at 351 five
                // cells show, at 352 six.
                const int from = 32 + 64 * k;
                EXPECT_EQ(PatternAt(code, from - 1), cells) << "code " << code << " progress " << from - 1;
                // A row takes five characters, four cells and the '/', hence y * 5 + x. Cell (3,
                // 2) is character 13.
                cells[spiral[k].y * 5 + spiral[k].x] = 'X';
                EXPECT_EQ(PatternAt(code, from), cells) << "code " << code << " progress " << from;
            }
            EXPECT_EQ(PatternAt(code, 1023), cells) << code;
        }
        // Kind 16 at 500: the spiral's cells 64 to 512 show the new picture.
        EXPECT_EQ(PatternAt(16, 500), "XXXX/...X/...X/..XX");
    }
}

// The column index runs on from one row to the next instead of restarting. At width 5 row 1 begins
// at index 5, which is 1 modulo 4: pattern row ".X.X" read from there gives "X.X.X". With the
// point at x = -1 row 0 begins at index 1 and row 1 at 6, which is 2 modulo 4.
TEST_F(Dissolve, PatternRunsOnAndKeepsItsPhase)
{
    // A clipped width of 5: each row starts one column index further on
    // (caught: an index reset at every row). A point left of the clip: the
    // first drawn column has index 1, not 0.
    const struct {
        const char* name;
        int code;
        int progress;
        POINT at;
        RECT clip;
        const char* cells; // columns 0..4 of rows 0..3
    } cases[] = {
        {"mode 7 width 5", 7, 500, {0, 0}, {0, 0, 5, 4}, "X.X.X/X.X.X/X.X.X/X.X.X"},
        {"mode 8 width 5", 8, 500, {0, 0}, {0, 0, 5, 4}, "XXXXX/..X../.X.../X..XX"},
        {"kind 16 width 5", 16, 500, {0, 0}, {0, 0, 5, 4}, "XXXXX/..X../.X.../X..XX"},
        {"mode 8 left of the clip", 8, 500, {-1, 0}, {0, 0, 5, 4}, "XXXXX/.X.../X...X/..XX."},
        {"kind 15 left of the clip", 15, 500, {-1, 0}, {0, 0, 5, 4}, ".X.X./.X.X./.X.X./.X.X."},
    };
    for (int64_t flags : kPaths) {
        SetCpuFlagsOverride(flags);
        for (const auto& c : cases) {
            TransSurface dst(5, 4, 24);
            // Nine columns wide, so that even from x = -1 the picture reaches past the clip and it
            // is the clip that sets the drawn width of 5.
            TestSurface white(9, 4, 24), black(9, 4, 24);
            FillWhite(white);
            if (c.code < 15)
                DispatchBlt(c.code, &dst, &white, c.at, RECT{0, 0, 9, 4}, c.clip, 255, c.progress);
            else
                DispatchTransition(
                    c.code, &dst, &black, &white, c.at, POINT{0, 0}, POINT{0, 0}, SIZE{9, 4}, c.clip, c.progress);
            EXPECT_EQ(ShownPixels(dst, 5, 4), c.cells) << c.name << " flags " << flags;
        }
    }
}

// Compares BltDitherA and BltDitherB with the reference over depths, pitches, clip cases,
// opacities and progress values. The functions are called directly, without the dispatcher.
TEST_F(Dissolve, DitherMatchesFormula)
{
    // The clips cut on different sides. For "left of the clip" the point is at -3 and the clip
    // starts at 4, so seven source columns are dropped and the pattern starts in mid-cycle; "above
    // the clip" drops three rows the same way.
    const struct {
        const char* name;
        POINT at;
        RECT src;
        RECT clip;
    } cases[] = {
        {"inside", {2, 1}, {1, 0, 18, 7}, {0, 0, 23, 9}},
        {"left of the clip", {-3, 2}, {0, 0, 17, 6}, {4, 0, 23, 9}},
        {"clipped width 5", {1, 0}, {0, 0, 12, 6}, {1, 0, 6, 9}},
        {"above the clip", {5, -2}, {0, 0, 10, 20}, {0, 1, 23, 7}},
        {"past the destination", {15, 4}, {0, 0, 21, 8}, {0, 0, 23, 9}},
        {"past the source", {1, 1}, {-2, -1, 25, 5}, {0, 0, 23, 9}},
        {"wholly outside", {30, 0}, {0, 0, 5, 5}, {0, 0, 23, 9}},
    };
    // Holds both ends of the range and their neighbours, since 0, 255 and 256 are the values where
    // a blend is most likely to be treated as nothing or as a plain copy.
    const int opacities[] = {0, 1, 128, 254, 255, 256};
    const int progresses[] = {-5, 0, 64, 500, 1000, 1023};
    std::mt19937 rng(41);
    for (int bpp : {15, 16, 24, 32}) {
        for (bool tight : {false, true}) {
            TestSurface src(21, 8, bpp, 0, false, tight), base(23, 9, bpp, 0, false, tight);
            pixel_ref::Randomise(src, rng);
            pixel_ref::Randomise(base, rng);
            // Some source pixels equal to the destination's: they are never rewritten.
            std::memcpy(src.Pixel(3, 2), base.Pixel(4, 3), 5 * src.Bytes());
            // In the "inside" case source pixel (3, 2) lands on (2 + 3 - 1, 1 + 2 - 0) = (4, 3),
            // so the five pixels copied above lie exactly over their equals.
            for (const auto& c : cases) {
                for (int code : {7, 8}) {
                    const effect_ref::Pattern& pattern = code == 7 ? effect_ref::kPatternA : effect_ref::kPatternB;
                    for (int a : opacities) {
                        for (int progress : progresses) {
                            // Computed once for both flag sets, from the same base the engine's
                            // copy starts from; pixels the pattern skips must keep the base's
                            // random value.
                            TestSurface want = base;
                            effect_ref::Dither(want, src, c.at, c.src, c.clip, a, progress, pattern);
                            for (int64_t flags : kPaths) {
                                SetCpuFlagsOverride(flags);
                                TestSurface got = base;
                                (code == 7 ? BltDitherA : BltDitherB)(&got, &src, c.at, c.src, c.clip, a, progress);
                                ASSERT_EQ(effect_ref::Difference(got, want), "")
                                    << c.name << " mode " << code << " bpp " << bpp << (tight ? " tight" : "")
                                    << " opacity " << a << " progress " << progress << " flags " << flags;
                                // Also checked for the case that lies wholly outside, where an
                                // early return must not leave a surface locked.
                                ASSERT_EQ(got.locks, got.unlocks);
                            }
                        }
                    }
                }
            }
        }
    }
}

// The same comparison for the two-picture form, in which a cell takes either the new or the old
// pixel and there is no opacity.
TEST_F(Dissolve, TransitionDitherMatchesFormula)
{
    const struct {
        const char* name;
        // Points in the destination, the old and the new picture. They differ within a case, so
        // using one picture's offset for another shows up as a difference.
        POINT d, o, n;
        SIZE size;
        RECT clip;
    } cases[] = {
        {"inside", {2, 1}, {1, 0}, {3, 2}, {17, 6}, {0, 0, 23, 9}},
        {"left of the clip", {-3, 2}, {0, 0}, {1, 1}, {17, 6}, {4, 0, 23, 9}},
        {"old point negative", {4, 0}, {-3, 0}, {0, 1}, {12, 7}, {0, 0, 23, 9}},
        {"new picture's edge", {0, 3}, {0, 0}, {10, 2}, {19, 9}, {0, 0, 23, 9}},
        {"clip above and right", {1, -1}, {0, 0}, {0, 0}, {21, 8}, {0, 2, 13, 9}},
        {"wholly right of the clip", {15, 0}, {0, 0}, {0, 0}, {5, 5}, {0, 0, 10, 9}},
    };
    std::mt19937 rng(42);
    for (int bpp : {15, 16, 24, 32}) {
        for (bool tight : {false, true}) {
            // The two pictures differ in size, 21 x 8 and 20 x 9. In "new picture's edge" the new
            // point (10, 2) leaves 10 columns and 7 rows of the 19 x 9 asked for.
            TestSurface oldS(21, 8, bpp, 0, false, tight), newS(20, 9, bpp, 0, false, tight);
            TestSurface base(23, 9, bpp, 0, false, tight);
            pixel_ref::Randomise(oldS, rng);
            pixel_ref::Randomise(newS, rng);
            pixel_ref::Randomise(base, rng);
            for (const auto& c : cases) {
                for (int kind : {15, 16}) {
                    // 959 and 960 straddle the last step of table A, and 992 is the last step of
                    // table B.
                    for (int progress : {-1, 0, 100, 500, 959, 960, 992, 1023}) {
                        TestSurface want = base;
                        effect_ref::TransDither(want, oldS, newS, c.d, c.o, c.n, c.size, c.clip, progress,
                            kind == 15 ? effect_ref::kPatternA : effect_ref::kPatternB);
                        for (int64_t flags : kPaths) {
                            SetCpuFlagsOverride(flags);
                            TestSurface got = base;
                            (kind == 15 ? TransDitherA : TransDitherB)(
                                &got, &oldS, &newS, c.d, c.o, c.n, c.size, c.clip, progress);
                            ASSERT_EQ(effect_ref::Difference(got, want), "")
                                << c.name << " kind " << kind << " bpp " << bpp << (tight ? " tight" : "")
                                << " progress " << progress << " flags " << flags;
                        }
                    }
                }
            }
        }
    }
}

// The blocks are 2 x 2 pixels, each with a number drawn from a generator seeded by the clock. With
// the clock fixed, the reference can replay the same sequence, so the order in which blocks draw
// their numbers is tested too.
TEST_F(Dissolve, RandomMatchesFormulaAtAFixedClock)
{
    // Areas: a 3 x 3 one (four blocks, the last the corner), odd and even
    // sizes, a clipped one.
    const struct {
        const char* name;
        POINT at;
        RECT src;
        RECT clip;
    } cases[] = {
        {"3 x 3", {1, 1}, {2, 2, 5, 5}, {0, 0, 23, 9}},
        {"odd width", {0, 0}, {0, 0, 21, 8}, {0, 0, 23, 9}},
        {"odd height", {2, 1}, {0, 1, 14, 8}, {0, 0, 23, 9}},
        {"clipped", {-3, -2}, {0, 0, 21, 8}, {1, 0, 20, 5}},
    };
    FakeClock clock(123456);
    std::mt19937 rng(43);
    for (int bpp : {15, 16, 24, 32}) {
        TestSurface src(21, 8, bpp), base(23, 9, bpp);
        TestSurface keyed(21, 8, bpp, 1), alpha(21, 8, bpp, 2);
        for (TestSurface* s : {&src, &base, &keyed, &alpha})
            pixel_ref::Randomise(*s, rng);
        for (const auto& c : cases) {
            for (uint32_t seed : {123456u, 7u}) {
                // Must come before the engine calls below, which read the clock, while the
                // reference gets the seed as an argument.
                clock.Set(seed);
                for (int progress : {0, 300, 1023}) {
                    for (int a : {0, 128, 256}) {
                        TestSurface want = base;
                        effect_ref::RandomDissolve(want, src, c.at, c.src, c.clip, a, progress, seed);
                        for (int64_t flags : kPaths) {
                            SetCpuFlagsOverride(flags);
                            TestSurface got = base;
                            BltRandomDissolve(&got, &src, c.at, c.src, c.clip, a, progress);
                            ASSERT_EQ(effect_ref::Difference(got, want), "")
                                << c.name << " bpp " << bpp << " seed " << seed << " progress " << progress
                                << " opacity " << a << " flags " << flags;
                        }
                    }
                    // Kind 17, from the source to a keyed or alpha new picture,
                    // which is copied as stored.
                    const POINT o{0, 0};
                    const SIZE size{c.src.right - c.src.left, c.src.bottom - c.src.top};
                    // Runs under the flags the loop above set last, the vector set. A keyed or
                    // alpha surface is accepted here as the new picture, though as a blit source
                    // it is refused.
                    for (TestSurface* newS : {&keyed, &alpha}) {
                        TestSurface want = base;
                        effect_ref::TransRandom(want, src, *newS, c.at, o, POINT{1, 0}, size, c.clip, progress, seed);
                        TestSurface got = base;
                        TransRandomDissolve(&got, &src, newS, c.at, o, POINT{1, 0}, size, c.clip, progress);
                        ASSERT_EQ(effect_ref::Difference(got, want), "")
                            << c.name << " kind 17 bpp " << bpp << " seed " << seed << " progress " << progress;
                    }
                }
            }
        }
    }
}

// Covers the lower end of the range: at progress 0 a block whose number is 0 is already drawn, so
// the result need not be blank.
TEST_F(Dissolve, RandomAtProgressZeroShowsTheBlocksThatDrewZero)
{
    // About one block in 1024 draws 0: a 64 x 64 area has 1024 blocks. The
    // first clock value from 1 on at which one of them does.
    FakeClock clock;
    uint32_t seed = 0;
    int zeros = 0;
    // Ends at the first seed with a zero. Earlier seeds added nothing to the count, so zeros
    // belongs to that seed alone.
    for (uint32_t s = 1; s < 50 && zeros == 0; ++s) {
        effect_ref::RandomBlocks(64, 64, s, [&](int, int, int, int, int number) { zeros += number == 0; });
        seed = s;
    }
    // Without such a block the comparison below would hold for a routine that draws nothing, so
    // the test stops here instead.
    ASSERT_GT(zeros, 0);
    clock.Set(seed);
    TestSurface src(64, 64, 16), dst(64, 64, 16);
    FillWhite(src);
    BltRandomDissolve(&dst, &src, POINT{0, 0}, RECT{0, 0, 64, 64}, RECT{0, 0, 64, 64}, 256, 0);
    int shown = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            shown += dst.Pixel(x, y)[0] != 0;
    // Both sides of the area are even, so no block is cut and each counts for four pixels.
    EXPECT_EQ(shown, zeros * 4);
}

// A call that can't be drawn leaves the destination alone and balances its locks, yet the
// dispatcher reports the rect it would have covered, once.
TEST_F(Dissolve, RefusalsDrawNothingAndTheDispatcherStillTells)
{
    const struct {
        const char* name;
        int srcKind;
        int srcBpp;
        int dstBpp;
        bool failDest;
        bool failSrc;
    } cases[] = {
        {"colour-keyed source", 1, 32, 32, false, false},
        {"alpha source", 2, 32, 32, false, false},
        {"15 bits onto 16", 15, 15, 16, false, false},
        {"24 bits onto 32", 0, 24, 32, false, false},
        {"destination lock fails", 0, 32, 32, true, false},
        {"source lock fails", 0, 32, 32, false, true},
    };
    for (const auto& c : cases) {
        // A kind of 15 in the table marks a plain surface of that depth, so TestSurface is given 0
        // for it.
        const int kind = c.srcKind == 15 ? 0 : c.srcKind;
        for (int mode : {7, 8, 9}) {
            TransSurface dst(6, 5, c.dstBpp);
            TestSurface src(6, 5, c.srcBpp, kind);
            FillWhite(src);
            dst.failLock = c.failDest;
            src.failLock = c.failSrc;
            // A white source at full opacity and progress 1024 would show at once if the call were
            // not refused. Pixel (2, 1), checked below, lies inside the target rect.
            DispatchBlt(mode, &dst, &src, POINT{1, 0}, RECT{0, 0, 6, 5}, RECT{0, 0, 6, 5}, 256, 1024);
            const std::string name = std::string(c.name) + " mode " + std::to_string(mode);
            EXPECT_EQ(dst.Pixel(2, 1)[0], 0) << name;
            // When the second lock fails the first has already been taken, and it has to be given
            // back.
            EXPECT_EQ(dst.locks, dst.unlocks) << name;
            EXPECT_EQ(src.locks, src.unlocks) << name;
            ASSERT_EQ(dst.touched.size(), 1u) << name;
            // Six columns from x = 1 would end at 7; the clip cuts them to 6.
            EXPECT_TRUE(Same(dst.touched[0], RECT{1, 0, 6, 5})) << name;
        }
        // The same as the old picture of kinds 15 to 17 (a keyed or alpha old
        // picture, a depth that differs from the destination's).
        for (int transition : {15, 16, 17}) {
            TransSurface dst(6, 5, c.dstBpp);
            // The new picture has the destination's depth and is plain, so the refusal can only
            // come from the old picture or the destination.
            TestSurface oldS(6, 5, c.srcBpp, kind), newS(6, 5, c.dstBpp);
            FillWhite(newS);
            dst.failLock = c.failDest;
            oldS.failLock = c.failSrc;
            DispatchTransition(transition, &dst, &oldS, &newS, POINT{1, 0}, POINT{0, 0}, POINT{0, 0}, SIZE{6, 5},
                RECT{0, 0, 6, 5}, 1024);
            const std::string name = std::string(c.name) + " kind " + std::to_string(transition);
            EXPECT_EQ(dst.Pixel(2, 1)[0], 0) << name;
            EXPECT_EQ(dst.locks, dst.unlocks) << name;
            EXPECT_EQ(oldS.locks, oldS.unlocks) << name;
            EXPECT_EQ(newS.locks, newS.unlocks) << name;
            ASSERT_EQ(dst.transitions.size(), 1u) << name;
            EXPECT_TRUE(Same(dst.transitions[0], RECT{1, 0, 6, 5})) << name;
            EXPECT_TRUE(dst.touched.empty()) << name;
        }
    }
    // A failed new-picture lock: the two taken are released.
    TransSurface dst(4, 4, 16);
    TestSurface oldS(4, 4, 16), newS(4, 4, 16);
    newS.failLock = true;
    for (int transition : {15, 16, 17})
        DispatchTransition(
            transition, &dst, &oldS, &newS, POINT{0, 0}, POINT{0, 0}, POINT{0, 0}, SIZE{4, 4}, RECT{0, 0, 4, 4}, 1024);
    EXPECT_EQ(dst.locks, dst.unlocks);
    EXPECT_EQ(oldS.locks, oldS.unlocks);
    // One surface serves the three kinds, so its log holds one report for each, although none of
    // them could draw.
    EXPECT_EQ(dst.transitions.size(), 3u);
}
