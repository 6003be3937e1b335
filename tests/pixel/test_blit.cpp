/*
 * Checks the opacity blit, its clipping and the dispatch by mode against reference results and
 * worked values. The reference functions draw the expected rows into a copy of the destination,
 * BltNormal then draws into the destination itself, and the two are compared byte by byte,
 * together with the reported rectangle. Source kinds are 0 opaque, 1 colour-keyed and 2 with an
 * alpha plane, and each depth has its own rounding on the plain and MMX paths. The path is chosen
 * through a program-wide processor override, which the fixture resets after each test.
 */
#include "engine/pixel/BlendKernels.h"
#include "engine/pixel/BltClip.h"
#include "engine/pixel/CBlendTables.h"
#include "engine/pixel/CBltFunctor.h"
#include "engine/pixel/CCpuInfo.h"
#include "tests/pixel/PixelReference.h"
#include "tests/support/RectCompare.h"
#include "tests/support/TestSurface.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

using pixel_ref::Fmt;
using pixel_ref::FormatOf;
using pixel_ref::Get16;
using pixel_ref::Put16;
using pixel_ref::TableTerm;

class Blit : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildBlendTables(); }
    // UsePath leaves its override in force, so without this reset the next test would run on
    // whichever path was forced last.
    void TearDown() override { SetCpuFlagsOverride(-1); }
};

// Forces the processor path: 0 plain, 1 MMX, 2 MMX with prefetch.
void UsePath(int path)
{
    // Any number other than 0 and 1 selects the prefetch flags, so path 3 behaves as path 2.
    SetCpuFlagsOverride(path == 0 ? 0 : path == 1 ? kCpuMmx : kCpuMmx | kCpuSse);
}

// ---- Reference model: each path's formulas written out pixel by pixel. ----

int Floor256(int v)
{
    // Integer division rounds towards zero, but the reference needs rounding down for negative
    // differences too: -1 gives -1, -256 gives -1 and -257 gives -2.
    return v >= 0 ? v / 256 : -((-v + 255) / 256);
}

// The byte-wise rule of the plain path, also used for the tail pixels of several MMX rows. When it
// mixes a 32-bit pixel it leaves the fourth byte alone, whereas a full copy takes all four.
void RefBlendPixel(const Fmt& f, uint8_t* d, const uint8_t* s, int a)
{
    // Only the low byte counts, so 256 acts as 0 here; callers that mean full opacity must clamp
    // to 255 first.
    a &= 0xFF;
    // The equality test changes results, not just speed: mixing two equal bytes of 100 at 128
    // would give 99.
    if (a == 0 || std::memcmp(d, s, f.bytes) == 0)
        return;
    if (a == 255) {
        std::memcpy(d, s, f.bytes);
        return;
    }
    if (f.bytes == 2) {
        Put16(d, (TableTerm(f, Get16(d), (255 - a) >> 3) + TableTerm(f, Get16(s), a >> 3)) & 0xFFFF);
        return;
    }
    for (int i = 0; i < 3; ++i)
        d[i] = static_cast<uint8_t>((255 - a) * d[i] / 255 + a * s[i] / 255);
}

// d + floor((s - d) * k / 256) on each colour field of a 16-bit pixel.
uint32_t RefMix16(const Fmt& f, uint32_t d, uint32_t s, int k)
{
    // White over black at k = 128 gives 31 * 128 / 256 = 15 per field, and black over white gives
    // 31 - 16 = 15. The pixel is rebuilt from its colour fields alone, so bit 15 of a 15-bit pixel
    // is lost.
    uint32_t out = 0;
    for (int c = 0; c < 3; ++c) {
        const int m = (1 << f.widths[c]) - 1;
        const int dc = (d >> f.shifts[c]) & m, sc = (s >> f.shifts[c]) & m;
        out |= static_cast<uint32_t>(dc + Floor256((sc - dc) * k)) << f.shifts[c];
    }
    return out;
}

// Lowers a pixel's alpha by the amount the opacity falls short of 255, stopping at 0: alpha 128 at
// opacity 200 becomes 73, and alpha 55 becomes 0.
int Eff(int alpha, int a)
{
    return std::max(0, alpha - (255 - a));
}

