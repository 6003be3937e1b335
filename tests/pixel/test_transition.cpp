/*
 * Checks the cross-fade of two pictures, the clipping in front of it and the dispatcher that
 * selects a transition by number. The fade is tested twice over: random pixels are compared byte
 * for byte with a slow scalar model, and small hand-worked cases pin down rounding, the end points
 * and the spare bits of a pixel. A forced processor path chooses between the table arithmetic and
 * the multiplying arithmetic, whose results differ by design, so expectations depend on the path
 * as well as on depth and progress. The clip and dispatcher tests use literal rectangles and a
 * surface that logs the notifications it receives. The blend tables must be built before a fade
 * runs, and the forced path is dropped after each test.
 */
#include "engine/pixel/CBlendTables.h"
#include "engine/pixel/CCpuInfo.h"
#include "engine/pixel/CTransitionFunctor.h"
#include "engine/pixel/CrossFadeKernels.h"
#include "engine/pixel/TransitionClip.h"
#include "tests/pixel/PixelReference.h"
#include "tests/support/TestSurface.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <string>

using namespace pixel_ref;

namespace {

// The tables are built once for the whole suite, while the processor override is reset after each
// test, so a path forced by one test can't carry over into the next.
class Transition : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildBlendTables(); }
    void TearDown() override { SetCpuFlagsOverride(-1); }
};

// Forces the processor path: 0 plain, 1 MMX, 2 MMX with prefetch.
void UsePath(int path)
{
    SetCpuFlagsOverride(path == 0 ? 0 : path == 1 ? kCpuMmx : kCpuMmx | kCpuSse);
}

// A test surface that records the transitions it is told about and fills
// itself white on FillAll.
class TransSurface : public TestSurface {
public:
    using TestSurface::TestSurface;

    // The three pointers are kept as they were passed, so that a test can compare addresses and
    // see that the caller's own objects reached the hook. They are for comparing, not for reading
    // after those objects are gone. Progress and the touched rectangle are copies.
    struct Told {
        const ISurface* oldPicture;
        const POINT* dstPt;
        const SIZE* size;
        int32_t progress;
        RECT touched;
    };
    std::vector<Told> told;
    int fills = 0;

    // The colour argument is ignored and white is always written. At 15 bits white is 0x7FFF
    // stored low byte first, which leaves bit 15 clear; at the other depths every byte becomes
    // 0xFF.
    void FillAll(COLORREF) override
    {
        ++fills;
        int32_t w = 0, h = 0;
        GetSize(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (GetBpp() == 15) {
                    Pixel(x, y)[0] = 0xFF;
                    Pixel(x, y)[1] = 0x7F;
                } else {
                    std::memset(Pixel(x, y), 0xFF, Bytes());
                }
            }
    }
    void OnTransitionBlt(ISurface* oldPicture, ISurface*, const POINT* dstPt, const POINT*, const POINT*,
        const SIZE* size, const RECT*, int32_t progress, RECT touched) override
    {
        told.push_back({oldPicture, dstPt, size, progress, touched});
    }
};

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Str(const RECT& r)
{
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
        std::to_string(r.bottom) + ")";
}

// The multiplying path's mix of one value.
uint32_t RefMix(uint32_t o, uint32_t n, int k)
{
    // The weights add up to 256, so k = 0 returns the old value and k = 256 the new one exactly.
    // The shift truncates: 0 to 255 at k = 128 is 32640 >> 8 = 127. k must stay within 0..256, or
    // the unsigned product wraps.
    return (o * (256 - k) + n * k) >> 8;
}

