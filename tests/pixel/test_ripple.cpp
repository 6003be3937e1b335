/*
 * Checks the ripple blit against a slow reference that recomputes every pixel from formulas.
 * RefDistance and RefProfile give the ring distance and the wave height, and RefRipple combines
 * them to pick the source pixel for each destination pixel. The tests run the same request through
 * RippleBlit or BltRipple and compare with SameSurface, which also checks the canaries. Both
 * surfaces must start with equal contents, because pixels whose sample falls outside the source
 * are left as they were. The BltRipple tests further check the clipping, the fallback at phase 0
 * or below and the rectangles the destination records in touched.
 */
#include "engine/pixel/BltRipple.h"
#include "engine/pixel/CBlendTables.h"
#include "engine/pixel/CBltFunctor.h"
#include "engine/pixel/CCpuInfo.h"
#include "engine/system/CSinTable.h"
#include "tests/pixel/PixelReference.h"
#include "tests/support/RectCompare.h"
#include "tests/support/TestSurface.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

class Ripple : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildBlendTables(); }
    // BltRippleFallsBackAndReports sets the override to 0. Resetting it here keeps that from
    // carrying into later tests, even when an ASSERT leaves the test early.
    void TearDown() override { SetCpuFlagsOverride(-1); }
};

uint32_t Get32(const uint8_t* p)
{
    // The top byte is widened to unsigned first, since a byte of 0x80 or more shifted by 24 would
    // not fit a signed int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void Put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

int Isqrt(int n)
{
    int r = static_cast<int>(std::sqrt(static_cast<double>(n)));
    // The floating-point root is only a first guess. The two loops settle it on the largest r with
    // r * r <= n, so 2 gives 1 and 619922 gives 787.
    while (r * r > n)
        --r;
    while ((r + 1) * (r + 1) <= n)
        ++r;
    return r;
}

// The distance of a block offset, or -1 past the table (|dy| > 599 or
// |dx| >> 1 > 511).
int RefDistance(int dx, int dy)
{
    // Halving dx makes the rings twice as wide as they are high: 100 pixels sideways counts as 50,
    // 100 pixels down as 100. The absolute value comes before the shift so that both sides match;
    // -3 gives 1, whereas shifting -3 directly would give -2.
    const int column = std::abs(dx) >> 1, row = std::abs(dy);
    if (row > 599 || column > 511)
        return -1;
    return Isqrt(row * row + column * column);
}

// Builds the wave height for each distance, walking inwards from the radius. The amplitude factor
// drops by one every 16 steps, from 6 to 0 at step 96, so the ring is at most 95 distances deep
// and everything further in stays still.
std::vector<int> RefProfile(int radius, int n)
{
    std::vector<int> profile(std::max(n, 0), 0);
    int i = 0;
    for (int d = radius; d >= 0; --d) {
        // Distances outside the profile are skipped without advancing i, so the wave starts at the
        // outermost entry that exists. With n = 120 and radius 1000, step 0 falls on d = 119, not
        // on 1000.
        if (d >= n)
            continue;
        profile[d] = std::max(0, 6 - (i >> 4)) * CSinTable::Get(16 * i);
        ++i;
    }
    return profile;
}

// The ripple written from its formulas, one pixel at a time, into want.
void RefRipple(TestSurface& want, TestSurface& src, POINT pt, RECT r, POINT centre, int radius)
{
    if (want.Bytes() != src.Bytes())
        return;
    int dw, dh, sw, sh;
    want.GetSize(dw, dh);
    src.GetSize(sw, sh);
    const int w = r.right - r.left, h = r.bottom - r.top;
    // The profile length follows the destination width unless that is smaller than the block
    // height. A 40 by 90 destination with a 90-high block gets 90 entries.
    const int n = dw < h ? dh : dw;
    const std::vector<int> profile = RefProfile(radius, n);
    // The centre is an offset from the middle of the whole source surface, but the result is
    // counted from the block's own corner. For the "inner block" case u is -3 + 50 = 47, although
    // the block is 80 wide.
    const int u = centre.x + sw / 2, v = centre.y + sh / 2;
    for (int py = 0; py < h; ++py) {
        for (int px = 0; px < w; ++px) {
            int dx = px - u, dy = py - v;
            const int distance = RefDistance(dx, dy);
            // Distance 0 would divide by zero, and -1 or anything past the profile has no entry.
            // Such pixels are still copied, just without displacement.
            if (distance > 0 && distance < n && profile[distance] != 0) {
                const int b = profile[distance];
                // The order of the operations matters for exact equality: the division truncates
                // towards zero, while the shift rounds down. A small negative quotient therefore
                // still moves the sample by -1, where a small positive one moves it by 0.
                dx += (dx * b / distance) >> 16;
                dy += (dy * b / distance) >> 16;
            }
            const int x = r.left + u + dx, y = r.top + v + dy;
            const int tx = pt.x + px, ty = pt.y + py;
            if (x < 0 || x >= sw || y < 0 || y >= sh || tx < 0 || tx >= dw || ty < 0 || ty >= dh)
                continue;
            std::memcpy(want.Pixel(tx, ty), src.Pixel(x, y), want.Bytes());
        }
    }
}

::testing::AssertionResult SameSurface(TestSurface& got, TestSurface& want)
{
    int w, h;
    got.GetSize(w, h);
    int diffs = 0;
    std::string first;
    // Only the visible bytes of each row are compared, using the size of got, so want must be at
    // least as large. The count is of bytes, not pixels.
    for (int y = 0; y < h; ++y)
        for (int i = 0; i < w * got.Bytes(); ++i)
            if (got.Pixel(0, y)[i] != want.Pixel(0, y)[i] && diffs++ == 0)
                first = "pixel (" + std::to_string(i / got.Bytes()) + ", " + std::to_string(y) + ")";
    if (!got.CanariesIntact())
        return ::testing::AssertionFailure() << "canary overwritten";
    if (diffs)
        return ::testing::AssertionFailure() << diffs << " bytes differ, first at " << first;
    return ::testing::AssertionSuccess();
}

// A 32-bit surface whose pixel (x, y) holds 1 + x | y << 16.
void Numbered(TestSurface& s)
{
    int w, h;
    s.GetSize(w, h);
    // Each pixel gets its own value, so any displaced sample shows up as a difference. Adding 1 to
    // x keeps pixel (0, 0) from being zero.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            Put32(s.Pixel(x, y), static_cast<uint32_t>((x + 1) | (y << 16)));
}

} // namespace

