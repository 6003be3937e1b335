/*
 * Draws rotated pictures with the engine and checks the result byte for byte against a slow model
 * that works one pixel at a time. RefRotate is that model: RefBounds gives it the box to scan, it
 * maps a destination pixel back into the source, and RefIsKey, RefOver and the pixel_ref helpers
 * settle what is written there. Tests that use the model fill the surfaces from a seeded generator
 * or with numbered pixels, draw the same call on two equal destinations and compare them with
 * SameSurface. Others rely on values worked out by hand, so they hold independently of the model.
 * The blend tables are built once for the suite, and the CPU flags override is reset after each
 * test.
 */
#include "engine/pixel/BltRotate.h"
#include "engine/pixel/CBlendTables.h"
#include "engine/pixel/CBltFunctor.h"
#include "engine/pixel/CCpuInfo.h"
#include "engine/system/CSinTable.h"
#include "tests/pixel/PixelReference.h"
#include "tests/support/RectCompare.h"
#include "tests/support/TestSurface.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

using pixel_ref::FormatOf;
using pixel_ref::Get16;
using pixel_ref::Put16;

class Rotate : public ::testing::Test {
protected:
    // GoogleTest calls this once, ahead of the suite's first test. A test that blends and is moved
    // to another fixture has to build the tables there.
    static void SetUpTestSuite() { BuildBlendTables(); }
    // Runs even when a test stops at a failed ASSERT, so the override of 0 set in
    // SmallAnglesDrawAsThePlainBlit does not stay in force for later tests.
    void TearDown() override { SetCpuFlagsOverride(-1); }
};

uint32_t Get32(const uint8_t* p)
{
    // The top byte is widened to unsigned before the shift: as an int, a value of 0x80 or more
    // would be shifted into the sign bit. Reading byte by byte fixes the order as lowest first,
    // whatever the host's.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void Put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// ---- Reference model, written from the rotation's formulas one pixel at a time. ----

// The "over" composite onto a destination alpha byte.
void RefOver(int bpp, uint8_t* d, const uint8_t* s, uint8_t* D, int a)
{
    const pixel_ref::Fmt f = FormatOf(bpp);
    // A weight of 0 must leave before the empty-plane case below, which would otherwise copy the
    // source colour under an alpha of 0.
    if (a <= 0)
        return;
    // Nothing lies underneath, so the source colour is copied whole and the plane takes its alpha.
    // The weighted path would mix in the old colour only at weight 0, but would still pass the
    // source through its rounding.
    if (*D == 0) {
        std::memcpy(d, s, f.bytes);
        *D = static_cast<uint8_t>(a);
        return;
    }
    // The share of the old alpha that shows through the new one. With *D = 200 and a = 100, dp =
    // 200 * 155 / 255 = 121 and total = 221. As dp is at most 255 - a, total stays within a byte,
    // and as a is above 0 here, the divisions by total are defined.
    const int dp = *D * (255 - a) / 255;
    const int total = a + dp;
    *D = static_cast<uint8_t>(total);
    // Both shares scaled so that together they make about 255: for a = 100, dp = 121, total = 221
    // this gives ws = 115 and wd = 139. Each division rounds down, so the sum may fall short of
    // 255, here by 1.
    const int ws = a * 255 / total, wd = dp * 255 / total;
    // At two bytes the weights drop to five bits, 0 to 31: 115 becomes 14 and 139 becomes 17.
    if (f.bytes == 2) {
        Put16(d, (pixel_ref::TableTerm(f, Get16(d), wd >> 3) + pixel_ref::TableTerm(f, Get16(s), ws >> 3)) & 0xFFFF);
        return;
    }
    // Only three colour bytes are mixed; at 32 bits the destination's fourth byte keeps its value,
    // unlike in the copy onto an empty plane.
    for (int i = 0; i < 3; ++i)
        d[i] = static_cast<uint8_t>(ws * s[i] / 255 + wd * d[i] / 255);
}

// The key test of the rotation: the packed key at 15 and 16 bits, the low
// 24 bits at 24, the whole 32-bit word at 32.
bool RefIsKey(int bpp, const uint8_t* p, uint32_t key)
{
    // The key is held as 0xRRGGBB and cut down to the pixel's format before comparing. For
    // 0x20FF40 the packed key is 0x13E8 at 15 bits and 0x27E8 at 16, so source colours that differ
    // only in the dropped low bits count as the key too.
    const uint32_t r = (key >> 16) & 0xFF, g = (key >> 8) & 0xFF, b = key & 0xFF;
    if (bpp == 15)
        return Get16(p) == (((r & 0xF8) << 7) | ((g & 0xF8) << 2) | (b >> 3));
    if (bpp == 16)
        return Get16(p) == (((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3));
    if (bpp == 24)
        return static_cast<uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16)) == (key & 0xFFFFFF);
    return Get32(p) == key;
}

