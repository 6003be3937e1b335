/*
 * Checks mask-driven drawing: a picture becomes a map of 8-bit levels, a table turns level,
 * softness, progress and opacity into a weight, and the weight decides how far a pixel moves
 * towards the source. The globals BlitRuleMask and TransitionRuleMask hold map and softness, so a
 * test loads them first and then calls DispatchBlt with mode 4 or DispatchTransition with mode 2.
 * The two MatchesTheRules tests build the expected picture pixel by pixel from RefLevels and the
 * pixel_ref helpers and compare it byte for byte. The rest pin down mask construction, worked
 * numbers and refused input.
 */
#include "engine/pixel/CBlendTables.h"
#include "engine/pixel/CBltFunctor.h"
#include "engine/pixel/CRuleBlitter.h"
#include "engine/pixel/CRuleMask.h"
#include "engine/pixel/CTransitionFunctor.h"
#include "tests/pixel/PixelReference.h"
#include "tests/support/TestSurface.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

using namespace pixel_ref;

namespace {

// Builds the blend tables once, before the suite's first test, and puts both global masks back
// after each test. Without that reset a map or softness loaded by one test would still be in force
// in the next.
class Rule : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildBlendTables(); }
    void TearDown() override
    {
        // Clear drops the map but leaves the softness as it was, so the default of 255 has to be
        // restored by a call of its own. WipeWorkedExamples relies on this: its first part uses
        // softness 255 without setting it.
        TransitionRuleMask.Clear();
        TransitionRuleMask.SetSoftness(255);
        BlitRuleMask.Clear();
        BlitRuleMask.SetSoftness(255);
    }
};

// A 24-bit picture whose blue bytes are random levels.
TestSurface RandomPicture(int w, int h, std::mt19937& rng)
{
    TestSurface picture(w, h, 24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture.Pixel(x, y)[0] = static_cast<uint8_t>(rng());
    return picture;
}

// Rows of the map lie GetStride() bytes apart, which can exceed the width: a mask 10 wide has
// stride 12, so (3, 2) is at byte 27. The mask must hold a map and the point must lie inside it,
// since neither is checked.
uint8_t LevelAt(const CRuleMask& mask, int x, int y)
{
    return mask.GetMap()[static_cast<size_t>(y) * mask.GetStride() + x];
}

// The level table written out from its formula.
std::vector<int> RefLevels(int s, int d, int alpha)
{
    // 1023 already counts as complete progress, while 1022 stays 1022. Values outside 0 to 1024
    // take the nearer end, so -8 acts as 0 and 2000 as 1024.
    d = d < 0 ? 0 : d >= 1023 ? 1024 : d;
    alpha = std::clamp(alpha, 0, 255);
    // f is the level at which the weight reaches zero at full opacity. Scaling by 256 + s lets
    // complete progress push the whole soft edge past level 255: at d 1024 that level still gets
    // 256 * (256 + s - 255) / (s + 1) = 256, clamped to 255.
    const int f = (256 + s) * d / 1024;
    std::vector<int> levels(256);
    // With s 100, d 300 and alpha 255, f is 104 and level 25 gets 79 * 256 / 101 = 200. Dividing
    // by s + 1 keeps softness 0 legal, and a lower alpha shifts the whole table down instead of
    // scaling it.
    for (int i = 0; i < 256; ++i)
        levels[i] = std::clamp((f * 256 - 256 * i) / (s + 1) + alpha - 255, 0, 255);
    return levels;
}

// The colour key of a TestSurface (pixel value 0x00FF00) as stored pixels.
void PutKey(const Fmt& f, uint8_t* p)
{
    if (f.bpp == 15)
        Put16(p, 0x03E0);
    else if (f.bpp == 16)
        Put16(p, 0x07E0);
    else {
        const uint8_t key[4] = {0x00, 0xFF, 0x00, 0x00};
        std::memcpy(p, key, f.bytes);
    }
}

// The range is half open, and an inverted one such as lo 6, hi 2 contains nothing, so rectangles
// that miss a surface need no special case in the models.
bool Inside(int v, int lo, int hi)
{
    return v >= lo && v < hi;
}

} // namespace