// Models one row of the fade. Paths 1 and 2 share one formula, since prefetching must not change
// pixels. The destination has to hold its earlier contents on entry, because the plain rule can
// leave some of its bits in place.
void RefFadeRow(const Fmt& f, int path, int progress, int w, uint8_t* d, const uint8_t* o, const uint8_t* n)
{
    const int B = f.bytes;
    if (path == 0) {
        // Progress runs to 1024 and the weight to 255, so four progress steps share a weight: 512
        // gives 128, and 1020 upwards gives 255. Negative progress clamps to 0.
        const int a = std::clamp(progress >> 2, 0, 255);
        for (int x = 0; x < w; ++x)
            FadePixel(f, d + x * B, o + x * B, n + x * B, a);
        return;
    }
    // A weight of 255 or more is raised to 256, so the new picture arrives unchanged instead of
    // slightly mixed: 1019 gives 254, but 1020 gives 256.
    const int k = progress >> 2 < 0 ? 0 : progress >> 2 >= 255 ? 256 : progress >> 2;
    // Leftover pixels go through the plain rule, whose weights end at 255, so the factor of 256
    // has to be capped for them.
    const int tail = std::min(k, 255);
    // At 24 bits the mix works on single bytes regardless of pixel borders, so there are no
    // leftover pixels that follow the plain rule.
    if (B == 3) {
        for (int i = 0; i < 3 * w; ++i)
            d[i] = static_cast<uint8_t>(RefMix(o[i], n[i], k));
        return;
    }
    // Whole groups are four pixels at 16 bits and two at 32 bits; what remains on the right is the
    // tail. A width of 7 at 16 bits has 4 grouped pixels and 3 in the tail, and a width of 3 at 32
    // bits has 2 and 1.
    const int grouped = B == 2 ? w & ~3 : w & ~1;
    for (int x = 0; x < w; ++x) {
        if (x >= grouped) {
            FadePixel(f, d + x * B, o + x * B, n + x * B, tail);
        } else if (B == 4) {
            // The fourth byte is mixed like a colour here, unlike in the plain rule, which can
            // keep the destination's.
            for (int i = 0; i < 4; ++i)
                d[x * 4 + i] = static_cast<uint8_t>(RefMix(o[x * 4 + i], n[x * 4 + i], k));
        } else {
            // Each colour field is mixed by itself, so truncated fractions can't spill into the
            // field below. The result is assembled from zero, which is why bit 15 of a 15-bit
            // pixel is lost even where both pictures have it set.
            const uint32_t ov = Get16(o + x * 2), nv = Get16(n + x * 2);
            uint32_t out = 0;
            for (int c = 0; c < 3; ++c) {
                const uint32_t m = (1u << f.widths[c]) - 1;
                out |= RefMix((ov >> f.shifts[c]) & m, (nv >> f.shifts[c]) & m, k) << f.shifts[c];
            }
            Put16(d + x * 2, out);
        }
    }
}

// Copies some old pixels into the new picture, so that equal pairs occur.
void ShareSomePixels(TestSurface& oldS, POINT o, TestSurface& newS, POINT n, int w, int h, std::mt19937& rng)
{
    // About one pixel in four is made equal, whole pixel included, so a spare fourth byte or bit
    // 15 matches too. Equal pairs matter because the plain rule copies them instead of mixing, and
    // independent random pixels would rarely coincide at the deeper formats.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (rng() % 4 == 0)
                std::memcpy(newS.Pixel(n.x + x, n.y + y), oldS.Pixel(o.x + x, o.y + y), oldS.Bytes());
}

void Fill16(TestSurface& s, int w, int h, uint16_t v)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            Put16(s.Pixel(x, y), v);
}

// The pixel vector must be exactly as long as one pixel of the surface; a longer one would
// overwrite the neighbour and run past the end of the row.
void FillBytes(TestSurface& s, int w, int h, const std::vector<uint8_t>& pixel)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            std::memcpy(s.Pixel(x, y), pixel.data(), pixel.size());
}

// Fades from the origin of all three surfaces with a clip rectangle as large as the area, so
// clipping changes nothing as long as each surface is at least w by h.
void CrossFade(TestSurface& dst, TestSurface& oldS, TestSurface& newS, int w, int h, int progress)
{
    TransCrossFade(&dst, &oldS, &newS, POINT{0, 0}, POINT{0, 0}, POINT{0, 0}, SIZE{w, h}, RECT{0, 0, w, h}, progress);
}

} // namespace