// Composites a source pixel of alpha a over a destination pixel that has its own alpha in D,
// updating both the colour and D.
void RefOver(const Fmt& f, uint8_t* d, const uint8_t* s, uint8_t* D, int a)
{
    if (a <= 0)
        return;
    // An empty destination has no colour worth mixing, so the source is copied whole, fourth byte
    // included, and its alpha is taken over.
    if (*D == 0) {
        std::memcpy(d, s, f.bytes);
        *D = static_cast<uint8_t>(a);
        return;
    }
    // The destination keeps the part of its alpha that the source leaves uncovered. Since a is
    // above 0 here, total is too, which keeps the divisions below valid.
    const int dp = *D * (255 - a) / 255;
    const int total = a + dp;
    *D = static_cast<uint8_t>(total);
    // Both weights are scaled up so that they add to about 255 even when the total alpha is lower.
    // With D = 100 and a = 55, dp is 78, total 133, ws 105 and wd 149.
    const int ws = a * 255 / total, wd = dp * 255 / total;
    if (f.bytes == 2) {
        Put16(d, (TableTerm(f, Get16(d), wd >> 3) + TableTerm(f, Get16(s), ws >> 3)) & 0xFFFF);
        return;
    }
    for (int i = 0; i < 3; ++i)
        d[i] = static_cast<uint8_t>(ws * s[i] / 255 + wd * d[i] / 255);
}