// The box of the turned picture, right and bottom exclusive, clipped to nothing. It turns the
// rect's four corners forward about its centre, whereas RefRotate maps destination pixels
// backward.
RECT RefBounds(const POINT& pt, const RECT& sr, int angle)
{
    angle = std::clamp(angle, 0, 1023);
    // Equals 511 - (angle >> 1). A full turn is 512 table steps, so the exact inverse of the
    // sampling angle would be 512 - (angle >> 1): the box belongs to a picture one step further
    // round. LargePictureLosesItsCorners shows the effect.
    const int k = (1023 - angle) >> 1;
    // The table is read as 16.16 fixed point, and the cosine is the sine a quarter turn, 128
    // entries, further on.
    const int64_t s = CSinTable::Get(k), c = CSinTable::Get(k + 128);
    const int64_t w = int64_t{sr.right} - sr.left, h = int64_t{sr.bottom} - sr.top;
    const int64_t a = w >> 1, b = h >> 1;
    int64_t xs[4], ys[4];
    // The far corners are w - a and h - b, not a and b, so that odd sizes keep their full extent:
    // w = 9 gives -4 and 5.
    const int64_t dxs[4] = {-a, w - a, w - a, -a}, dys[4] = {-b, -b, h - b, h - b};
    for (int i = 0; i < 4; ++i) {
        // The shift rounds down, also below zero. For a 10 by 8 rect at (20, 20) and angle 0, the
        // slight tilt of k = 511 takes the left corner a little past -5, which becomes -6, so the
        // smallest x is 25 - 6 = 19.
        xs[i] = pt.x + a + ((c * dxs[i] - s * dys[i]) >> 16);
        ys[i] = pt.y + b + ((s * dxs[i] + c * dys[i]) >> 16);
    }
    return RECT{static_cast<int32_t>(*std::min_element(xs, xs + 4) - 2),
        static_cast<int32_t>(*std::min_element(ys, ys + 4) - 2),
        static_cast<int32_t>(*std::max_element(xs, xs + 4) + 3),
        static_cast<int32_t>(*std::max_element(ys, ys + 4) + 3)};
}

// The whole rotation drawn into want. With boxed false every destination
// pixel is mapped, not only those of the bounds box: the picture the bounds
// would give if they held all of it.
void RefRotate(TestSurface& want, TestSurface& src, const POINT& pt, const RECT& sr, const RECT& cr, int p1, int p2,
    bool boxed = true)
{
    const int bpp = src.GetBpp();
    const pixel_ref::Fmt f = FormatOf(bpp);
    // Bytes per pixel are compared, not depths, so a 15-bit source does draw on a 16-bit
    // destination.
    if (f.bytes != FormatOf(want.GetBpp()).bytes)
        return;
    const int g = std::clamp(p1, 0, 255), angle = std::clamp(p2, 0, 1023);
    const RECT bounds = RefBounds(pt, sr, angle);
    RECT scan = bounds, source = sr;
    // This is the engine's own clipping, not a model of it, so comparisons with RefRotate do not
    // test it; ClipRotateRectsCases does, against fixed rects. The shrunken source is not used
    // below: sampling is limited by the unclipped sr.
    ClipRotateRects(&want, &src, scan, source, cr);
    // Catches the empty rects that clipping returns, such as {0, 0, 0, 0} for a source one pixel
    // wide, and applies with boxed false as well.
    if (scan.right <= cr.left || scan.bottom <= cr.top)
        return;
    // As used below, kind 1 skips key pixels, kind 2 takes its weight from the alpha plane and
    // kind 0 draws each pixel sampled. Kind 3 on either side draws nothing.
    const int kind = src.GetBlitType() & 3, destKind = want.GetBlitType() & 3;
    if (kind == 3 || destKind == 3)
        return;
    int dw, dh, sw, sh;
    want.GetSize(dw, dh);
    src.GetSize(sw, sh);
    // Angles 2n and 2n + 1 share a table step, so 0 and 1 both draw unturned.
    const int k = angle >> 1;
    const int64_t s = CSinTable::Get(k), c = CSinTable::Get(k + 128);
    const int64_t w = int64_t{sr.right} - sr.left, h = int64_t{sr.bottom} - sr.top;
    // The turn is about the centre of the rect in both spaces. Halves round down, so for even
    // sizes the centre is the pixel right of and below the true middle, which is why a half turn
    // lands one pixel further right and down.
    const int64_t cx = pt.x + (w >> 1), cy = pt.y + (h >> 1);
    const int64_t scx = sr.left + (w >> 1), scy = sr.top + (h >> 1);
    const RECT box = boxed ? bounds : RECT{0, 0, dw, dh};
    const RECT limit = boxed ? scan : RECT{0, 0, dw, dh};
    for (int64_t v = box.top; v < box.bottom; ++v) {
        for (int64_t u = box.left; u < box.right; ++u) {
            if (v < limit.top || v >= limit.bottom || u < limit.left || u >= limit.right)
                continue;
            if (u < 0 || u >= dw || v < 0 || v >= dh)
                continue;
            const int64_t dx = u - cx, dy = v - cy;
            // Going from destination to source gives each destination pixel at most one sample and
            // leaves no holes. At angle 256, s is 65536 and c is 0, so the sample is (scx - dy,
            // scy + dx).
            const int64_t x = scx + ((dx * c - dy * s) >> 16);
            const int64_t y = scy + ((dx * s + dy * c) >> 16);
            // Two limits hold at once: the source rect, and the surface itself, since the rect may
            // reach past it.
            if (x < sr.left || x >= sr.right || y < sr.top || y >= sr.bottom || x < 0 || x >= sw || y < 0 || y >= sh)
                continue;
            const uint8_t* p = src.Pixel(static_cast<int>(x), static_cast<int>(y));
            uint8_t* d = want.Pixel(static_cast<int>(u), static_cast<int>(v));
            const int alpha = kind == 2 ? *src.Alpha(static_cast<int>(x), static_cast<int>(y)) : 0;
            if (kind == 1 && RefIsKey(bpp, p, src.GetColorKey()))
                continue;
            if (kind != 2) {
                // Full opacity copies the raw bytes, the fourth one at 32 bits included, with no
                // rounding from a blend.
                if (g == 255)
                    std::memcpy(d, p, f.bytes);
                else
                    pixel_ref::BlendPixel(f, d, p, g);
            } else if (destKind == 2) {
                // Opacity is taken off the plane's alpha rather than multiplied in: alpha 100 at
                // opacity 200 weighs 100 + 200 - 255 = 45. Only this branch writes the
                // destination's plane.
                RefOver(bpp, d, p, want.Alpha(static_cast<int>(u), static_cast<int>(v)),
                    g == 255 ? alpha : std::max(0, alpha + g - 255));
            } else {
                const int weight = g == 255 ? alpha : alpha + g - 255;
                if (weight > 0)
                    pixel_ref::BlendPixel(f, d, p, weight);
            }
        }
    }
}