TEST_F(Transition, CrossFadeMatchesEachPathsFormula)
{
    // The values straddle the places where the weight changes: 3 and 4 give 0 and 1, 31 and 32
    // give 7 and 8, 511 and 512 give 127 and 128, 1019 and 1020 give 254 and 255. The values -5
    // and 5000 exercise the clamping at both ends.
    const int progresses[] = {-5, 0, 3, 4, 31, 32, 300, 511, 512, 513, 1000, 1019, 1020, 1023, 1024, 5000};
    // Widths lie on and around multiples of the group sizes, so rows with no group, with groups
    // only and with every tail length occur. 803 adds a long row: 800 grouped pixels and 3 left
    // over at 16 bits, 802 and 1 at 32 bits.
    const int widths[] = {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 33, 803};
    // The fixed seed gives the same pixels on each run, so a failing combination named in the
    // message can be reproduced.
    std::mt19937 rng(77);
    for (int bpp : {15, 16, 24, 32}) {
        const Fmt f = FormatOf(bpp);
        for (int path = 0; path < 3; ++path) {
            for (int progress : progresses) {
                for (int w : widths) {
                    const int h = 3;
                    const std::string name = "bpp " + std::to_string(bpp) + " path " + std::to_string(path) +
                        " progress " + std::to_string(progress) + " width " + std::to_string(w);
                    // The surfaces differ in size and the area starts at a different point in
                    // each, so swapped points or a row step taken from the wrong surface show up
                    // as wrong pixels. The destination keeps a margin of two columns on the left,
                    // one on the right and one row above and below.
                    TestSurface dst(w + 3, h + 2, bpp), oldS(w + 2, h + 1, bpp), newS(w + 4, h + 3, bpp);
                    Randomise(dst, rng);
                    Randomise(oldS, rng);
                    Randomise(newS, rng);
                    ShareSomePixels(oldS, POINT{1, 0}, newS, POINT{3, 2}, w, h, rng);
                    // The expected picture starts as a copy of the destination taken before the
                    // fade. That fixes the margins as unchanged and supplies the old bits that the
                    // plain rule may keep.
                    TestSurface want = dst;
                    for (int y = 0; y < h; ++y)
                        RefFadeRow(f, path, progress, w, want.Pixel(2, y + 1), oldS.Pixel(1, y), newS.Pixel(3, y + 2));
                    UsePath(path);
                    TransCrossFade(&dst, &oldS, &newS, POINT{2, 1}, POINT{1, 0}, POINT{3, 2}, SIZE{w, h},
                        RECT{0, 0, w + 3, h + 2}, progress);
                    // The comparison covers the full surface, margins included, so a write outside
                    // the area fails as well as a wrong mix.
                    for (int y = 0; y < h + 2; ++y)
                        for (int x = 0; x < (w + 3) * f.bytes; ++x)
                            ASSERT_EQ(dst.Pixel(0, y)[x], want.Pixel(0, y)[x]) << name << " row " << y << " byte " << x;
                    ASSERT_TRUE(dst.CanariesIntact()) << name;
                    ASSERT_EQ(dst.locks, dst.unlocks) << name;
                }
            }
        }
    }
}