// Brings a 0xRRGGBB key to the surface's own depth by dropping low bits: 0x20FF40 becomes 0x13E8
// at 15 bits and 0x27E8 at 16. Deeper formats keep the key as given.
uint32_t KeyOf(const Fmt& f, uint32_t key)
{
    const uint32_t r = (key >> 16) & 0xFF, g = (key >> 8) & 0xFF, b = key & 0xFF;
    if (f.bpp == 15)
        return ((r & 0xF8) << 7) | ((g & 0xF8) << 2) | (b >> 3);
    if (f.bpp == 16)
        return ((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3);
    return key;
}

bool IsKey(const Fmt& f, const uint8_t* s, uint32_t key, bool plane)
{
    // All 16 bits are compared, so at 15 bits a pixel with bit 15 set does not match the key even
    // if its colour does.
    if (f.bytes == 2)
        return Get16(s) == KeyOf(f, key);
    uint32_t v = s[0] | (s[1] << 8) | (s[2] << 16);
    // Onto an alpha plane a 32-bit pixel must match the key in its fourth byte as well; otherwise
    // that byte is ignored.
    if (f.bytes == 4 && plane)
        return (v | (static_cast<uint32_t>(s[3]) << 24)) == key;
    return v == (key & 0xFFFFFF);
}

// One row of the opacity blit as each kind and path defines it.
void RefRow(const Fmt& f, int kind, bool plane, int a, int path, int w, uint8_t* d, const uint8_t* s, const uint8_t* sa,
    uint8_t* da, uint32_t key)
{
    const int B = f.bytes;
    if (a == 0)
        return; // opacity 0 leaves every pixel, the spare bit 15 too, on every path
    // Drawing onto an alpha plane follows one formula whatever the path, so path is not consulted
    // here.
    if (plane) {
        for (int x = 0; x < w; ++x) {
            uint8_t* dp = d + x * B;
            const uint8_t* sp = s + x * B;
            // Pixels whose effective alpha comes to 0 are left alone by RefOver, colour and plane
            // alike.
            if (kind == 2) {
                RefOver(f, dp, sp, da + x, a == 255 ? sa[x] : Eff(sa[x], a));
            } else if (kind == 0 || !IsKey(f, sp, key, true)) {
                // At full opacity the old destination alpha has no influence: the pixel is copied
                // and becomes opaque.
                if (a == 255) {
                    std::memcpy(dp, sp, B);
                    da[x] = 255;
                } else {
                    RefOver(f, dp, sp, da + x, a);
                }
            }
        }
        return;
    }
    // Keyed blits without a destination plane also give the same result on every path.
    if (kind == 1) {
        for (int x = 0; x < w; ++x)
            if (!IsKey(f, s + x * B, key, false))
                RefBlendPixel(f, d + x * B, s + x * B, a);
        return;
    }
    // A full-opacity opaque row is a straight copy, so the fourth byte and the spare bit 15 come
    // from the source.
    if (kind == 0 && a == 255) {
        std::memcpy(d, s, static_cast<size_t>(w) * B);
        return;
    }
    if (path == 0) {
        for (int x = 0; x < w; ++x) {
            // With an alpha plane below full opacity, only alphas above 255 - a draw. At a = 200,
            // alpha 56 blends at 1 and alpha 55 is skipped; a negative difference must not reach
            // RefBlendPixel, whose byte mask would turn -1 into 255.
            if (kind == 0)
                RefBlendPixel(f, d + x * B, s + x * B, a);
            else if (a == 255)
                RefBlendPixel(f, d + x * B, s + x * B, sa[x]);
            else if (sa[x] > 255 - a)
                RefBlendPixel(f, d + x * B, s + x * B, sa[x] - (255 - a));
        }
        return;
    }
    // The MMX path handles opaque rows in 8-byte steps with a division by 256, and what is left
    // over at the end of the row follows a different rule with different rounding.
    if (kind == 0) {
        const int fac = a == 0 ? 256 : 255 - a;
        if (B == 2) {
            for (int x = 0; x < w; ++x) {
                // One step holds four 16-bit pixels, so at width 7 pixels 0 to 3 use the field mix
                // and 4 to 6 the plain blend.
                if (x < (w & ~3))
                    Put16(d + x * 2, RefMix16(f, Get16(d + x * 2), Get16(s + x * 2), a));
                else
                    RefBlendPixel(f, d + x * 2, s + x * 2, a);
            }
        } else if (B == 4) {
            for (int x = 0; x < w; ++x) {
                // One step holds two 32-bit pixels and mixes all eight bytes, the fourth byte of
                // each pixel included; an odd last pixel takes the plain blend and keeps its
                // fourth byte.
                if (x < (w & ~1))
                    for (int i = 0; i < 4; ++i)
                        d[x * 4 + i] =
                            static_cast<uint8_t>(s[x * 4 + i] + Floor256((d[x * 4 + i] - s[x * 4 + i]) * fac));
                else
                    RefBlendPixel(f, d + x * 4, s + x * 4, a);
            }
        } else {
            // At 24 bits the steps count bytes, not pixels, so the border between the two formulas
            // may fall inside a pixel: three pixels make nine bytes, eight in the step and one in
            // the tail.
            const int n = 3 * w;
            for (int i = 0; i < n; ++i) {
                if (i < (n & ~7))
                    d[i] = static_cast<uint8_t>(s[i] + Floor256((d[i] - s[i]) * fac));
                else
                    d[i] = static_cast<uint8_t>(d[i] + Floor256((s[i] - d[i]) * a));
            }
        }
        return;
    }
    // Alpha-plane source on the MMX path.
    auto zero = [&](int from, int count) {
        // Looks at the raw alphas, before the opacity is applied, so a group whose effective
        // alphas are all 0 can still count as visible.
        for (int i = from; i < from + count; ++i)
            if (sa[i])
                return false;
        return true;
    };
    for (int x = 0; x < w; ++x) {
        const int e = Eff(sa[x], a);
        uint8_t* dp = d + x * B;
        const uint8_t* sp = s + x * B;
        // Whole groups of eight pixels use the MMX rule; the last w % 8 pixels fall through to the
        // tail below.
        if (x < (w & ~7)) {
            const int group = x & ~7;
            // Skipped groups matter at 15 bits: rebuilding a pixel from its fields clears bit 15
            // even at weight 0, while a skipped pixel keeps it. Smaller runs, four pixels at two
            // bytes and two at four bytes, are skipped in the same way.
            if (zero(group, 8))
                continue;
            if (B == 2 && zero(x & ~3, 4))
                continue;
            if (B == 4 && zero(x & ~1, 2))
                continue;
            if (B == 2) {
                // Adding 1 to a nonzero weight lets alpha 255 become 256, which reproduces the
                // source exactly; weight 0 must stay 0.
                Put16(dp, RefMix16(f, Get16(dp), Get16(sp), e > 0 ? e + 1 : 0));
            } else {
                // The byte formats use the weight unchanged, so 255 over 0 at full alpha gives
                // 65025 / 256 = 254, not 255. At 32 bits the fourth byte is mixed as well.
                for (int i = 0; i < B; ++i)
                    dp[i] = static_cast<uint8_t>(dp[i] + Floor256((sp[i] - dp[i]) * e));
            }
            continue;
        }
        if (e <= 0)
            continue;
        // In the tail a full weight copies exactly. Three-byte pixels are then mixed without the
        // equality test, so equal bytes of 100 at 128 drop to 99, while the other formats keep
        // them through RefBlendPixel.
        if (e == 255)
            std::memcpy(dp, sp, B);
        else if (B == 3)
            for (int i = 0; i < 3; ++i)
                dp[i] = static_cast<uint8_t>(e * sp[i] / 255 + (255 - e) * dp[i] / 255);
        else
            RefBlendPixel(f, dp, sp, e);
    }
}

// Fills a surface with random pixels, biased so that the special cases of the given kind turn up
// often enough to be tested.
void Randomise(TestSurface& surface, int w, int h, std::mt19937& rng, int kind, uint32_t key)
{
    const Fmt f = FormatOf(surface.GetBpp());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = surface.Pixel(x, y);
            for (int i = 0; i < f.bytes; ++i)
                p[i] = static_cast<uint8_t>(rng());
            // Clears the spare bit in about half the pixels on top of its random value, so both
            // states occur.
            if (f.bpp == 15 && (rng() & 1))
                p[1] &= 0x7F;
            // About one pixel in three gets the key colour; random bytes alone would hardly ever
            // hit it.
            if (kind == 1 && rng() % 3 == 0) {
                if (f.bytes == 2) {
                    Put16(p, KeyOf(f, key));
                } else {
                    p[0] = static_cast<uint8_t>(key);
                    p[1] = static_cast<uint8_t>(key >> 8);
                    p[2] = static_cast<uint8_t>(key >> 16);
                    // Varies the fourth byte of keyed pixels between 0 and 0x40, so that the
                    // four-byte comparison accepts some of them and rejects others.
                    if (f.bytes == 4)
                        p[3] = rng() & 1 ? 0 : 0x40;
                }
            }
            // About half the alphas are 0, a sixth are 255 and the rest are random.
            if (surface.HasAlphaPlane()) {
                // Runs of transparent pixels, so that skipped groups occur.
                const uint32_t r = rng() % 6;
                *surface.Alpha(x, y) = r < 3 ? 0 : r == 3 ? 255 : static_cast<uint8_t>(rng());
            }
        }
    }
}

} // namespace