// Random pixels, a quarter of them the key (at 32 bits half of those with
// another fourth byte); alpha planes mix 0, 40, 255 and any value.
void Randomise(TestSurface& s, std::mt19937& rng, uint32_t key)
{
    int w, h;
    s.GetSize(w, h);
    const int bpp = s.GetBpp();
    const int B = s.Bytes();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = s.Pixel(x, y);
            const uint32_t pick = rng() % 8;
            // The bytes are filled before the key is put over them. The number of draws per pixel
            // depends on the format and on the plane, so changing either shifts the random data of
            // whatever is filled next.
            for (int i = 0; i < B; ++i)
                p[i] = static_cast<uint8_t>(rng());
            if (pick < 2) {
                const uint32_t r = (key >> 16) & 0xFF, g = (key >> 8) & 0xFF, b = key & 0xFF;
                if (bpp == 15)
                    Put16(p, ((r & 0xF8) << 7) | ((g & 0xF8) << 2) | (b >> 3));
                else if (bpp == 16)
                    Put16(p, ((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3));
                else
                    p[0] = static_cast<uint8_t>(b), p[1] = static_cast<uint8_t>(g), p[2] = static_cast<uint8_t>(r);
                // With a key such as 0x0020FF40 the pixels given 0x40 match in colour only and
                // have to be drawn. With 0x40A0B0C0 both choices are the key.
                if (B == 4)
                    p[3] = pick == 0 ? static_cast<uint8_t>(key >> 24) : 0x40;
            }
            if (s.HasAlphaPlane()) {
                const uint32_t r = rng() % 5;
                *s.Alpha(x, y) = r == 0 ? 0 : r == 1 ? 40 : r == 2 ? 255 : static_cast<uint8_t>(rng());
            }
        }
    }
}

// The first differing byte of pixels or plane, and the canaries.
::testing::AssertionResult SameSurface(TestSurface& got, TestSurface& want)
{
    int w, h;
    got.GetSize(w, h);
    int diffs = 0;
    std::string first;
    for (int y = 0; y < h; ++y) {
        // The && chain reaches diffs++ only for a byte that differs, so diffs counts them all
        // while the message is built just once, at the first. Both surfaces must have the same
        // size and format; only got is asked for its measurements.
        for (int i = 0; i < w * got.Bytes(); ++i)
            if (got.Pixel(0, y)[i] != want.Pixel(0, y)[i] && diffs++ == 0)
                first = "pixel (" + std::to_string(i / got.Bytes()) + ", " + std::to_string(y) + ") byte " +
                    std::to_string(i % got.Bytes()) + ": " + std::to_string(got.Pixel(0, y)[i]) + " want " +
                    std::to_string(want.Pixel(0, y)[i]);
        if (got.HasAlphaPlane())
            for (int x = 0; x < w; ++x)
                if (*got.Alpha(x, y) != *want.Alpha(x, y) && diffs++ == 0)
                    first = "alpha (" + std::to_string(x) + ", " + std::to_string(y) +
                        "): " + std::to_string(*got.Alpha(x, y)) + " want " + std::to_string(*want.Alpha(x, y));
    }
    // Tested ahead of the differences, so a write outside the pixels is reported even if the
    // picture also differs.
    if (!got.CanariesIntact())
        return ::testing::AssertionFailure() << "canary overwritten";
    if (diffs)
        return ::testing::AssertionFailure() << diffs << " bytes differ, first " << first;
    return ::testing::AssertionSuccess();
}