TEST_F(Rule, MaskDefaultsAndSoftness)
{
    CRuleMask mask;
    int w = -1, h = -1;
    mask.GetSize(&w, &h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(mask.GetStride(), 0);
    EXPECT_EQ(mask.GetMap(), nullptr);
    EXPECT_EQ(mask.GetSoftness(), 255);
    const struct {
        int given, stored;
    } softness[] = {{256, 255}, {-3, 0}, {40, 40}, {0, 0}, {255, 255}, {100000, 255}};
    for (const auto& c : softness) {
        mask.SetSoftness(c.given);
        EXPECT_EQ(mask.GetSoftness(), c.stored) << c.given;
    }
    // Set before the map is made and read after Clear, so the last check covers both calls:
    // neither may touch the softness.
    mask.SetSoftness(40);
    TestSurface picture(4, 4, 24);
    ASSERT_TRUE(mask.CreateFromSurface(&picture, 0, 0));
    mask.Clear();
    EXPECT_EQ(mask.GetMap(), nullptr);
    EXPECT_EQ(mask.GetStride(), 0);
    EXPECT_EQ(mask.GetSoftness(), 40);
}

TEST_F(Rule, MaskFromSurface)
{
    std::mt19937 rng(3);
    TestSurface picture = RandomPicture(64, 48, rng);

    // The stride is the width rounded up to 4.
    const struct {
        int width, stride;
    } strides[] = {{5, 8}, {6, 8}, {7, 8}, {8, 8}, {1, 4}, {640, 640}};
    for (const auto& c : strides) {
        CRuleMask mask;
        ASSERT_TRUE(mask.CreateFromSurface(&picture, c.width, 2)) << c.width;
        EXPECT_EQ(mask.GetStride(), c.stride) << c.width;
    }

    // Size 0 takes the picture's own; larger tiles it, smaller takes the
    // top-left part.
    const struct {
        int askW, askH, wantW, wantH;
    } sizes[] = {{0, 0, 64, 48}, {80, 60, 80, 60}, {10, 5, 10, 5}, {0, 7, 64, 7}, {130, 0, 130, 48}};
    // The axes are resolved separately: asking for 0 x 7 gives 64 x 7, and 130 x 0 gives 130 x 48.
    // One check serves tiling and cutting, since for a mask smaller than the picture x % 64 is
    // just x.
    for (const auto& c : sizes) {
        CRuleMask mask;
        ASSERT_TRUE(mask.CreateFromSurface(&picture, c.askW, c.askH));
        int w = 0, h = 0;
        mask.GetSize(&w, &h);
        ASSERT_EQ(w, c.wantW);
        ASSERT_EQ(h, c.wantH);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(LevelAt(mask, x, y), picture.Pixel(x % 64, y % 48)[0]) << x << ", " << y;
    }
    CRuleMask tiled;
    ASSERT_TRUE(tiled.CreateFromSurface(&picture, 80, 60));
    EXPECT_EQ(LevelAt(tiled, 70, 50), picture.Pixel(6, 2)[0]);
    EXPECT_EQ(picture.locks, picture.unlocks);
}

// SwapMap exchanges levels, size and stride, an empty map included; the
// softness stays with each mask.
TEST_F(Rule, MaskSwapMap)
{
    std::mt19937 rng(5);
    TestSurface picture = RandomPicture(10, 6, rng);
    CRuleMask full, empty;
    ASSERT_TRUE(full.CreateFromSurface(&picture, 0, 0));
    full.SetSoftness(40);
    empty.SetSoftness(7);
    // Keeping the raw pointer lets the test show that the storage itself changes hands; a swap
    // that copied the levels would pass the value checks but not the pointer check.
    const uint8_t* map = full.GetMap();

    empty.SwapMap(full);
    int w = -1, h = -1;
    full.GetSize(&w, &h);
    EXPECT_EQ(full.GetMap(), nullptr);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(full.GetStride(), 0);
    EXPECT_EQ(full.GetSoftness(), 40);
    empty.GetSize(&w, &h);
    EXPECT_EQ(empty.GetMap(), map);
    EXPECT_EQ(w, 10);
    EXPECT_EQ(h, 6);
    EXPECT_EQ(empty.GetStride(), 12);
    EXPECT_EQ(empty.GetSoftness(), 7);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(LevelAt(empty, x, y), picture.Pixel(x, y)[0]) << x << ", " << y;

    // Now both sides hold a map, of different sizes. The pointer taken at the start must reach its
    // third owner unchanged, and the 3 x 2 map must come back with stride 4.
    CRuleMask other;
    ASSERT_TRUE(other.CreateFromSurface(&picture, 3, 2));
    other.SwapMap(empty);
    other.GetSize(&w, &h);
    EXPECT_EQ(w, 10);
    EXPECT_EQ(other.GetMap(), map);
    empty.GetSize(&w, &h);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(empty.GetStride(), 4);
}

TEST_F(Rule, MaskLevelsPerDepth)
{
    // 16-bit levels are the 5-bit blue times 8; 24 and 32 bits take byte 0.
    for (int bpp : {15, 16}) {
        TestSurface picture(3, 1, bpp);
        // Blue is 31 in the first two pixels and 31 * 8 = 248, so white reaches 248, not 255, at
        // these depths. The second and third pixels also show that red and green don't leak into
        // the level.
        Put16(picture.Pixel(0, 0), 0x001F);
        Put16(picture.Pixel(1, 0), 0xFFFF);
        Put16(picture.Pixel(2, 0), 0xFFE0);
        CRuleMask mask;
        ASSERT_TRUE(mask.CreateFromSurface(&picture, 0, 0));
        EXPECT_EQ(LevelAt(mask, 0, 0), 248) << bpp;
        EXPECT_EQ(LevelAt(mask, 1, 0), 248) << bpp;
        EXPECT_EQ(LevelAt(mask, 2, 0), 0) << bpp;
    }
    for (int bpp : {24, 32}) {
        TestSurface picture(2, 1, bpp);
        // The second pixel has 0 in byte 0 and 255 elsewhere, which would expose a level taken
        // from another byte or from an average.
        const uint8_t first[4] = {77, 1, 2, 3}, second[4] = {0, 255, 255, 255};
        std::memcpy(picture.Pixel(0, 0), first, picture.Bytes());
        std::memcpy(picture.Pixel(1, 0), second, picture.Bytes());
        CRuleMask mask;
        ASSERT_TRUE(mask.CreateFromSurface(&picture, 0, 0));
        EXPECT_EQ(LevelAt(mask, 0, 0), 77) << bpp;
        EXPECT_EQ(LevelAt(mask, 1, 0), 0) << bpp;
    }
}

TEST_F(Rule, MaskRefusals)
{
    TestSurface good(4, 4, 24), empty(0, 0, 24), locked(4, 4, 24), eight(4, 4, 8);
    locked.failLock = true;
    const struct {
        const char* name;
        ISurface* surface;
        int w, h;
    } cases[] = {
        {"null surface", nullptr, 0, 0},
        {"empty surface", &empty, 0, 0},
        {"lock fails", &locked, 0, 0},
        {"8 bits", &eight, 0, 0},
        {"negative width", &good, -1, 0},
    };
    for (const auto& c : cases) {
        CRuleMask mask;
        mask.SetSoftness(9);
        ASSERT_TRUE(mask.CreateFromSurface(&good, 0, 0));
        // A failure after a success leaves the mask empty, not the old map.
        EXPECT_FALSE(mask.CreateFromSurface(c.surface, c.w, c.h)) << c.name;
        EXPECT_EQ(mask.GetMap(), nullptr) << c.name;
        int w = -1, h = -1;
        mask.GetSize(&w, &h);
        EXPECT_EQ(w + h + mask.GetStride(), 0) << c.name;
        EXPECT_EQ(mask.GetSoftness(), 9) << c.name;
    }
    // Holds whether the 8-bit surface is turned away before it is locked or afterwards: a lock
    // that was taken must be given back.
    EXPECT_EQ(eight.locks, eight.unlocks);
}

TEST_F(Rule, LevelTable)
{
    uint8_t levels[256];
    // Softness 100, progress 300: F = 104.
    CRuleBlitter::BuildLevels(levels, 100, 300, 255);
    // The divisor is 101, so level 50 gets 54 * 256 / 101 = 136 and level 103 gets 256 / 101 = 2.
    // Level 1 works out at 261 and is cut to 255; level 104 equals F and is the first with weight
    // 0.
    const struct {
        int level, weight;
    } soft[] = {{0, 255}, {1, 255}, {25, 200}, {50, 136}, {100, 10}, {103, 2}, {104, 0}, {255, 0}};
    for (const auto& c : soft)
        EXPECT_EQ(levels[c.level], c.weight) << c.level;

    // Expected values come from closed forms. At softness 255 the divisor is 256 and the weight is
    // F - i + alpha - 255: for d 1024 and alpha 200, F is 511, which leaves 456 - i. The 1023 row
    // would give 455 - i if it didn't count as complete. Alpha -4 acts as 0 and still draws,
    // because the table stands at 511 - i before the missing opacity is taken off.
    const struct {
        const char* name;
        int softness, d, alpha;
        int (*want)(int i);
    } tables[] = {
        {"widest edge at 512", 255, 512, 255, [](int i) { return 255 - i; }},
        {"hard edge at 100", 0, 100, 255, [](int i) { return i < 25 ? 255 : 0; }},
        {"full progress at alpha 200", 255, 1024, 200, [](int i) { return std::min(456 - i, 255); }},
        {"1023 acts as 1024", 255, 1023, 200, [](int i) { return std::min(456 - i, 255); }},
        {"1022", 255, 1022, 255, [](int i) { return std::clamp(510 - i, 0, 255); }},
        {"progress 0", 37, 0, 255, [](int) { return 0; }},
        {"negative progress", 37, -8, 255, [](int) { return 0; }},
        {"transition at 1024", 0, 1024, 255, [](int) { return 255; }},
        {"alpha above 255", 255, 1024, 999, [](int) { return 255; }},
        {"alpha below 0", 255, 1024, -4, [](int i) { return std::min(256 - i, 255); }},
    };
    for (const auto& c : tables) {
        CRuleBlitter::BuildLevels(levels, c.softness, c.d, c.alpha);
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ(levels[i], c.want(i)) << c.name << " level " << i;
    }
    CRuleBlitter::BuildLevels(levels, 255, 1024, 200);
    EXPECT_EQ(levels[201], 255);
    EXPECT_EQ(levels[202], 254);
    EXPECT_EQ(levels[255], 201);
}

TEST_F(Rule, WipeMatchesTheRules)
{
    // Destination 24 x 14, source 22 x 12 (with its alpha plane), mask 18 x 10
    // anchored at the unclipped destination point.
    const struct {
        const char* name;
        POINT dst;
        RECT src;
        RECT clip;
    } geometry[] = {
        {"inside", {2, 1}, {1, 1, 19, 11}, {0, 0, 24, 14}},
        {"clip 5 right of the point", {0, 2}, {0, 0, 22, 12}, {5, 0, 24, 14}},
        {"point left of and above the destination", {-4, -3}, {0, 0, 22, 12}, {-10, -10, 24, 14}},
        {"source rect past the source", {3, 3}, {-2, -1, 30, 20}, {0, 0, 24, 14}},
        {"past the destination's right and bottom", {15, 9}, {0, 0, 22, 12}, {0, 0, 24, 14}},
        {"narrow clip", {1, 1}, {0, 0, 22, 12}, {4, 3, 9, 5}},
    };
    // Normal values mixed with ones that must be clamped: alpha 256 and -5 act as 255 and 0,
    // progress 2000 as 1024.
    const struct {
        int alpha, d;
    } params[] = {{255, 512}, {256, 300}, {128, 700}, {1, 1024}, {200, 1023}, {255, 0}, {-5, 1024}, {254, 2000}};
    // The fixed seed makes a failure repeatable. The data of a case depends on the numbers drawn
    // before it, so adding or reordering cases changes the pictures of later ones.
    std::mt19937 rng(11);
    for (int bpp : {15, 16, 24, 32}) {
        const Fmt f = FormatOf(bpp);
        for (int kind = 0; kind < 3; ++kind) {
            for (const auto& g : geometry) {
                for (const auto& p : params) {
                    for (int softness : {0, 100, 255}) {
                        const std::string name = std::string(g.name) + " bpp " + std::to_string(bpp) + " kind " +
                            std::to_string(kind) + " alpha " + std::to_string(p.alpha) + " d " + std::to_string(p.d) +
                            " softness " + std::to_string(softness);
                        TestSurface picture = RandomPicture(18, 10, rng);
                        ASSERT_TRUE(BlitRuleMask.CreateFromSurface(&picture, 0, 0));
                        BlitRuleMask.SetSoftness(softness);
                        // The steps below treat kind 0 as a plain source, 1 as colour-keyed and 2
                        // as one with an alpha plane. The destination is kind 0 but gets a plane
                        // too, so that a write to it can be noticed.
                        TestSurface dst(24, 14, bpp, 0, true), src(22, 12, bpp, kind);
                        Randomise(dst, rng);
                        Randomise(src, rng);
                        for (int y = 0; y < 12; ++y)
                            for (int x = 0; x < 22; ++x) {
                                if (kind == 2) {
                                    const int r = static_cast<int>(rng() % 4);
                                    *src.Alpha(x, y) = r == 0 ? 0 : r == 1 ? 255 : static_cast<uint8_t>(rng());
                                }
                                if (rng() % 5 == 0)
                                    std::memcpy(src.Pixel(x, y), dst.Pixel(x, y), f.bytes);
                                else if (kind == 1 && rng() % 4 == 0)
                                    PutKey(f, src.Pixel(x, y));
                            }
                        // Marks the first row of the destination's plane; the wipe must leave it
                        // alone even when the source has a plane of its own.
                        std::memset(dst.Alpha(0, 0), 0x5A, 24);
                        TestSurface want = dst;

                        const std::vector<int> levels = RefLevels(softness, p.d, p.alpha);
                        uint8_t key[4] = {};
                        PutKey(f, key);
                        for (int y = 0; y < 14; ++y)
                            for (int x = 0; x < 24; ++x) {
                                // i and j count from the unclipped destination point and index
                                // both the source rectangle and the mask, so clipping hides
                                // columns without shifting the mask. With the point at x -4, the
                                // first visible column, 0, uses mask column 4.
                                const int i = x - g.dst.x, j = y - g.dst.y;
                                const int sx = g.src.left + i, sy = g.src.top + j;
                                if (!Inside(x, g.clip.left, g.clip.right) || !Inside(y, g.clip.top, g.clip.bottom) ||
                                    !Inside(sx, std::max<int>(g.src.left, 0), std::min<int>(g.src.right, 22)) ||
                                    !Inside(sy, std::max<int>(g.src.top, 0), std::min<int>(g.src.bottom, 12)) ||
                                    !Inside(i, 0, 18) || !Inside(j, 0, 10))
                                    continue;
                                int w = levels[picture.Pixel(i, j)[0]];
                                // The sample's own alpha is applied as a second shift: table
                                // weight 200 and sample alpha 100 leave 200 + 100 - 255 = 45. Sums
                                // of 0 or less draw nothing.
                                if (kind == 2)
                                    w += *src.Alpha(sx, sy) - 255;
                                if (w <= 0)
                                    continue;
                                if (kind == 1 && std::memcmp(src.Pixel(sx, sy), key, f.bytes) == 0)
                                    continue;
                                BlendPixel(f, want.Pixel(x, y), src.Pixel(sx, sy), w);
                            }

                        DispatchBlt(4, &dst, &src, g.dst, g.src, g.clip, p.alpha, p.d);
                        for (int y = 0; y < 14; ++y)
                            for (int x = 0; x < 24 * f.bytes; ++x)
                                ASSERT_EQ(dst.Pixel(0, y)[x], want.Pixel(0, y)[x])
                                    << name << " row " << y << " byte " << x;
                        ASSERT_EQ(std::memcmp(dst.Alpha(0, 0), want.Alpha(0, 0), 24), 0) << name;
                        ASSERT_TRUE(dst.CanariesIntact()) << name;
                        ASSERT_EQ(dst.locks, dst.unlocks) << name;
                        ASSERT_EQ(src.locks, src.unlocks) << name;
                    }
                }
            }
        }
    }
}

TEST_F(Rule, WipeWorkedExamples)
{
    // A mask of levels 0, 100, 255 at softness 255 and progress 512: level[i]
    // = 255 - i, so the first pixel is copied, the second blended at 155 and
    // the third left alone. The 32-bit blend keeps the fourth byte.
    TestSurface picture(3, 1, 24);
    picture.Pixel(1, 0)[0] = 100;
    picture.Pixel(2, 0)[0] = 255;
    ASSERT_TRUE(BlitRuleMask.CreateFromSurface(&picture, 0, 0));
    TestSurface dst(3, 1, 32), src(3, 1, 32);
    for (int x = 0; x < 3; ++x) {
        const uint8_t d[4] = {0, 0, 0, 0x11}, s[4] = {255, 255, 255, 0x22};
        std::memcpy(dst.Pixel(x, 0), d, 4);
        std::memcpy(src.Pixel(x, 0), s, 4);
    }
    DispatchBlt(4, &dst, &src, POINT{0, 0}, RECT{0, 0, 3, 1}, RECT{0, 0, 3, 1}, 255, 512);
    const uint8_t want[3][4] = {{255, 255, 255, 0x22}, {155, 155, 155, 0x11}, {0, 0, 0, 0x11}};
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(std::memcmp(dst.Pixel(x, 0), want[x], 4), 0) << x;
    ASSERT_EQ(dst.touched.size(), 1u);
    EXPECT_EQ(dst.touched[0].right, 3);

    // A point 30 left of the clip draws its first visible column with mask
    // column 30; a 20-wide mask under a 40-wide source draws 20 columns.
    TestSurface ramp(40, 1, 24);
    for (int x = 0; x < 40; ++x)
        ramp.Pixel(x, 0)[0] = static_cast<uint8_t>(x < 30 ? 255 : 0);
    ASSERT_TRUE(BlitRuleMask.CreateFromSurface(&ramp, 0, 0));
    // At softness 0 and progress 100, F is 25, a hard edge: level 0 is copied and level 255 left
    // alone. So ramp columns 30 to 39 are the ones that draw, and with the point at -30 they land
    // on destination columns 0 to 9.
    BlitRuleMask.SetSoftness(0);
    TestSurface wide(50, 1, 24), white(50, 1, 24);
    std::memset(white.Pixel(0, 0), 0xFF, 150);
    DispatchBlt(4, &wide, &white, POINT{-30, 0}, RECT{0, 0, 50, 1}, RECT{0, 0, 50, 1}, 255, 100);
    EXPECT_EQ(wide.Pixel(0, 0)[0], 255);
    EXPECT_EQ(wide.Pixel(9, 0)[0], 255);
    EXPECT_EQ(wide.Pixel(10, 0)[0], 0);
    // The mask is cut to the ramp's first 20 columns, which have level 255. Progress 1024 gives
    // even that level full weight, so the stop at column 20 comes from the mask's width alone.
    ASSERT_TRUE(BlitRuleMask.CreateFromSurface(&ramp, 20, 1));
    TestSurface cut(50, 1, 24);
    DispatchBlt(4, &cut, &white, POINT{0, 0}, RECT{0, 0, 40, 1}, RECT{0, 0, 50, 1}, 255, 1024);
    EXPECT_EQ(cut.Pixel(19, 0)[0], 255);
    EXPECT_EQ(cut.Pixel(20, 0)[0], 0);
}

TEST_F(Rule, WipeRefusals)
{
    std::mt19937 rng(2);
    TestSurface picture = RandomPicture(6, 6, rng);
    // Each row spoils one condition and leaves the others valid, so a row can't pass because of
    // some other refusal.
    const struct {
        const char* name;
        int dstBpp, srcBpp, srcKind;
        bool loadMask, failDest, failSrc;
    } cases[] = {
        {"empty mask", 32, 32, 0, false, false, false},
        {"source of blit type 3", 32, 32, 3, true, false, false},
        {"depths of different widths", 16, 32, 0, true, false, false},
        {"destination lock fails", 32, 32, 0, true, true, false},
        {"source lock fails", 32, 32, 0, true, false, true},
    };
    for (const auto& c : cases) {
        BlitRuleMask.Clear();
        if (c.loadMask) {
            ASSERT_TRUE(BlitRuleMask.CreateFromSurface(&picture, 0, 0));
        }
        TestSurface dst(6, 6, c.dstBpp), src(6, 6, c.srcBpp, c.srcKind);
        std::memset(src.Pixel(0, 0), 0x77, 12);
        dst.failLock = c.failDest;
        src.failLock = c.failSrc;
        // Opacity 255 and complete progress give every level weight 255, so a refused wipe that
        // drew anyway would turn the first pixel from 0 to 0x77.
        DispatchBlt(4, &dst, &src, POINT{0, 0}, RECT{0, 0, 6, 6}, RECT{0, 0, 6, 6}, 255, 1024);
        EXPECT_EQ(dst.Pixel(0, 0)[0], 0) << c.name;
        EXPECT_EQ(dst.locks, dst.unlocks) << c.name;
        EXPECT_EQ(src.locks, src.unlocks) << c.name;
        // The dispatcher reports the rectangle all the same.
        ASSERT_EQ(dst.touched.size(), 1u) << c.name;
    }
    // A blitter made without a mask has to return quietly; the call itself is the whole check.
    CRuleBlitter(nullptr).BltRule(&picture, &picture, POINT{0, 0}, RECT{0, 0, 6, 6}, RECT{0, 0, 6, 6}, 255, 1024);
}

TEST_F(Rule, TransitionMatchesTheRules)
{
    // Destination 20 x 12, old 18 x 12, new 22 x 10, mask 16 x 9.
    const struct {
        const char* name;
        POINT d, o, n;
        SIZE size;
        RECT clip;
    } geometry[] = {
        {"inside", {1, 1}, {2, 0}, {0, 1}, {15, 8}, {0, 0, 20, 12}},
        {"larger than the mask", {0, 0}, {0, 0}, {0, 0}, {20, 12}, {0, 0, 20, 12}},
        {"10 left of the clip", {-4, 2}, {0, 0}, {3, 0}, {20, 8}, {6, 0, 20, 12}},
        {"old point at x -5", {3, 0}, {-5, 1}, {2, 2}, {16, 9}, {0, 0, 20, 12}},
        {"past the pictures' edges", {2, 3}, {8, 5}, {10, 4}, {16, 9}, {0, 0, 20, 12}},
    };
    std::mt19937 rng(21);
    for (int bpp : {15, 16, 24, 32}) {
        const Fmt f = FormatOf(bpp);
        for (const auto& g : geometry) {
            for (int d : {-1, 0, 1, 256, 512, 777, 1022, 1023, 1024, 4000}) {
                for (int softness : {0, 60, 255}) {
                    const std::string name = std::string(g.name) + " bpp " + std::to_string(bpp) + " d " +
                        std::to_string(d) + " softness " + std::to_string(softness);
                    // Random levels, or bands of six equal levels, so that
                    // whole steps of eight pixels share a weight.
                    TestSurface picture = RandomPicture(16, 9, rng);
                    // In half the cases the levels form bands of 6, 6 and 4 columns. The cast
                    // wraps larger sums modulo 256: x 15, y 8 gives 194 + 328 = 522, stored as 10.
                    if (rng() % 2)
                        for (int y = 0; y < 9; ++y)
                            for (int x = 0; x < 16; ++x)
                                picture.Pixel(x, y)[0] = static_cast<uint8_t>((x / 6) * 97 + y * 41);
                    ASSERT_TRUE(TransitionRuleMask.CreateFromSurface(&picture, 0, 0));
                    TransitionRuleMask.SetSoftness(softness);
                    TestSurface dst(20, 12, bpp), oldS(18, 12, bpp), newS(22, 10, bpp);
                    Randomise(dst, rng);
                    Randomise(oldS, rng);
                    Randomise(newS, rng);
                    // 18 x 10 is the area both pictures have, so the copy stays in bounds. Where
                    // the old and new points coincide, as in the second geometry, these pixels
                    // fade between equal colours.
                    for (int y = 0; y < 10; ++y)
                        for (int x = 0; x < 18; ++x)
                            if (rng() % 5 == 0)
                                std::memcpy(newS.Pixel(x, y), oldS.Pixel(x, y), f.bytes);
                    TestSurface want = dst;
                    const std::vector<int> levels = RefLevels(softness, d, 255);
                    for (int j = 0; j < g.size.cy && j < 9; ++j)
                        for (int i = 0; i < g.size.cx && i < 16; ++i) {
                            const int x = g.d.x + i, y = g.d.y + j;
                            const int ox = g.o.x + i, oy = g.o.y + j, nx = g.n.x + i, ny = g.n.y + j;
                            // A pixel is drawn just where the clip, the destination and both
                            // pictures cover it. Where one picture runs out, the destination keeps
                            // what it had instead of showing the other picture alone.
                            if (!Inside(x, g.clip.left, g.clip.right) || !Inside(y, g.clip.top, g.clip.bottom) ||
                                !Inside(x, 0, 20) || !Inside(y, 0, 12) || !Inside(ox, 0, 18) || !Inside(oy, 0, 12) ||
                                !Inside(nx, 0, 22) || !Inside(ny, 0, 10))
                                continue;
                            // Weight 0 is not skipped as it is in the wipe: the destination holds
                            // neither picture beforehand, so it has to be written for that weight
                            // too.
                            FadePixel(f, want.Pixel(x, y), oldS.Pixel(ox, oy), newS.Pixel(nx, ny),
                                levels[picture.Pixel(i, j)[0]]);
                        }
                    DispatchTransition(2, &dst, &oldS, &newS, g.d, g.o, g.n, g.size, g.clip, d);
                    for (int y = 0; y < 12; ++y)
                        for (int x = 0; x < 20 * f.bytes; ++x)
                            ASSERT_EQ(dst.Pixel(0, y)[x], want.Pixel(0, y)[x]) << name << " row " << y << " byte " << x;
                    ASSERT_TRUE(dst.CanariesIntact()) << name;
                    ASSERT_EQ(dst.locks, dst.unlocks) << name;
                    ASSERT_EQ(oldS.locks, oldS.unlocks) << name;
                    ASSERT_EQ(newS.locks, newS.unlocks) << name;
                }
            }
        }
    }
}

TEST_F(Rule, TransitionRefusals)
{
    std::mt19937 rng(8);
    TestSurface picture = RandomPicture(6, 6, rng);
    const struct {
        const char* name;
        int dstBpp, oldBpp, newBpp, dstKind;
        bool loadMask;
        bool failDest, failOld, failNew;
    } cases[] = {
        {"empty mask", 32, 32, 32, 0, false, false, false, false},
        {"colour-keyed destination", 32, 32, 32, 1, true, false, false, false},
        {"destination with an alpha plane", 32, 32, 32, 2, true, false, false, false},
        {"16-bit old picture onto 32 bits", 32, 16, 32, 0, true, false, false, false},
        {"24-bit new picture", 32, 32, 24, 0, true, false, false, false},
        {"destination lock fails", 32, 32, 32, 0, true, true, false, false},
        {"old lock fails", 32, 32, 32, 0, true, false, true, false},
        {"new lock fails", 32, 32, 32, 0, true, false, false, true},
    };
    for (const auto& c : cases) {
        TransitionRuleMask.Clear();
        if (c.loadMask) {
            ASSERT_TRUE(TransitionRuleMask.CreateFromSurface(&picture, 0, 0));
        }
        TestSurface dst(6, 6, c.dstBpp, c.dstKind), oldS(6, 6, c.oldBpp), newS(6, 6, c.newBpp);
        // Old and new bytes are both nonzero and progress is halfway, so a refused call that drew
        // old, new or a mix would change the first pixel from 0.
        std::memset(oldS.Pixel(0, 0), 0x33, 12);
        std::memset(newS.Pixel(0, 0), 0x77, 12);
        dst.failLock = c.failDest;
        oldS.failLock = c.failOld;
        newS.failLock = c.failNew;
        DispatchTransition(
            2, &dst, &oldS, &newS, POINT{0, 0}, POINT{0, 0}, POINT{0, 0}, SIZE{6, 6}, RECT{0, 0, 6, 6}, 512);
        EXPECT_EQ(dst.Pixel(0, 0)[0], 0) << c.name;
        EXPECT_EQ(dst.locks, dst.unlocks) << c.name;
        EXPECT_EQ(oldS.locks, oldS.unlocks) << c.name;
        EXPECT_EQ(newS.locks, newS.unlocks) << c.name;
    }
}