TEST_F(Transition, CrossFadeWorkedExamples)
{
    // 24 bits at progress 512: 0 to 255 gives 128 plain and 127 MMX; 200 to
    // 100 gives 149 and 150 (eight pixels, 24 bytes; the random test covers
    // the byte tails).
    for (int path : {0, 1, 2}) {
        // At 512 the multiplying factor is 128, so 200 to 100 gives (25600 + 12800) >> 8 = 150,
        // against 149 by the plain path. The pair thus tells which arithmetic really ran.
        for (const auto& [o, n, plain, mmx] : {std::array{0, 255, 128, 127}, std::array{200, 100, 149, 150}}) {
            TestSurface dst(8, 1, 24), oldS(8, 1, 24), newS(8, 1, 24);
            std::memset(oldS.Pixel(0, 0), o, 24);
            std::memset(newS.Pixel(0, 0), n, 24);
            UsePath(path);
            CrossFade(dst, oldS, newS, 8, 1, 512);
            for (int i = 0; i < 24; ++i)
                ASSERT_EQ(dst.Pixel(0, 0)[i], path == 0 ? plain : mmx) << "path " << path << " " << o << " to " << n;
        }
    }

    // 15 bits, red 0 to 31 at 512: 16 plain (levels 15 and 16), 15 MMX.
    for (int path : {0, 1}) {
        TestSurface dst(4, 1, 15), oldS(4, 1, 15), newS(4, 1, 15);
        // Red occupies bits 10 to 14, and the old picture is left at its initial black. The
        // multiplying path gives 31 * 128 >> 8 = 15. Four pixels form one whole group, so no tail
        // pixel with the plain result interferes.
        Fill16(newS, 4, 1, 31 << 10);
        UsePath(path);
        CrossFade(dst, oldS, newS, 4, 1, 512);
        EXPECT_EQ(Get16(dst.Pixel(0, 0)), (path == 0 ? 16 : 15) << 10) << path;
    }

    // A 15-bit row of 802 on the MMX path: columns 800 and 801 go by the tables.
    TestSurface dst(802, 1, 15), oldS(802, 1, 15), newS(802, 1, 15);
    // 802 & ~3 is 800, so column 799 is the last grouped one with 15 in each field, and the next
    // two take the plain result of 16. The step in brightness is expected, not an error.
    Fill16(newS, 802, 1, 0x7FFF);
    UsePath(1);
    CrossFade(dst, oldS, newS, 802, 1, 512);
    EXPECT_EQ(Get16(dst.Pixel(799, 0)), 15 << 10 | 15 << 5 | 15);
    EXPECT_EQ(Get16(dst.Pixel(800, 0)), 16 << 10 | 16 << 5 | 16);
    EXPECT_EQ(Get16(dst.Pixel(801, 0)), 16 << 10 | 16 << 5 | 16);
}

TEST_F(Transition, CrossFadeEnds)
{
    // Every path copies the old picture below progress 4 and the new one
    // from 1020; the 16-bit plain path already for 4..31 and 992..1019.
    std::mt19937 rng(5);
    for (int bpp : {15, 16, 24, 32}) {
        for (int path = 0; path < 3; ++path) {
            // Weights below 8 and from 248 already count as ends here: progress 31 gives 7, and
            // 992 gives 248.
            const bool sixteen = bpp <= 16 && path == 0;
            for (int progress : {-100, 0, 3, 4, 31, 992, 1019, 1020, 1024, 4096}) {
                const bool oldEnd = progress < 4 || (sixteen && progress < 32);
                const bool newEnd = progress >= 1020 || (sixteen && progress >= 992);
                // Combinations that really mix are left out, so progress 4, 31, 992 and 1019 are
                // checked only for 15 and 16 bits on the plain path.
                if (!oldEnd && !newEnd)
                    continue;
                TestSurface dst(13, 2, bpp), oldS(13, 2, bpp), newS(13, 2, bpp);
                Randomise(oldS, rng);
                Randomise(newS, rng);
                // The grouped mix drops bit 15 even at the ends. With 13 pixels, 12 are grouped,
                // so a random bit 15 in the sources would make the exact row comparison fail. Byte
                // 1 is the high byte of the pixel.
                if (bpp == 15)
                    for (int y = 0; y < 2; ++y)
                        for (int x = 0; x < 13; ++x) {
                            oldS.Pixel(x, y)[1] &= 0x7F;
                            newS.Pixel(x, y)[1] &= 0x7F;
                        }
                UsePath(path);
                CrossFade(dst, oldS, newS, 13, 2, progress);
                TestSurface& want = oldEnd ? oldS : newS;
                for (int y = 0; y < 2; ++y)
                    ASSERT_EQ(std::memcmp(dst.Pixel(0, y), want.Pixel(0, y), 13 * dst.Bytes()), 0)
                        << "bpp " << bpp << " path " << path << " progress " << progress;
            }
        }
    }
}