// A 32-bit opaque source whose pixel (x, y) holds 1 + x | y << 16, so that
// each destination pixel tells which source pixel it sampled (0: none).
void Numbered(TestSurface& s)
{
    int w, h;
    s.GetSize(w, h);
    // The 1 added to x keeps 0 free for undrawn pixels. Source (0, 0) holds 1 and (3, 2) holds
    // 0x20004.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            Put32(s.Pixel(x, y), static_cast<uint32_t>((x + 1) | (y << 16)));
}

// Draws by mode 2 of DispatchBlt with the whole destination as clip. A test that needs another
// clip calls BltRotate directly.
void Rotate2(TestSurface& dst, TestSurface& src, POINT pt, RECT sr, int p1, int p2)
{
    int w, h;
    dst.GetSize(w, h);
    DispatchBlt(2, &dst, &src, pt, sr, RECT{0, 0, w, h}, p1, p2);
}

} // namespace

TEST_F(Rotate, EveryFamilyMatchesTheFormula)
{
    const struct {
        const char* name;
        int sw, sh, dw, dh;
        POINT pt;
        RECT src, clip;
    } geometry[] = {
        {"odd sizes, room around", 9, 7, 24, 22, {7, 7}, {0, 0, 9, 7}, {0, 0, 24, 22}},
        {"even sizes", 10, 8, 24, 24, {6, 8}, {0, 0, 10, 8}, {0, 0, 24, 24}},
        {"inner source rect", 16, 14, 26, 26, {8, 8}, {3, 2, 12, 11}, {0, 0, 26, 26}},
        {"clipped at each edge", 12, 12, 14, 12, {-2, -3}, {0, 0, 12, 12}, {1, 2, 12, 10}},
        {"past the destination", 11, 9, 12, 10, {4, 3}, {0, 0, 11, 9}, {0, 0, 12, 10}},
        {"source rect past the surface", 8, 8, 24, 24, {4, 4}, {-3, -2, 11, 10}, {0, 0, 24, 24}},
        {"two wide", 6, 6, 12, 12, {3, 3}, {2, 0, 4, 6}, {0, 0, 12, 12}},
        {"one wide", 6, 6, 12, 12, {3, 3}, {2, 0, 3, 6}, {0, 0, 12, 12}},
        {"clip misses", 6, 6, 12, 12, {3, 3}, {0, 0, 6, 6}, {30, 0, 40, 12}},
        {"negative clip", 6, 6, 12, 12, {3, 3}, {0, 0, 6, 6}, {-5, -5, -1, -1}},
        {"far off the destination", 6, 6, 12, 12, {-40, 3}, {0, 0, 6, 6}, {0, 0, 12, 12}},
    };
    const int angles[] = {-5, 0, 1, 2, 77, 100, 255, 256, 300, 511, 512, 640, 768, 900, 1022, 1023, 2000};
    // Values on both sides of 0 to 255 check the clamping; 1 and 128 exercise weights that make
    // many alphas fall to 0 or below.
    const int opacities[] = {-5, 0, 1, 128, 200, 255, 256};
    // Kind and plane are set apart: in {2, 1, true} the destination has a plane but is not kind 2,
    // so the picture is blended plainly and the plane must not change. The two rows with a 3 must
    // draw nothing.
    const struct {
        int srcKind;
        int dstKind;
        bool dstPlane;
    } kinds[] = {
        {0, 0, false},
        {0, 2, true},
        {1, 0, false},
        {1, 2, true},
        {2, 0, false},
        {2, 1, true},
        {2, 2, true},
        {2, 3, false},
        {3, 0, false},
    };
    // A fixed seed gives the same sequence on each run, so a failing combination can be repeated.
    // The generator runs on through the loops, though: removing a case changes the data of those
    // after it.
    std::mt19937 rng(2105);
    for (int bpp : {15, 16, 24, 32}) {
        for (const auto& k : kinds) {
            for (int angle : angles) {
                for (int opacity : opacities) {
                    for (const auto& g : geometry) {
                        const std::string name = "bpp " + std::to_string(bpp) + " kinds " + std::to_string(k.srcKind) +
                            "->" + std::to_string(k.dstKind) + " angle " + std::to_string(angle) + " opacity " +
                            std::to_string(opacity) + " " + g.name;
                        // Tight: a read past the source's last pixel meets the sanitizer.
                        TestSurface src(g.sw, g.sh, bpp, k.srcKind, false, true);
                        TestSurface dst(g.dw, g.dh, bpp, k.dstKind, k.dstPlane);
                        // Must be set before Randomise and the drawing, which both take the key.
                        // Only at 32 bits can the key have a top byte other than 0, as only there
                        // is that byte compared.
                        src.colorKey = bpp == 32 && rng() % 2 ? 0x40A0B0C0u : 0x0020FF40u;
                        Randomise(src, rng, src.colorKey);
                        Randomise(dst, rng, 0);
                        // Copied after the fill and before either drawing, so both start from
                        // equal bytes and an untouched pixel compares equal.
                        TestSurface want = dst;
                        RefRotate(want, src, g.pt, g.src, g.clip, opacity, angle);
                        BltRotate(&dst, &src, g.pt, g.src, g.clip, opacity, angle);
                        // A mismatch ends the test, since one fault would tend to repeat over
                        // thousands of combinations; the lock counts only record a failure and go
                        // on.
                        ASSERT_TRUE(SameSurface(dst, want)) << name;
                        EXPECT_EQ(dst.locks, dst.unlocks) << name;
                        EXPECT_EQ(src.locks, src.unlocks) << name;
                    }
                }
            }
        }
    }
}