TEST_F(Blit, EveryKernelMatchesItsPathsFormula)
{
    const int depths[] = {15, 16, 24, 32};
    // The values include both ends, 127 and 128 on either side of a 16-bit level step, 7 whose
    // source level is 0, and 256, which BltNormal must treat as full opacity.
    const int opacities[] = {0, 1, 7, 127, 128, 200, 254, 255, 256};
    // Widths lie below, on and just past the eight-pixel group, so rows with only a tail, only
    // steps and both are covered.
    const int widths[] = {1, 3, 7, 8, 9, 17, 33};
    std::mt19937 rng(1234);
    for (int bpp : depths) {
        const Fmt f = FormatOf(bpp);
        for (int kind = 0; kind < 3; ++kind) {
            for (bool plane : {false, true}) {
                for (int path = 0; path < 3; ++path) {
                    for (int a : opacities) {
                        for (int w : widths) {
                            const int h = 3;
                            const std::string name = "bpp " + std::to_string(bpp) + " kind " + std::to_string(kind) +
                                (plane ? " onto plane" : "") + " path " + std::to_string(path) + " opacity " +
                                std::to_string(a) + " width " + std::to_string(w);
                            // Both surfaces are larger than the drawn area and the offsets are
                            // uneven, so the comparison also catches pixels written next to it.
                            TestSurface src(w + 2, h + 1, bpp, kind);
                            TestSurface dst(w + 3, h + 2, bpp, plane ? 2 : 0);
                            // The key has to be set before Randomise, which plants that colour in
                            // the source.
                            src.colorKey = kind == 1 && bpp == 32 && plane ? 0x00FF00 : 0x20FF40;
                            Randomise(src, w + 2, h + 1, rng, kind, src.colorKey);
                            Randomise(dst, w + 3, h + 2, rng, 0, 0);
                            // The copy is taken after the random fill and before any drawing, so
                            // whatever the blit should leave alone is already right in it.
                            TestSurface want = dst;
                            // RefRow works with 0 to 255 only, whereas BltNormal below receives
                            // the unclamped opacity.
                            const int clamped = std::min(a, 255);
                            for (int y = 0; y < h; ++y)
                                RefRow(f, kind, plane, clamped, path, w, want.Pixel(2, y + 1), src.Pixel(1, y),
                                    kind == 2 ? src.Alpha(1, y) : nullptr, plane ? want.Alpha(2, y + 1) : nullptr,
                                    src.colorKey);
                            UsePath(path);
                            // Source rect (1, 0)-(1 + w, h) at (2, 1): inside both surfaces.
                            BltNormal(&dst, &src, POINT{2, 1}, RECT{1, 0, 1 + w, h}, RECT{0, 0, w + 3, h + 2}, a, 0);
                            // Runs over every row and column of the destination, including the
                            // margin outside the blit.
                            for (int y = 0; y < h + 2; ++y) {
                                for (int x = 0; x < (w + 3) * f.bytes; ++x)
                                    ASSERT_EQ(dst.Pixel(0, y)[x], want.Pixel(0, y)[x])
                                        << name << " row " << y << " byte " << x;
                                if (plane) {
                                    ASSERT_EQ(std::memcmp(dst.Alpha(0, y), want.Alpha(0, y), w + 3), 0)
                                        << name << " alpha row " << y;
                                }
                            }
                            ASSERT_TRUE(dst.CanariesIntact()) << name;
                            // One report is expected at every opacity, including 0, where no pixel
                            // changes.
                            ASSERT_EQ(dst.touched.size(), 1u) << name;
                            EXPECT_EQ(dst.touched[0].right - dst.touched[0].left, w) << name;
                        }
                    }
                }
            }
        }
    }
}