TEST_F(Transition, CrossFadeFourthByte)
{
    // Destination fourth bytes 0x80, pictures' 0, progress 512: the plain path
    // keeps 0x80 where old and new differ and copies 0 where they are equal;
    // the MMX path mixes the pairs' fourth bytes to 0 and leaves the odd last
    // pixel to the plain rule.
    for (int path : {0, 1}) {
        TestSurface dst(3, 1, 32), oldS(3, 1, 32), newS(3, 1, 32);
        FillBytes(dst, 3, 1, {1, 2, 3, 0x80});
        FillBytes(oldS, 3, 1, {10, 20, 30, 0});
        FillBytes(newS, 3, 1, {50, 60, 70, 0});
        std::memcpy(newS.Pixel(1, 0), oldS.Pixel(1, 0), 4);
        UsePath(path);
        CrossFade(dst, oldS, newS, 3, 1, 512);
        // The width of 3 makes one pair plus an odd pixel. Pixel 0 differs and is the only one on
        // which the paths disagree, pixel 1 is equal in both pictures, and pixel 2 differs but
        // follows the plain rule on either path.
        const int want[3] = {path == 0 ? 0x80 : 0, 0, 0x80};
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(dst.Pixel(x, 0)[3], want[x]) << "path " << path << " pixel " << x;
    }
}

TEST_F(Transition, CrossFadeTailPixelsKeepBit15ByTheirOwnRule)
{
    // A 15-bit row of 7 on the multiplying paths: pixels 0-3 mix by fields,
    // which clears bit 15 even at factors 0 and 256; pixels 4-6 go pixel by
    // pixel by the plain rule at the factor capped to 255, so that the old
    // pixel (weight 0, or equal to the new one) and the new one (255) keep
    // bit 15 and a table mix clears it. Pixels 1 and 5 are equal in both.
    const int w = 7;
    TestSurface dst(w, 1, 15), oldS(w, 1, 15), newS(w, 1, 15);
    for (int x = 0; x < w; ++x) {
        // Adding 0x0421 raises each 5-bit field by one, so the old fields run from 3 to 9 and the
        // new ones from 30 down to 24. They never meet, which leaves pixels 1 and 5 as the only
        // equal ones. Bit 15 is set in both pictures throughout.
        Put16(oldS.Pixel(x, 0), 0x8000 | (0x0421 * x + 0x0C63));
        Put16(newS.Pixel(x, 0), x == 1 || x == 5 ? Get16(oldS.Pixel(x, 0)) : 0x8000 | (0x7BDE - 0x0421 * x));
    }
    const struct {
        int progress;
        bool fromNew;  // the picture the ends come from
        bool mixedEnd; // weights 1..254: only the equal tail pixel keeps bit 15
    } cases[] = {{0, false, false}, {3, false, false}, {512, false, true}, {1020, true, false}, {4000, true, false}};
    for (int path : {1, 2}) {
        for (const auto& c : cases) {
            UsePath(path);
            CrossFade(dst, oldS, newS, w, 1, c.progress);
            for (int x = 0; x < w; ++x) {
                const uint32_t got = Get16(dst.Pixel(x, 0));
                const uint32_t end = Get16((c.fromNew ? newS : oldS).Pixel(x, 0));
                const std::string where = "path " + std::to_string(path) + " progress " + std::to_string(c.progress) +
                    " pixel " + std::to_string(x);
                // Pixel 1 is equal in both pictures too, but it lies in the group and loses its
                // bit 15. In this case only that bit is checked, not the colours.
                if (c.mixedEnd)
                    EXPECT_EQ(got & 0x8000, x == 5 ? 0x8000u : 0u) << where;
                else
                    EXPECT_EQ(got, x < 4 ? end & 0x7FFF : end) << where;
            }
        }
    }
}