TEST_F(Rotate, SmallAnglesDrawAsThePlainBlit)
{
    SetCpuFlagsOverride(0);
    std::mt19937 rng(1);
    for (int bpp : {15, 16, 24, 32}) {
        for (int kind : {0, 2}) {
            for (int angle : {0, 1}) {
                for (int opacity : {255, 200, 128}) {
                    const std::string name = "bpp " + std::to_string(bpp) + " kind " + std::to_string(kind) +
                        " angle " + std::to_string(angle) + " opacity " + std::to_string(opacity);
                    TestSurface src(9, 8, bpp, kind), rotated(20, 20, bpp), plain(20, 20, bpp);
                    Randomise(src, rng, 0);
                    Randomise(rotated, rng, 0);
                    plain = rotated;
                    // At table step 0 the sample is the pixel's own offset from the centre, so the
                    // 7 by 6 rect must land at (5, 6) exactly as BltNormal puts it, blending
                    // included.
                    Rotate2(rotated, src, POINT{5, 6}, RECT{1, 1, 8, 7}, opacity, angle);
                    BltNormal(&plain, &src, POINT{5, 6}, RECT{1, 1, 8, 7}, RECT{0, 0, 20, 20}, opacity, 0);
                    EXPECT_TRUE(SameSurface(rotated, plain)) << name;
                }
            }
        }
    }
}

TEST_F(Rotate, HalfAndQuarterTurns)
{
    TestSurface src(8, 6, 32);
    Numbered(src);
    const POINT pt{10, 10};
    const int64_t cx = pt.x + 4, cy = pt.y + 3, scx = 4, scy = 3;

    // 512: (cx + dx, cy + dy) takes (scx - dx, scy - dy), so the picture
    // covers x + 1 .. x + W and y + 1 .. y + H.
    TestSurface half(30, 30, 32);
    Rotate2(half, src, pt, RECT{0, 0, 8, 6}, 256, 512);
    for (int v = 0; v < 30; ++v) {
        for (int u = 0; u < 30; ++u) {
            // With cx = 14 the sampled column is 4 - (u - 14) = 18 - u, which lies in 0 to 7 for u
            // = 11 to 18.
            const bool inside = u >= pt.x + 1 && u <= pt.x + 8 && v >= pt.y + 1 && v <= pt.y + 6;
            const uint32_t want =
                inside ? Get32(src.Pixel(static_cast<int>(scx - (u - cx)), static_cast<int>(scy - (v - cy)))) : 0;
            ASSERT_EQ(Get32(half.Pixel(u, v)), want) << u << ", " << v;
        }
    }

    // 256: a quarter turn counter-clockwise, (cx + dx, cy + dy) takes
    // (scx - dy, scy + dx).
    TestSurface quarter(30, 30, 32);
    Rotate2(quarter, src, pt, RECT{0, 0, 8, 6}, 256, 256);
    int drawn = 0;
    for (int v = 0; v < 30; ++v) {
        for (int u = 0; u < 30; ++u) {
            // Here the column is 17 - v and the row u - 11, so the 8 by 6 picture covers u = 11 to
            // 16 and v = 10 to 17.
            const int64_t sx = scx - (v - cy), sy = scy + (u - cx);
            const bool inside = sx >= 0 && sx < 8 && sy >= 0 && sy < 6;
            const uint32_t want = inside ? Get32(src.Pixel(static_cast<int>(sx), static_cast<int>(sy))) : 0;
            ASSERT_EQ(Get32(quarter.Pixel(u, v)), want) << u << ", " << v;
            drawn += inside;
        }
    }
    // 8 * 6: an exact quarter turn shows each source pixel once, and the box cuts none off.
    EXPECT_EQ(drawn, 48);
    // The top-left source pixel ends at the bottom left: counter-clockwise.
    EXPECT_EQ(Get32(quarter.Pixel(static_cast<int>(cx - 3), static_cast<int>(cy + 4))), 1u);
}