TEST_F(Blit, PrefetchPathEqualsMmxPath)
{
    std::mt19937 rng(99);
    for (int bpp : {15, 16, 24, 32}) {
        // Kind 1 is left out, since its formula does not depend on the path.
        for (int kind : {0, 2}) {
            // Width 37 leaves a tail at every depth: five pixels after the groups of eight, and
            // seven bytes after the 8-byte steps at 24 bits.
            TestSurface src(37, 5, bpp, kind);
            TestSurface a(37, 5, bpp), b(37, 5, bpp);
            Randomise(src, 37, 5, rng, kind, 0);
            Randomise(a, 37, 5, rng, 0, 0);
            // Both destinations must start from the same pixels, because the blend reads them.
            b = a;
            UsePath(1);
            BltNormal(&a, &src, POINT{0, 0}, RECT{0, 0, 37, 5}, RECT{0, 0, 37, 5}, 150, 0);
            UsePath(3);
            BltNormal(&b, &src, POINT{0, 0}, RECT{0, 0, 37, 5}, RECT{0, 0, 37, 5}, 150, 0);
            for (int y = 0; y < 5; ++y)
                ASSERT_EQ(std::memcmp(a.Pixel(0, y), b.Pixel(0, y), 37 * a.Bytes()), 0) << bpp << " " << kind;
        }
    }
}

TEST_F(Blit, WorkedExamples)
{
    // 15 bits: 0x7FFF over 0 at 128 gives 16 per component plain, 15 MMX.
    for (int path : {0, 1}) {
        // Four 16-bit pixels fill exactly one MMX step, so no tail pixel is involved.
        TestSurface src(4, 1, 15), dst(4, 1, 15);
        for (int x = 0; x < 4; ++x)
            Put16(src.Pixel(x, 0), 0x7FFF);
        UsePath(path);
        BltNormal(&dst, &src, POINT{0, 0}, RECT{0, 0, 4, 1}, RECT{0, 0, 4, 1}, 128, 0);
        // The plain path gives 31 * 16 / 31 = 16 and the MMX path 31 * 128 / 256, rounded down to
        // 15.
        EXPECT_EQ(Get16(dst.Pixel(0, 0)), path == 0 ? (16 << 10 | 16 << 5 | 16) : (15 << 10 | 15 << 5 | 15));
    }
    // Opacity 0 keeps a 15-bit destination's spare bit 15 on every path, for
    // opaque and plane sources (caught: the MMX steps rebuilt the pixel from
    // its colour fields).
    for (int path : {0, 1, 2}) {
        for (int kind : {0, 2}) {
            TestSurface src(8, 1, 15, kind), dst(8, 1, 15);
            for (int x = 0; x < 8; ++x) {
                Put16(src.Pixel(x, 0), 0x7FFF);
                Put16(dst.Pixel(x, 0), 0x8000 | 0x1234);
                if (kind == 2)
                    *src.Alpha(x, 0) = 255;
            }
            UsePath(path);
            BltNormal(&dst, &src, POINT{0, 0}, RECT{0, 0, 8, 1}, RECT{0, 0, 8, 1}, 0, 0);
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ(Get16(dst.Pixel(x, 0)), 0x8000 | 0x1234) << "path " << path << " kind " << kind << " x " << x;
        }
    }
    // 24 bits, three pixels on the MMX path: one 8-byte step and one tail byte.
    TestSurface src(3, 1, 24), dst(3, 1, 24);
    std::memset(src.Pixel(0, 0), 255, 9);
    UsePath(1);
    BltNormal(&dst, &src, POINT{0, 0}, RECT{0, 0, 3, 1}, RECT{0, 0, 3, 1}, 128, 0);
    // In the step the result is 255 + floor(-255 * 127 / 256) = 255 - 127 = 128.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(dst.Pixel(0, 0)[i], 128) << i;
    // The tail starts from the destination instead: floor(255 * 128 / 256) = 127, one less than
    // its neighbours.
    EXPECT_EQ(dst.Pixel(0, 0)[8], 127);
}