TEST_F(Ripple, Distances)
{
    // The column is passed already halved, which is why 100 pixels to the right appears as 50.
    const struct {
        int row, column, want;
    } cases[] = {
        {0, 50, 50},   // 100 pixels right of the centre on its row
        {100, 0, 100}, // 100 pixels below it
        {0, 0, 0},
        {3, 4, 5},
        {1, 1, 1},
        {599, 511, 787},
        {600, 0, -1},
        {0, 512, -1},
        {-1, 0, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RippleDistance(c.row, c.column), c.want) << c.row << ", " << c.column;
}

TEST_F(Ripple, RadiusZeroCopiesThePicture)
{
    std::mt19937 rng(3);
    for (int bpp : {15, 16, 24, 32}) {
        TestSurface src(40, 30, bpp, 0, false, true), dst(40, 30, bpp);
        pixel_ref::Randomise(src, rng);
        // With radius 0 the profile has only entry 0, and distance 0 is never displaced, so the
        // result must be a straight copy.
        RippleBlit(&dst, &src, POINT{0, 0}, RECT{0, 0, 40, 30}, POINT{0, 0}, 0);
        for (int y = 0; y < 30; ++y)
            ASSERT_EQ(std::memcmp(dst.Pixel(0, y), src.Pixel(0, y), 40 * src.Bytes()), 0) << bpp;
        EXPECT_TRUE(dst.CanariesIntact());
    }
}

// Radius 200 displaces only distances 105 to 199, and not those where the
// wave crosses zero.
TEST_F(Ripple, Radius200Band)
{
    TestSurface src(840, 440, 32), dst(840, 440, 32);
    Numbered(src);
    RippleBlit(&dst, &src, POINT{0, 0}, RECT{0, 0, 840, 440}, POINT{0, 0}, 200);
    std::set<int> displaced;
    for (int y = 0; y < 440; ++y)
        for (int x = 0; x < 840; ++x)
            if (Get32(dst.Pixel(x, y)) != Get32(src.Pixel(x, y)))
                displaced.insert(RefDistance(x - 420, y - 220));
    // Step i belongs to distance 200 - i. Steps 1 to 95 give 199 down to 105, and the sine is zero
    // at every 16th step, which removes 184, 168, 152, 136 and 120.
    std::set<int> band;
    for (int d = 105; d <= 199; ++d)
        if (d != 184 && d != 168 && d != 152 && d != 136 && d != 120)
            band.insert(d);
    EXPECT_EQ(displaced, band);
}

TEST_F(Ripple, WorkerMatchesTheFormula)
{
    const struct {
        const char* name;
        int sw, sh, dw, dh;
        POINT pt;
        RECT src;
        POINT centre;
    } geometry[] = {
        {"centred", 120, 90, 120, 90, {0, 0}, {0, 0, 120, 90}, {0, 0}},
        {"centre lower", 120, 90, 120, 90, {0, 0}, {0, 0, 120, 90}, {0, 20}},
        {"inner block", 100, 80, 110, 90, {7, 5}, {10, 6, 90, 70}, {-3, 4}},
        {"off-centre rings", 90, 70, 90, 70, {0, 0}, {0, 0, 90, 70}, {-60, 50}},
        {"narrow destination", 40, 90, 40, 90, {0, 0}, {0, 0, 40, 90}, {0, 0}},
        {"distances past the profile", 40, 30, 40, 30, {0, 0}, {0, 0, 40, 30}, {-30, 40}},
        {"block past the tables", 1300, 700, 1300, 700, {0, 0}, {0, 0, 1300, 700}, {500, -300}},
    };
    // The radii lie both inside and beyond the profile lengths. In the 1300 by 700 case, radius
    // 1000 puts the wave at distances 905 to 999, beyond the largest table distance of 787, so
    // that block is copied undisplaced.
    const int radii[] = {1, 17, 60, 200, 400, 1000};
    std::mt19937 rng(5141);
    for (int bpp : {15, 16, 24, 32}) {
        for (const auto& g : geometry) {
            TestSurface src(g.sw, g.sh, bpp, 0, false, true);
            pixel_ref::Randomise(src, rng);
            for (int radius : radii) {
                if (g.sw > 200 && radius != 400 && radius != 1000)
                    continue;
                const std::string name =
                    "bpp " + std::to_string(bpp) + " radius " + std::to_string(radius) + " " + g.name;
                TestSurface dst(g.dw, g.dh, bpp);
                pixel_ref::Randomise(dst, rng);
                // Copied before the blit, so both results start from the same random background
                // and wrongly written pixels show too.
                TestSurface want = dst;
                RefRipple(want, src, g.pt, g.src, g.centre, radius);
                RippleBlit(&dst, &src, g.pt, g.src, g.centre, radius);
                ASSERT_TRUE(SameSurface(dst, want)) << name;
                EXPECT_EQ(dst.locks, dst.unlocks) << name;
            }
        }
    }
}

// Rings centred at the block's left edge send samples left of the source,
// and those pixels keep what they held.
TEST_F(Ripple, SampleOutsideTheSourceLeavesThePixel)
{
    TestSurface src(200, 100, 32), dst(200, 100, 32);
    Numbered(src);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            Put32(dst.Pixel(x, y), 0xDEADBEEF);
    // The centre lands on u = -100 + 100 = 0. Close to it, an inward pull longer than the pixel's
    // own offset gives a negative source x.
    RippleBlit(&dst, &src, POINT{0, 0}, RECT{0, 0, 200, 100}, POINT{-100, 0}, 60);
    int left = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            left += Get32(dst.Pixel(x, y)) == 0xDEADBEEF;
    // Proves that the case really occurs. No source pixel can equal the fill value, because its
    // low half is far above the largest x + 1 of 200.
    EXPECT_GT(left, 0);
    TestSurface want(200, 100, 32);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            Put32(want.Pixel(x, y), 0xDEADBEEF);
    RefRipple(want, src, POINT{0, 0}, RECT{0, 0, 200, 100}, POINT{-100, 0}, 60);
    EXPECT_TRUE(SameSurface(dst, want));
}

TEST_F(Ripple, BltRippleFallsBackAndReports)
{
    SetCpuFlagsOverride(0);
    std::mt19937 rng(2104);
    TestSurface src(60, 40, 16, 0, false, true);
    pixel_ref::Randomise(src, rng);
    const POINT centre{0, 0}, pt{-5, 3};
    const RECT sr{0, 0, 60, 40}, clip{0, 0, 50, 40};

    // Phase 0 or below: the plain blit at the opacity, told twice.
    for (int phase : {0, -7}) {
        TestSurface dst(50, 40, 16), plain(50, 40, 16);
        pixel_ref::Randomise(dst, rng);
        plain = dst;
        BltRipple(&dst, &src, centre, pt, sr, clip, 128, phase);
        BltNormal(&plain, &src, pt, sr, clip, 128, 0);
        EXPECT_TRUE(SameSurface(dst, plain)) << phase;
        ASSERT_EQ(dst.touched.size(), 2u) << phase;
        EXPECT_EQ(dst.touched[0], (RECT{0, 3, 50, 40}));
        EXPECT_EQ(dst.touched[1], (RECT{0, 3, 50, 40}));
    }

    // Phase 1 ripples the clipped block whatever the opacity, told once.
    TestSurface dst(50, 40, 16);
    pixel_ref::Randomise(dst, rng);
    TestSurface want = dst, before = dst;
    BltRipple(&dst, &src, centre, pt, sr, clip, 0, 1);
    // The 60 by 40 block placed at (-5, 3) loses 5 columns on the left, 5 on the right and 3 rows
    // at the bottom, leaving source 5..55 by 0..37 drawn at (0, 3). The phase serves as the
    // radius.
    RefRipple(want, src, POINT{0, 3}, RECT{5, 0, 55, 37}, centre, 1);
    EXPECT_TRUE(SameSurface(dst, want));
    // Opacity 0 was passed, so a blit that honoured it could leave the destination unchanged and
    // must not pass unnoticed.
    EXPECT_FALSE(SameSurface(dst, before));
    ASSERT_EQ(dst.touched.size(), 1u);
    EXPECT_EQ(dst.touched[0], (RECT{0, 3, 50, 40}));
}

TEST_F(Ripple, InvalidAndEmptyRequests)
{
    TestSurface src(20, 20, 32, 0, false, true);
    Numbered(src);
    // Empty, inverted or negative rectangles end the call with no report. Valid rectangles that do
    // not overlap after clipping still give one report, with an all-zero rect.
    const struct {
        const char* name;
        RECT src, clip;
        POINT pt;
        int phase;
        size_t notes; // 1: an all-zero rect
    } cases[] = {
        {"source rect empty", {4, 0, 4, 20}, {0, 0, 20, 20}, {0, 0}, 5, 0},
        {"source rect upside down", {0, 9, 20, 3}, {0, 0, 20, 20}, {0, 0}, 5, 0},
        {"source rect right negative", {-9, 0, -1, 20}, {0, 0, 20, 20}, {0, 0}, 5, 0},
        {"clip bottom negative", {0, 0, 20, 20}, {0, -9, 20, -1}, {0, 0}, 0, 0},
        {"clip empty", {0, 0, 20, 20}, {3, 3, 3, 9}, {0, 0}, 0, 0},
        {"outside the clip", {0, 0, 20, 20}, {0, 0, 20, 20}, {30, 0}, 5, 1},
        {"outside the clip, phase 1", {0, 0, 10, 10}, {0, 0, 5, 5}, {6, 6}, 1, 1},
    };
    for (const auto& c : cases) {
        TestSurface dst(20, 20, 32), blank(20, 20, 32);
        BltRipple(&dst, &src, POINT{0, 0}, c.pt, c.src, c.clip, 256, c.phase);
        EXPECT_TRUE(SameSurface(dst, blank)) << c.name;
        // Must be an ASSERT, since touched[0] is read next.
        ASSERT_EQ(dst.touched.size(), c.notes) << c.name;
        if (c.notes) {
            EXPECT_EQ(dst.touched[0], (RECT{0, 0, 0, 0})) << c.name;
        }
    }
    // A missing surface: nothing, and nobody told.
    TestSurface dst(20, 20, 32);
    BltRipple(&dst, nullptr, POINT{0, 0}, POINT{0, 0}, RECT{0, 0, 5, 5}, RECT{0, 0, 20, 20}, 256, 3);
    BltRipple(nullptr, &src, POINT{0, 0}, POINT{0, 0}, RECT{0, 0, 5, 5}, RECT{0, 0, 20, 20}, 256, 3);
    EXPECT_TRUE(dst.touched.empty());
}

TEST_F(Ripple, NothingDrawnButStillReported)
{
    const struct {
        const char* name;
        int srcBpp;
        bool failDest;
        bool failSrc;
    } cases[] = {
        {"32-bit source onto 16 bits", 32, false, false},
        {"24-bit source onto 16 bits", 24, false, false},
        {"destination lock fails", 16, true, false},
        {"source lock fails", 16, false, true},
    };
    for (const auto& c : cases) {
        TestSurface src(30, 20, c.srcBpp, 0, false, true), dst(30, 20, 16, 0, false, true);
        std::memset(src.Pixel(0, 0), 0x77, 30 * src.Bytes());
        dst.failLock = c.failDest;
        src.failLock = c.failSrc;
        // The clipped rectangle is reported even though the depths differ or a lock fails, so a
        // report does not prove that pixels changed.
        BltRipple(&dst, &src, POINT{0, 0}, POINT{0, 0}, RECT{0, 0, 30, 20}, RECT{0, 0, 30, 20}, 256, 9);
        TestSurface blank(30, 20, 16, 0, false, true);
        EXPECT_TRUE(SameSurface(dst, blank)) << c.name;
        ASSERT_EQ(dst.touched.size(), 1u) << c.name;
        EXPECT_EQ(dst.touched[0], (RECT{0, 0, 30, 20})) << c.name;
        // Checked on both surfaces because one lock can succeed while the other fails, and the
        // successful one must still be released.
        EXPECT_EQ(dst.locks, dst.unlocks) << c.name;
        EXPECT_EQ(src.locks, src.unlocks) << c.name;
    }
}