TEST_F(Rotate, AnglesAndOpacitiesAreClamped)
{
    std::mt19937 rng(5);
    // 1024 would be a full turn, yet it does not wrap to 0: it is held at 1023, the last step
    // before it.
    const struct {
        int angle;
        int same;
    } angles[] = {{-5, 0}, {-100000, 0}, {2000, 1023}, {1024, 1023}};
    for (const auto& a : angles) {
        TestSurface src(12, 10, 16), got(30, 30, 16), want(30, 30, 16);
        Randomise(src, rng, 0);
        Rotate2(got, src, POINT{9, 9}, RECT{0, 0, 12, 10}, 256, a.angle);
        Rotate2(want, src, POINT{9, 9}, RECT{0, 0, 12, 10}, 256, a.same);
        EXPECT_TRUE(SameSurface(got, want)) << a.angle;
        // The reported rectangle takes the clamped angle too.
        ASSERT_EQ(got.touched.size(), 1u);
        EXPECT_EQ(got.touched[0], want.touched[0]) << a.angle;
        EXPECT_EQ(GetBltRect(2, &got, &src, POINT{9, 9}, RECT{0, 0, 12, 10}, RECT{0, 0, 30, 30}, 256, a.angle),
            want.touched[0])
            << a.angle;
    }
    for (int angle : {0, 300}) {
        TestSurface src(12, 10, 24), dst(30, 30, 24);
        Randomise(src, rng, 0);
        Randomise(dst, rng, 0);
        TestSurface at255 = dst, at256 = dst, at0 = dst;
        Rotate2(at255, src, POINT{9, 9}, RECT{0, 0, 12, 10}, 255, angle);
        Rotate2(at256, src, POINT{9, 9}, RECT{0, 0, 12, 10}, 256, angle);
        Rotate2(at0, src, POINT{9, 9}, RECT{0, 0, 12, 10}, 0, angle);
        EXPECT_TRUE(SameSurface(at256, at255)) << angle;
        EXPECT_TRUE(SameSurface(at0, dst)) << angle;
        // Shows that the picture did draw, without which the two equalities above would hold for a
        // blit that does nothing.
        EXPECT_FALSE(SameSurface(at255, dst)) << angle;
    }
}

TEST_F(Rotate, BoundsAreReportedAsTouched)
{
    // Angle 0: the box of k = 511 (by hand: corners 19..30 by 19..28), wider
    // than the picture plus margins, {18, 18, 33, 31}.
    TestSurface src(10, 8, 32), dst(64, 64, 32);
    const RECT r = CalcRotatedBounds(&dst, &src, POINT{20, 20}, RECT{0, 0, 10, 8}, RECT{0, 0, 64, 64}, 256, 0);
    // The margins are 2 before the smallest corner and 3 past the largest: 19 - 2 = 17 on both
    // axes, 30 + 3 = 33 across and 28 + 3 = 31 down.
    EXPECT_EQ(r, (RECT{17, 17, 33, 31}));
    for (int mode : {2, 3}) {
        TestSurface d(64, 64, 32);
        DispatchBlt(mode, &d, &src, POINT{20, 20}, RECT{0, 0, 10, 8}, RECT{0, 0, 64, 64}, 256, 0);
        ASSERT_EQ(d.touched.size(), 1u) << mode;
        EXPECT_EQ(d.touched[0], r) << mode;
    }
    // Not clipped: a picture near the edge reports its box past the surface.
    const RECT edge = GetBltRect(2, &dst, &src, POINT{-6, 60}, RECT{0, 0, 10, 8}, RECT{0, 0, 64, 64}, 256, 100);
    EXPECT_EQ(edge, RefBounds(POINT{-6, 60}, RECT{0, 0, 10, 8}, 100));
    EXPECT_LT(edge.left, 0);
    EXPECT_GT(edge.bottom, 64);
}

TEST_F(Rotate, OnePixelWideOrHighDrawsNothing)
{
    TestSurface src(6, 6, 32);
    Numbered(src);
    // One column, one row, and a rect with no width at all. The call still reports one touched
    // rectangle each time.
    for (const RECT& rect : {RECT{2, 0, 3, 6}, RECT{0, 4, 6, 5}, RECT{3, 3, 3, 6}}) {
        for (int angle : {0, 256, 700}) {
            TestSurface dst(20, 20, 32);
            Rotate2(dst, src, POINT{5, 5}, rect, 256, angle);
            TestSurface blank(20, 20, 32);
            EXPECT_TRUE(SameSurface(dst, blank)) << rect << " angle " << angle;
            EXPECT_EQ(dst.touched.size(), 1u);
        }
    }
}