// Runs through the dispatcher instead of calling the fade directly, so that one call shows both
// that nothing is drawn and that the notification still goes out.
TEST_F(Transition, CrossFadeRefusals)
{
    const struct {
        const char* name;
        int oldBpp, newBpp, oldKind;
        bool failDest, failOld, failNew;
    } cases[] = {
        {"colour-keyed old picture", 32, 32, 1, false, false, false},
        {"old picture with an alpha plane", 32, 32, 2, false, false, false},
        {"old picture of another depth", 16, 32, 0, false, false, false},
        {"new picture of another depth", 32, 24, 0, false, false, false},
        {"destination lock fails", 32, 32, 0, true, false, false},
        {"old lock fails", 32, 32, 0, false, true, false},
        {"new lock fails", 32, 32, 0, false, false, true},
    };
    for (const auto& c : cases) {
        for (int path : {0, 2}) {
            TransSurface dst(4, 4, 32);
            TestSurface oldS(4, 4, c.oldBpp, c.oldKind), newS(4, 4, c.newBpp);
            // Eight bytes fit in the first row at each depth used, even at 16 bits. Had the fade
            // run at 512, the first byte would be a mix of 0x11 and 0x22, about 25, so a
            // destination byte still at 0 proves the refusal.
            std::memset(oldS.Pixel(0, 0), 0x11, 8);
            std::memset(newS.Pixel(0, 0), 0x22, 8);
            dst.failLock = c.failDest;
            oldS.failLock = c.failOld;
            newS.failLock = c.failNew;
            UsePath(path);
            DispatchTransition(
                1, &dst, &oldS, &newS, POINT{0, 0}, POINT{0, 0}, POINT{0, 0}, SIZE{4, 4}, RECT{0, 0, 4, 4}, 512);
            EXPECT_EQ(dst.Pixel(0, 0)[0], 0) << c.name;
            // When a later lock fails, those already taken have to be released, so the counts are
            // compared on all three surfaces.
            EXPECT_EQ(dst.locks, dst.unlocks) << c.name;
            EXPECT_EQ(oldS.locks, oldS.unlocks) << c.name;
            EXPECT_EQ(newS.locks, newS.unlocks) << c.name;
            // The dispatcher tells the destination all the same.
            ASSERT_EQ(dst.told.size(), 1u) << c.name;
            EXPECT_EQ(dst.told[0].touched.right, 4) << c.name;
        }
    }
}