TEST_F(Blit, OverOntoOpaqueAndEmptyAlpha)
{
    uint8_t d[4] = {0, 0, 0, 9}, s[4] = {200, 100, 50, 7};
    uint8_t D = 0;
    // With destination alpha 0 all four source bytes are copied and the plane takes the source
    // alpha.
    BlendPixelAlpha32(d, s, &D, 77);
    EXPECT_EQ(std::memcmp(d, s, 4), 0);
    EXPECT_EQ(D, 77);

    uint8_t d2[4] = {0, 0, 0, 9};
    D = 255;
    BlendPixelAlpha32(d2, s, &D, 128); // D' 127, A 255, ws 128, wd 127
    EXPECT_EQ(D, 255);
    EXPECT_EQ(d2[0], MulTable[128][200] + MulTable[127][0]);
    EXPECT_EQ(d2[3], 9);

    uint8_t d3[4] = {1, 2, 3, 4};
    D = 10;
    // Alpha 55 at opacity 200 is lowered by 255 - 200 = 55, which leaves nothing to draw.
    BlendPixelAlphaFade32(d3, s, &D, 55, 200); // effective alpha 0
    EXPECT_EQ(d3[0], 1);
    EXPECT_EQ(D, 10);
}

TEST_F(Blit, ClipAndTouchedRect)
{
    TestSurface dst(640, 480, 16), src(100, 100, 16);
    POINT p{-10, -20};
    RECT s{0, 0, 100, 100};
    // Cutting 10 columns and 20 rows moves the destination point and the source corner by the same
    // amount, so each remaining pixel still comes from its own source position.
    ClipBlt(&dst, &src, p, s, RECT{0, 0, 640, 480}, 256, 0);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    EXPECT_EQ(s.left, 10);
    EXPECT_EQ(s.top, 20);
    EXPECT_EQ(s.right, 100);
    EXPECT_EQ(s.bottom, 100);
    BltNormal(&dst, &src, POINT{-10, -20}, RECT{0, 0, 100, 100}, RECT{0, 0, 640, 480}, 256, 0);
    ASSERT_EQ(dst.touched.size(), 1u);
    EXPECT_EQ(dst.touched[0].right, 90);
    EXPECT_EQ(dst.touched[0].bottom, 80);

    // The wanted rectangles are in destination coordinates, and an empty result is reported as all
    // zeros. In the first case the source is cut at column 100, leaving 50 columns from x = 5 to
    // 55.
    const struct {
        const char* name;
        POINT at;
        RECT src;
        RECT clip;
        RECT want;
    } cases[] = {
        {"source past its right edge", {5, 5}, {50, 0, 150, 10}, {0, 0, 640, 480}, {5, 5, 55, 15}},
        {"past the destination's right", {600, 0}, {0, 0, 100, 10}, {0, 0, 640, 480}, {600, 0, 640, 10}},
        {"clip rect", {0, 0}, {0, 0, 100, 100}, {10, 20, 30, 40}, {10, 20, 30, 40}},
        {"wholly outside", {700, 0}, {0, 0, 10, 10}, {0, 0, 640, 480}, {0, 0, 0, 0}},
        {"negative clip", {0, 0}, {0, 0, 10, 10}, {0, 0, -1, 480}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const RECT r = CalcBltRect(&dst, &src, c.at, c.src, c.clip, 256, 0);
        EXPECT_EQ(r.left, c.want.left) << c.name;
        EXPECT_EQ(r.top, c.want.top) << c.name;
        EXPECT_EQ(r.right, c.want.right) << c.name;
        EXPECT_EQ(r.bottom, c.want.bottom) << c.name;
    }
    EXPECT_EQ(CalcBltRect(nullptr, &src, POINT{0, 0}, RECT{0, 0, 1, 1}, RECT{0, 0, 9, 9}, 0, 0).right, 0);
}

TEST_F(Blit, DispatchModes)
{
    TestSurface dst(8, 8, 32), src(8, 8, 32);
    // Only row 0 of the source is filled, so the tests below can tell where that row ends up.
    std::memset(src.Pixel(0, 0), 0x33, 8 * 4);
    // Mode numbers outside the table neither draw nor report, unlike a known mode that fails.
    for (int mode : {14, -1}) {
        DispatchBlt(mode, &dst, &src, POINT{0, 0}, RECT{0, 0, 8, 8}, RECT{0, 0, 8, 8}, 256, 0);
        const RECT r = GetBltRect(mode, &dst, &src, POINT{0, 0}, RECT{0, 0, 8, 8}, RECT{0, 0, 8, 8}, 256, 0);
        EXPECT_EQ(r.right, 0);
    }
    EXPECT_TRUE(dst.touched.empty());
    EXPECT_EQ(dst.Pixel(0, 0)[0], 0);

    TestSurface other(8, 8, 32);
    CBltFunctor functor;
    // Modes 0 and 1 must give the same pixels and bounds for the same arguments.
    functor.DispatchBlt(0, &dst, &src, POINT{1, 1}, RECT{0, 0, 4, 4}, RECT{0, 0, 8, 8}, 128, 0);
    functor.DispatchBlt(1, &other, &src, POINT{1, 1}, RECT{0, 0, 4, 4}, RECT{0, 0, 8, 8}, 128, 0);
    for (int y = 0; y < 8; ++y)
        EXPECT_EQ(std::memcmp(dst.Pixel(0, y), other.Pixel(0, y), 32), 0);
    ASSERT_EQ(dst.touched.size(), 1u);
    ASSERT_EQ(other.touched.size(), 1u);
    EXPECT_EQ(dst.touched[0].right, other.touched[0].right);

    // Modes 2 and 3 rotate, with identical pixels and their bounds reported.
    TestSurface turned2(8, 8, 32), turned3(8, 8, 32);
    DispatchBlt(2, &turned2, &src, POINT{2, 2}, RECT{0, 0, 4, 4}, RECT{0, 0, 8, 8}, 256, 256);
    functor.DispatchBlt(3, &turned3, &src, POINT{2, 2}, RECT{0, 0, 4, 4}, RECT{0, 0, 8, 8}, 256, 256);
    // This is the bottom left corner of the 4 by 4 box at (2, 2). Unturned it would show source
    // row 3, which is 0, so 0x33 proves that row 0 was turned there.
    EXPECT_EQ(turned2.Pixel(2, 5)[0], 0x33);
    for (int y = 0; y < 8; ++y)
        EXPECT_EQ(std::memcmp(turned2.Pixel(0, y), turned3.Pixel(0, y), 32), 0);
    ASSERT_EQ(turned2.touched.size(), 1u);
    ASSERT_EQ(turned3.touched.size(), 1u);
    for (int mode : {2, 3}) {
        const RECT r = GetBltRect(mode, &turned2, &src, POINT{2, 2}, RECT{0, 0, 4, 4}, RECT{0, 0, 8, 8}, 256, 256);
        EXPECT_EQ(r.left, turned2.touched[0].left);
        EXPECT_EQ(r.bottom, turned3.touched[0].bottom);
        // The turned bounds reach beyond the left edge of the unturned box.
        EXPECT_LT(r.left, 2);
    }

    // Blur reports the point moved back by n / 2 and the rect grown by n.
    const RECT blur = GetBltRect(10, &dst, &src, POINT{4, 4}, RECT{0, 0, 2, 2}, RECT{0, 0, 8, 8}, 0, 5);
    // With n = 5 the point moves from 4 to 4 - 2 = 2, and the grown width 2 + 5 = 7 would end at
    // 9, so the clip stops it at 8.
    EXPECT_EQ(blur.left, 2);
    EXPECT_EQ(blur.top, 2);
    EXPECT_EQ(blur.right, 8);
    EXPECT_EQ(blur.bottom, 8);
    // A source rect reaching the 32-bit limit grows past it and is clipped,
    // not wrapped round to an empty rect.
    const RECT far = GetBltRect(10, &dst, &src, POINT{4, 4}, RECT{0, 0, INT32_MAX, 2}, RECT{0, 0, 8, 8}, 0, 5);
    EXPECT_EQ(far.left, 2);
    EXPECT_EQ(far.top, 2);
    EXPECT_EQ(far.right, 8);
    EXPECT_EQ(far.bottom, 8);
    const RECT back = GetBltRect(10, &dst, &src, POINT{INT32_MIN + 1, 0}, RECT{0, 0, 4, 4}, RECT{0, 0, 8, 8}, 0, 6);
    EXPECT_EQ(back.right, 0); // moved further left than 32 bits reach: outside

    // The effect modes 5 to 13 draw (here as a copy of row 0: full progress,
    // or size 1) and tell the destination.
    for (int mode = 5; mode <= 13; ++mode) {
        // A fresh destination per mode keeps the pixels of one mode from satisfying the check for
        // the next.
        TestSurface live(8, 8, 32);
        DispatchBlt(mode, &live, &src, POINT{0, 0}, RECT{0, 0, 8, 8}, RECT{0, 0, 8, 8}, 256, mode <= 9 ? 1024 : 1);
        EXPECT_EQ(live.Pixel(3, 0)[0], 0x33) << "mode " << mode;
        EXPECT_FALSE(live.touched.empty()) << "mode " << mode;
    }
}

TEST_F(Blit, MissingSurfaceReportsZeros)
{
    // Every mode, the rotations included (caught: modes 2 and 3 reported the
    // turned box without a source or destination).
    const RECT zero{0, 0, 0, 0};
    for (int mode = 0; mode <= 13; ++mode) {
        TestSurface dst(16, 16, 32), src(8, 8, 32);
        const POINT at{4, 4};
        const RECT from{0, 0, 8, 8}, clip{0, 0, 16, 16};
        // Mode 10 reads this argument as its blur size and gets a small one; the other modes share
        // 100.
        const int param2 = mode == 10 ? 2 : 100;
        DispatchBlt(mode, &dst, nullptr, at, from, clip, 256, param2);
        // The destination is still told when the source is null, but with an empty rectangle.
        EXPECT_FALSE(dst.touched.empty()) << "mode " << mode;
        for (const RECT& r : dst.touched)
            EXPECT_EQ(r, zero) << "mode " << mode;
        DispatchBlt(mode, nullptr, &src, at, from, clip, 256, param2); // nobody to tell, nothing to draw
        EXPECT_EQ(GetBltRect(mode, &dst, nullptr, at, from, clip, 256, param2), zero) << "mode " << mode;
        EXPECT_EQ(GetBltRect(mode, nullptr, &src, at, from, clip, 256, param2), zero) << "mode " << mode;
        // With both surfaces present the same arguments give a real rectangle, so the zeros above
        // come from the null surface alone.
        EXPECT_NE(GetBltRect(mode, &dst, &src, at, from, clip, 256, param2), zero) << "mode " << mode;
    }
}

TEST_F(Blit, NothingDrawnButStillReported)
{
    const struct {
        const char* name;
        int srcBpp;
        bool failDest;
        bool failSrc;
    } cases[] = {
        {"destination lock fails", 32, true, false},
        {"source lock fails", 32, false, true},
        {"bytes per pixel differ", 16, false, false},
    };
    for (const auto& c : cases) {
        TestSurface dst(4, 4, 32), src(4, 4, c.srcBpp);
        // The source is filled with a nonzero byte so that any drawing would show in the
        // destination's first pixel.
        std::memset(src.Pixel(0, 0), 0x77, 8);
        dst.failLock = c.failDest;
        src.failLock = c.failSrc;
        BltNormal(&dst, &src, POINT{0, 0}, RECT{0, 0, 4, 4}, RECT{0, 0, 4, 4}, 256, 0);
        EXPECT_EQ(dst.Pixel(0, 0)[0], 0) << c.name;
        // The area is reported once even though nothing could be drawn, so a report does not prove
        // that pixels changed.
        EXPECT_EQ(dst.touched.size(), 1u) << c.name;
        // Locks and unlocks must balance on both surfaces, so failure on one may not leave the
        // other locked.
        EXPECT_EQ(dst.locks, dst.unlocks) << c.name;
        EXPECT_EQ(src.locks, src.unlocks) << c.name;
    }
}