TEST_F(Rotate, KeysAlphaAndTheDestinationPlane)
{
    // A keyed 32-bit source: a key-coloured pixel whose fourth byte is not 0
    // is drawn; the key itself is not.
    TestSurface keyed(2, 2, 32, 1), dst(4, 4, 32);
    keyed.colorKey = 0x00FF00;
    Put32(keyed.Pixel(0, 0), 0x0000FF00);
    Put32(keyed.Pixel(1, 0), 0x7F00FF00);
    Put32(keyed.Pixel(0, 1), 0x00112233);
    Put32(keyed.Pixel(1, 1), 0x0000FF00);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            Put32(dst.Pixel(x, y), 0x00ABCDEF);
    // At angle 0 source pixel (x, y) lands at (1 + x, 1 + y), so the four checks below follow the
    // four source pixels in order.
    Rotate2(dst, keyed, POINT{1, 1}, RECT{0, 0, 2, 2}, 256, 0);
    EXPECT_EQ(Get32(dst.Pixel(1, 1)), 0x00ABCDEFu);
    EXPECT_EQ(Get32(dst.Pixel(2, 1)), 0x7F00FF00u);
    EXPECT_EQ(Get32(dst.Pixel(1, 2)), 0x00112233u);
    EXPECT_EQ(Get32(dst.Pixel(2, 2)), 0x00ABCDEFu);

    // An alpha source at opacity 200: alpha 40 is not drawn (40 + 200 - 255 <
    // 0), alpha 255 blends at 200.
    TestSurface alpha(2, 2, 24, 2), onto(4, 4, 24);
    for (int i = 0; i < 3; ++i)
        alpha.Pixel(0, 0)[i] = alpha.Pixel(1, 0)[i] = 255;
    *alpha.Alpha(0, 0) = 40;
    *alpha.Alpha(1, 0) = 255;
    Rotate2(onto, alpha, POINT{1, 1}, RECT{0, 0, 2, 2}, 200, 0);
    EXPECT_EQ(onto.Pixel(1, 1)[0], 0);
    EXPECT_EQ(onto.Pixel(2, 1)[0], 200 * 255 / 255);

    // Opaque and keyed sources change the colours of a destination with an
    // alpha plane and leave the plane alone.
    for (int kind : {0, 1}) {
        TestSurface src(4, 4, 16, kind), planed(8, 8, 16, 2);
        std::mt19937 rng(kind);
        Randomise(src, rng, src.colorKey);
        // x * 8 + y gives the 64 plane bytes different values, so a byte written or moved by the
        // blit shows up wherever it lands.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                *planed.Alpha(x, y) = static_cast<uint8_t>(x * 8 + y);
        TestSurface before = planed;
        Rotate2(planed, src, POINT{2, 2}, RECT{0, 0, 4, 4}, 128, 300);
        EXPECT_FALSE(SameSurface(planed, before)) << kind;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ(*planed.Alpha(x, y), x * 8 + y) << kind;
    }
}

// A large picture turned by 254, just short of a quarter turn: the bounds box
// is that of one step further, and its margins of 2 and 3 do not cover the
// corners, which stay undrawn.
TEST_F(Rotate, LargePictureLosesItsCorners)
{
    for (int bpp : {16, 32}) {
        TestSurface src(800, 600, bpp);
        std::mt19937 rng(bpp);
        pixel_ref::Randomise(src, rng);
        TestSurface dst(1100, 1100, bpp);
        TestSurface boxed = dst, whole = dst;
        // The turned picture is centred on (550, 550), about 600 wide and 800 high, so it lies
        // well inside the destination and only the box can cut it.
        const POINT pt{150, 250};
        const RECT sr{0, 0, 800, 600}, clip{0, 0, 1100, 1100};
        // Angle 254 samples at step 127, but its box is that of an exact quarter turn. One step is
        // about 0.0123 radians, so a corner 400 pixels along the long side swings about 4.9 pixels
        // out of the box, more than either margin.
        RefRotate(boxed, src, pt, sr, clip, 256, 254);
        RefRotate(whole, src, pt, sr, clip, 256, 254, false);
        Rotate2(dst, src, pt, sr, 256, 254);
        ASSERT_TRUE(SameSurface(dst, boxed)) << bpp;
        int lost = 0;
        for (int y = 0; y < 1100; ++y)
            for (int x = 0; x < 1100; ++x)
                lost += std::memcmp(boxed.Pixel(x, y), whole.Pixel(x, y), dst.Bytes()) != 0;
        EXPECT_GT(lost, 0) << bpp;
    }
}

// A source rect larger than its surface samples the surface only; the centre
// stays the rect's. The scan rect shrinks by the part of the rect outside the
// surface as at angle 0, so other angles may lose pixels too.
TEST_F(Rotate, SourceRectPastTheSurfaceStaysInside)
{
    TestSurface src(6, 5, 32, 0, false, true);
    Numbered(src);
    for (int angle : {0, 130, 512, 900}) {
        TestSurface dst(60, 60, 32);
        // The rect is 46 by 45 with its centre at source (3, 12), outside the 6 by 5 surface, so
        // the picture turns about a point it does not contain.
        Rotate2(dst, src, POINT{10, 10}, RECT{-20, -10, 26, 35}, 256, angle);
        TestSurface want(60, 60, 32);
        RefRotate(want, src, POINT{10, 10}, RECT{-20, -10, 26, 35}, RECT{0, 0, 60, 60}, 256, angle);
        EXPECT_TRUE(SameSurface(dst, want)) << angle;
        int drawn = 0;
        for (int y = 0; y < 60; ++y) {
            for (int x = 0; x < 60; ++x) {
                const uint32_t v = Get32(dst.Pixel(x, y));
                drawn += v != 0;
                // At angle 0 the surface's pixels land where the rect puts them.
                if (angle == 0 && v != 0) {
                    // The low half of v is the source column plus 1, the high half the row. The
                    // rect starts 20 columns and 10 rows before the surface, so source (0, 0)
                    // belongs at (30, 20).
                    EXPECT_EQ(x, 10 + 20 + static_cast<int>(v & 0xFFFF) - 1);
                    EXPECT_EQ(y, 10 + 10 + static_cast<int>(v >> 16));
                }
            }
        }
        if (angle == 0) {
            EXPECT_GT(drawn, 0);
        }
        // A loose upper limit: at a slant, rounding can sample one source pixel twice or miss it,
        // so the count need not be 30.
        EXPECT_LE(drawn, 6 * 5 * 2) << angle;
    }
}