TEST_F(Transition, ClipCases)
{
    // The three sizes differ, so each surface can be the one that limits the area.
    TestSurface dst(100, 80, 16), oldS(120, 90, 16), newS(110, 100, 16);
    // A cut on the left or top moves all three points by the same amount and shrinks the size,
    // which keeps the pictures aligned: old x -5 turns destination 10 into 15, new 20 into 25 and
    // width 30 into 25. A cut on the right or bottom only shrinks the size. An area wholly outside
    // yields zero points and a zero size.
    const struct {
        const char* name;
        POINT d, o, n;
        SIZE size;
        RECT clip;
        POINT wantD, wantO, wantN;
        SIZE wantSize;
    } cases[] = {
        {"inside", {5, 6}, {7, 8}, {9, 10}, {20, 30}, {0, 0, 100, 80}, {5, 6}, {7, 8}, {9, 10}, {20, 30}},
        {"10 left of the clip", {10, 0}, {0, 0}, {3, 0}, {40, 5}, {20, 0, 100, 80}, {20, 0}, {10, 0}, {13, 0}, {30, 5}},
        {"above the clip", {0, 0}, {0, 0}, {0, 0}, {40, 50}, {0, 15, 100, 80}, {0, 15}, {0, 15}, {0, 15}, {40, 35}},
        {"past the clip's right and bottom", {50, 40}, {0, 0}, {0, 0}, {40, 30}, {0, 0, 70, 60}, {50, 40}, {0, 0},
            {0, 0}, {20, 20}},
        {"old x -5", {10, 0}, {-5, 0}, {20, 0}, {30, 5}, {0, 0, 100, 80}, {15, 0}, {0, 0}, {25, 0}, {25, 5}},
        {"new y -7", {0, 10}, {0, 20}, {0, -7}, {5, 30}, {0, 0, 100, 80}, {0, 17}, {0, 27}, {0, 0}, {5, 23}},
        {"destination negative", {-4, -3}, {0, 0}, {0, 0}, {10, 10}, {-50, -50, 100, 80}, {0, 0}, {4, 3}, {4, 3},
            {6, 7}},
        {"destination narrower", {90, 0}, {0, 0}, {0, 0}, {40, 5}, {0, 0, 200, 200}, {90, 0}, {0, 0}, {0, 0}, {10, 5}},
        {"old picture's right edge", {0, 0}, {100, 0}, {0, 0}, {40, 5}, {0, 0, 100, 80}, {0, 0}, {100, 0}, {0, 0},
            {20, 5}},
        {"new picture's bottom", {0, 0}, {0, 0}, {0, 95}, {5, 40}, {0, 0, 100, 80}, {0, 0}, {0, 0}, {0, 95}, {5, 5}},
        {"wholly outside", {150, 0}, {0, 0}, {0, 0}, {10, 10}, {0, 0, 100, 80}, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
    };
    for (const auto& c : cases) {
        // The clipping changes its point and size arguments in place, so it works on copies; the
        // rectangle functions below need the unclipped values again.
        POINT d = c.d, o = c.o, n = c.n;
        SIZE s = c.size;
        ClipTransition(&dst, &oldS, &newS, d, o, n, s, c.clip);
        EXPECT_EQ(d.x, c.wantD.x) << c.name;
        EXPECT_EQ(d.y, c.wantD.y) << c.name;
        EXPECT_EQ(o.x, c.wantO.x) << c.name;
        EXPECT_EQ(o.y, c.wantO.y) << c.name;
        EXPECT_EQ(n.x, c.wantN.x) << c.name;
        EXPECT_EQ(n.y, c.wantN.y) << c.name;
        EXPECT_EQ(s.cx, c.wantSize.cx) << c.name;
        EXPECT_EQ(s.cy, c.wantSize.cy) << c.name;
        const RECT r = CalcTransitionRect(&dst, &oldS, &newS, c.d, c.o, c.n, c.size, c.clip);
        // The rectangle is the clipped destination point plus the clipped size, for example (50,
        // 40, 70, 60) for the case past the right and bottom. An empty area must come back as all
        // zeros, not as an empty rectangle at some position.
        const RECT want = c.wantSize.cx > 0
            ? RECT{c.wantD.x, c.wantD.y, c.wantD.x + c.wantSize.cx, c.wantD.y + c.wantSize.cy}
            : RECT{0, 0, 0, 0};
        EXPECT_TRUE(SameRect(r, want)) << c.name << ": " << Str(r);
        EXPECT_TRUE(SameRect(CalcTransitionRectOf(&dst, &oldS, &newS, c.d, c.o, c.n, c.size, c.clip), want)) << c.name;
    }

    // A clip rect with a negative right empties the size and leaves the points.
    POINT d{3, 4}, o{5, 6}, n{7, 8};
    SIZE s{10, 10};
    // Unlike the case wholly outside above, which zeroes the points, this one leaves them alone,
    // so callers have to look at the size to know that nothing remains.
    ClipTransition(&dst, &oldS, &newS, d, o, n, s, RECT{0, 0, -1, 80});
    EXPECT_EQ(s.cx, 0);
    EXPECT_EQ(s.cy, 0);
    EXPECT_EQ(d.x, 3);
    EXPECT_EQ(o.x, 5);
    EXPECT_TRUE(SameRect(CalcTransitionRect(&dst, &oldS, &newS, POINT{3, 4}, POINT{5, 6}, POINT{7, 8}, SIZE{10, 10},
                             RECT{-20, 0, -1, 80}),
        RECT{0, 0, 0, 0}));
    EXPECT_TRUE(SameRect(CalcTransitionRect(nullptr, &oldS, &newS, POINT{0, 0}, POINT{0, 0}, POINT{0, 0}, SIZE{10, 10},
                             RECT{0, 0, 100, 80}),
        RECT{0, 0, 0, 0}));
}

TEST_F(Transition, DispatcherKinds)
{
    TransSurface oldS(40, 30, 32), newS(40, 30, 32);
    std::memset(newS.Pixel(0, 0), 0x44, 40 * 4);
    // The point and the size are named objects because their addresses are compared with what the
    // hook receives. With x at -5, five of the 20 columns fall off the left edge, which gives the
    // region 0 to 15 across and 3 to 13 down.
    const POINT d{-5, 3}, o{0, 0}, n{0, 0};
    const SIZE size{20, 10};
    const RECT clip{0, 0, 40, 30};
    const RECT region{0, 3, 15, 13};
    // The range reaches beyond the known kinds, -1 and 1 to 34, on both sides, so unknown numbers
    // are covered as well as the gap at 0.
    for (int kind = -3; kind <= 36; ++kind) {
        const std::string name = "kind " + std::to_string(kind);
        TransSurface dst(40, 30, 32);
        DispatchTransition(kind, &dst, &oldS, &newS, d, o, n, size, clip, 1024);
        const RECT query = GetTransitionRect(kind, &dst, &oldS, &newS, d, o, n, size, clip, 1024);
        const bool known = kind >= -1 && kind <= 34 && kind != 0;
        EXPECT_TRUE(SameRect(query, known ? region : RECT{0, 0, 0, 0})) << name << ": " << Str(query);
        // Every kind but 0 is live and tells exactly once.
        ASSERT_EQ(dst.told.size(), known ? 1u : 0u) << name;
        if (known) {
            EXPECT_TRUE(SameRect(dst.told[0].touched, query)) << name;
            // The hook gets the caller's arguments, unclipped.
            EXPECT_EQ(dst.told[0].dstPt, &d) << name;
            EXPECT_EQ(dst.told[0].size, &size) << name;
            EXPECT_EQ(dst.told[0].oldPicture, &oldS) << name;
            EXPECT_EQ(dst.told[0].progress, 1024) << name;
        } else {
            EXPECT_EQ(dst.Pixel(0, 5)[0], 0) << name;
        }
        EXPECT_EQ(dst.fills, kind == -1 ? 1 : 0) << name;
    }

    // Kind -1 turns the whole destination white and reports only the region.
    TransSurface dst(40, 30, 32);
    // Progress 0 shows that the white fill doesn't wait for the transition to advance. Pixel (39,
    // 29) is the far corner, well outside the reported region.
    DispatchTransition(-1, &dst, &oldS, &newS, d, o, n, size, clip, 0);
    EXPECT_EQ(dst.Pixel(39, 29)[0], 0xFF);
    ASSERT_EQ(dst.told.size(), 1u);
    EXPECT_TRUE(SameRect(dst.told[0].touched, region));

    // Kind 1 through the functor draws the new picture at 1024.
    CTransitionFunctor functor;
    TransSurface faded(40, 30, 32);
    functor.DispatchTransition(1, &faded, &oldS, &newS, o, o, o, SIZE{40, 30}, clip, 1024);
    EXPECT_EQ(faded.Pixel(0, 0)[0], 0x44);
    // The query uses progress 0 although the drawing used 1024: the reported region covers the
    // whole area at either progress.
    EXPECT_TRUE(SameRect(
        functor.GetTransitionRect(1, &faded, &oldS, &newS, o, o, o, SIZE{40, 30}, clip, 0), RECT{0, 0, 40, 30}));

    // A missing picture: nothing drawn, an empty rect told.
    TransSurface lone(40, 30, 32);
    DispatchTransition(1, &lone, nullptr, &newS, o, o, o, SIZE{40, 30}, clip, 1024);
    ASSERT_EQ(lone.told.size(), 1u);
    EXPECT_TRUE(SameRect(lone.told[0].touched, RECT{0, 0, 0, 0}));
    // No destination: nobody to tell, nothing to fill.
    DispatchTransition(-1, nullptr, &oldS, &newS, o, o, o, SIZE{40, 30}, clip, 1024);
}

// With equal sizes and no offsets nothing is cut, so each kind must report the whole area even
// halfway through, at 512. Kind 0 is skipped because its query returns an all-zero rectangle.
TEST_F(Transition, FullScreenReportsWholeScreen)
{
    TestSurface dst(800, 600, 16), oldS(800, 600, 16), newS(800, 600, 16);
    for (int kind = -1; kind <= 34; ++kind) {
        if (kind == 0)
            continue;
        const RECT r = GetTransitionRect(
            kind, &dst, &oldS, &newS, POINT{0, 0}, POINT{0, 0}, POINT{0, 0}, SIZE{800, 600}, RECT{0, 0, 800, 600}, 512);
        EXPECT_TRUE(SameRect(r, RECT{0, 0, 800, 600})) << kind;
    }
}