TEST_F(Rotate, NothingDrawnButStillReported)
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
        TestSurface src(8, 8, c.srcBpp, 0, false, true), dst(12, 12, 16, 0, false, true);
        std::memset(src.Pixel(0, 0), 0x77, 8 * src.Bytes());
        dst.failLock = c.failDest;
        src.failLock = c.failSrc;
        for (int mode : {2, 3})
            DispatchBlt(mode, &dst, &src, POINT{2, 2}, RECT{0, 0, 8, 8}, RECT{0, 0, 12, 12}, 256, 40);
        TestSurface blank(12, 12, 16, 0, false, true);
        EXPECT_TRUE(SameSurface(dst, blank)) << c.name;
        // One entry for each of the modes 2 and 3: the rectangle is reported although the formats
        // differ or a lock fails.
        ASSERT_EQ(dst.touched.size(), 2u) << c.name;
        EXPECT_EQ(dst.touched[0], RefBounds(POINT{2, 2}, RECT{0, 0, 8, 8}, 40)) << c.name;
        EXPECT_EQ(dst.locks, dst.unlocks) << c.name;
        EXPECT_EQ(src.locks, src.unlocks) << c.name;
    }
    // A 15-bit source on a 16-bit destination is drawn in the source's format.
    TestSurface src15(4, 4, 15), dst16(8, 8, 16);
    // Full opacity copies the two bytes unconverted, so the 15-bit value 0x7C00 is expected back
    // as it is, though at 16 bits it stands for another colour.
    Put16(src15.Pixel(0, 0), 0x7C00);
    Rotate2(dst16, src15, POINT{2, 2}, RECT{0, 0, 4, 4}, 256, 0);
    EXPECT_EQ(Get16(dst16.Pixel(2, 2)), 0x7C00);
}

TEST_F(Rotate, ClipRotateRectsCases)
{
    // Cutting one rect must cut the other in proportion. In "ratio one half" the clip takes 5
    // columns off the destination, and 5 * 1/2 rounded down moves the source's left edge to 2. In
    // "source past the left" it goes the other way: 3 columns outside the surface move the
    // destination's left to 3. A side one pixel long empties both rects, while a negative clip
    // empties the destination alone.
    const struct {
        const char* name;
        int dw, dh, sw, sh;
        RECT dst, src, clip;
        RECT wantDst, wantSrc;
    } cases[] = {
        {"inside", 100, 100, 10, 10, {0, 0, 10, 10}, {0, 0, 10, 10}, {0, 0, 100, 100}, {0, 0, 10, 10}, {0, 0, 10, 10}},
        {"one wide", 100, 100, 10, 10, {0, 0, 1, 10}, {0, 0, 10, 10}, {0, 0, 100, 100}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"source one high", 100, 100, 10, 10, {0, 0, 10, 10}, {0, 3, 10, 4}, {0, 0, 100, 100}, {0, 0, 0, 0},
            {0, 0, 0, 0}},
        {"negative clip", 100, 100, 10, 10, {0, 0, 10, 10}, {1, 1, 9, 9}, {-5, 0, -1, 10}, {0, 0, 0, 0}, {1, 1, 9, 9}},
        {"clip cuts the left", 100, 100, 20, 10, {-4, 0, 16, 10}, {0, 0, 20, 10}, {0, 0, 100, 100}, {0, 0, 16, 10},
            {4, 0, 20, 10}},
        {"destination cuts the left", 100, 100, 20, 10, {-4, 0, 16, 10}, {0, 0, 20, 10}, {-10, -10, 100, 100},
            {0, 0, 16, 10}, {4, 0, 20, 10}},
        {"destination cuts the right", 12, 100, 16, 10, {0, 0, 16, 10}, {0, 0, 16, 10}, {0, 0, 100, 100},
            {0, 0, 12, 10}, {0, 0, 12, 10}},
        {"clip cuts the bottom", 100, 100, 10, 10, {0, 0, 10, 10}, {0, 0, 10, 10}, {0, 0, 100, 7}, {0, 0, 10, 7},
            {0, 0, 10, 7}},
        {"ratio one half", 100, 100, 11, 10, {0, 0, 21, 10}, {0, 0, 11, 10}, {5, 0, 100, 100}, {5, 0, 21, 10},
            {2, 0, 11, 10}},
        {"source past the left", 100, 100, 10, 10, {0, 0, 13, 10}, {-3, 0, 10, 10}, {0, 0, 100, 100}, {3, 0, 13, 10},
            {0, 0, 10, 10}},
        {"source past the right", 100, 100, 10, 10, {0, 0, 14, 10}, {0, 0, 14, 10}, {0, 0, 100, 100}, {0, 0, 10, 10},
            {0, 0, 10, 10}},
    };
    for (const auto& c : cases) {
        TestSurface dest(c.dw, c.dh, 32), src(c.sw, c.sh, 32);
        // ClipRotateRects changes both rects in place, so it gets copies and the table keeps its
        // inputs.
        RECT d = c.dst, s = c.src;
        ClipRotateRects(&dest, &src, d, s, c.clip);
        EXPECT_EQ(d, c.wantDst) << c.name;
        EXPECT_EQ(s, c.wantSrc) << c.name;
    }
}
