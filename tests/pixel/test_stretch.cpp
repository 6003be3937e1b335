/*
 * Checks scaled drawing, nearest and bilinear, from the step arithmetic up to the DrawStretch
 * front ends. RefStretch redraws a whole stretch one pixel at a time from RefPos, the sampling
 * rules and RefBlend or RefOver, and EveryFamilyMatchesTheRules compares its picture with the
 * engine's. Other tests use small cases worked by hand or set the SSE2 rows against the plain
 * ones. StretchSurface records the notification sent to the destination, which the BltStretch
 * calls owe even when nothing could be drawn. The blend tables must exist before a test draws, so
 * the fixture builds them first.
 */
#include "engine/pixel/BlendKernels.h"
#include "engine/pixel/BltStretch.h"
#include "engine/pixel/CBlendTables.h"
#include "engine/pixel/CBltFunctor.h"
#include "engine/pixel/CCpuInfo.h"
#include "engine/pixel/StretchGeometry.h"
#include "engine/pixel/SurfaceStretch.h"
#include "tests/support/TestSurface.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// Records the stretch notifications besides the blit ones.
class StretchSurface : public TestSurface {
public:
    using TestSurface::TestSurface;

    // The rectangles arrive as pointers, so the note stores copies that outlive the call. source
    // stays a borrowed pointer and serves for identity checks.
    struct Note {
        ISurface* source;
        RECT dst;
        RECT src;
        RECT clip;
        int32_t param1;
        int32_t param2;
        RECT touched;
    };
    std::vector<Note> stretched;

    void OnStretchBlt(ISurface* source, const RECT* dst, const RECT* src, const RECT* clip, int32_t param1,
        int32_t param2, RECT touched) override
    {
        stretched.push_back({source, *dst, *src, *clip, param1, param2, touched});
    }
};

class Stretch : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildBlendTables(); }
    // VectorRowsMatchThePlainOnes leaves a forced set of CPU flags behind; passing -1 after each
    // test keeps it from reaching the next one.
    void TearDown() override { SetCpuFlagsOverride(-1); }
};

uint16_t Get16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

void Put16(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

uint32_t Get32(const uint8_t* p)
{
    // The top byte is made unsigned first: shifted by 24 as an int, a byte of 0x80 or more would
    // run into the sign bit.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void Put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Str(const RECT& r)
{
    // Each number is followed by a comma, and the last comma is then overwritten by the brace,
    // giving {0,1,6,7}.
    std::string s = "{";
    for (int32_t v : {r.left, r.top, r.right, r.bottom})
        s.append(std::to_string(v)).append(",");
    s.back() = '}';
    return s;
}

// ---- Reference model, written from the pixel rules one pixel at a time. ----

int BytesOf(int bpp)
{
    // 15 / 8 would give 1, yet a 15-bit pixel is stored in two bytes with one bit spare.
    return bpp == 15 ? 2 : bpp / 8;
}

// One term of the 32-level tables: pixel p at level L.
uint32_t TableTerm(int bpp, uint32_t p, int level)
{
    if (level == 0)
        return 0;
    // Level 31 passes the pixel through unscaled, except that a 15-bit pixel with its spare bit
    // set gives 0. Levels 1 to 30 rebuild the pixel from its three channels, which drops that bit.
    if (level == 31)
        return bpp == 15 && (p & 0x8000) ? 0 : p;
    const int shifts[3] = {0, 5, bpp == 15 ? 10 : 11};
    const int widths[3] = {5, bpp == 15 ? 5 : 6, 5};
    uint32_t out = 0;
    // Channels are scaled one by one and truncated: 20 at level 10 becomes 200 / 31 = 6. No
    // channel can grow, so nothing carries into its neighbour.
    for (int c = 0; c < 3; ++c) {
        const uint32_t v = (p >> shifts[c]) & ((1u << widths[c]) - 1);
        out |= (v * level / 31) << shifts[c];
    }
    return out;
}

void RefBlend(int bpp, uint8_t* d, const uint8_t* s, int a)
{
    const int B = BytesOf(bpp);
    a &= 0xFF;
    // Equal pixels have to be left alone before any arithmetic, because the two truncated terms
    // can lose one: 100 onto 100 at weight 128 would give 49 + 50 = 99.
    if (a == 0 || std::memcmp(d, s, B) == 0)
        return;
    if (a == 255) {
        std::memcpy(d, s, B);
        return;
    }
    // a and 255 - a are bitwise complements, so the two levels add up to 31: weight 100 gives 12
    // for the source and 19 for the destination. Weights below 8 give the source level 0 and so
    // add nothing of it.
    if (B == 2) {
        Put16(d, (TableTerm(bpp, Get16(d), (255 - a) >> 3) + TableTerm(bpp, Get16(s), a >> 3)) & 0xFFFF);
        return;
    }
    // Three bytes are mixed. Byte 3 of a 32-bit destination keeps its value here, unlike in the
    // whole copy at weight 255.
    for (int i = 0; i < 3; ++i)
        d[i] = static_cast<uint8_t>((255 - a) * d[i] / 255 + a * s[i] / 255);
}

void RefOver(int bpp, uint8_t* d, const uint8_t* s, uint8_t* D, int a)
{
    const int B = BytesOf(bpp);
    if (a <= 0)
        return;
    // Where the destination is fully transparent, the source pixel is taken whole, whatever its
    // alpha, and that alpha becomes the plane's value. A mix would pull in a colour that can't be
    // seen.
    if (*D == 0) {
        std::memcpy(d, s, B);
        *D = static_cast<uint8_t>(a);
        return;
    }
    // dp is what the source leaves of the destination's alpha. For *D 100 and a 100 it is 100 *
    // 155 / 255 = 60, total is 160 and the colour weights come to 159 and 95. total can't be 0,
    // since a is positive here, nor exceed 255, since dp is at most 255 - a.
    const int dp = *D * (255 - a) / 255;
    const int total = a + dp;
    *D = static_cast<uint8_t>(total);
    const int ws = a * 255 / total, wd = dp * 255 / total;
    if (B == 2) {
        Put16(d, (TableTerm(bpp, Get16(d), wd >> 3) + TableTerm(bpp, Get16(s), ws >> 3)) & 0xFFFF);
        return;
    }
    for (int i = 0; i < 3; ++i)
        d[i] = static_cast<uint8_t>(ws * s[i] / 255 + wd * d[i] / 255);
}

bool RefIsKey(int bpp, const uint8_t* p, uint32_t key)
{
    // The key is cut to the stored channel widths, so at 15 and 16 bits several key values match
    // the same pixel. A 15-bit pixel with its spare bit set matches none. At 24 bits the key's top
    // byte is ignored; at 32 bits all four bytes must agree.
    const uint32_t r = (key >> 16) & 0xFF, g = (key >> 8) & 0xFF, b = key & 0xFF;
    if (bpp == 15)
        return Get16(p) == (((r & 0xF8) << 7) | ((g & 0xF8) << 2) | (b >> 3));
    if (bpp == 16)
        return Get16(p) == (((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3));
    if (bpp == 24)
        return static_cast<uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16)) == (key & 0xFFFFFF);
    return Get32(p) == key;
}

int64_t RefStep(int64_t srcLen, int64_t dstLen)
{
    // Lengths less one make the last destination pixel land on the last source pixel, but for
    // truncation: 4 to 8 gives 3 * 65536 / 7 = 28086. dstLen must be at least 2, which RefStretch
    // checks beforehand.
    const double v = static_cast<double>(srcLen - 1) / static_cast<double>(dstLen - 1) * 65536.0;
    return static_cast<int64_t>(v);
}

// Source offset from the rect's edge for destination index j, or -1 when
// that column (row) is not visible.
int64_t RefPos(int64_t j, int32_t dStart, int32_t dEnd, int32_t sStart, int32_t sEnd, int32_t cStart, int32_t cEnd,
    int32_t dLimit, int32_t sLimit)
{
    // A 16.16 position counted from the rectangle's edge, not from the clip, so clipping doesn't
    // change which source pixel a column gets. With step 28086 column 3 is at 84258, in pixel 1,
    // and column 7 at 196602, in pixel 2 and just short of 3.
    const int64_t pos = (j - dStart) * RefStep(int64_t{sEnd} - sStart, int64_t{dEnd} - dStart);
    const int64_t s = sStart + (pos >> 16);
    const bool visible =
        cStart <= j && j < cEnd && sStart <= s && s < sEnd && 0 <= j && j < dLimit && 0 <= s && s < sLimit;
    // -1 is free as a marker because RefStretch starts its loops at dStart, which keeps real
    // positions at 0 or above.
    return visible ? pos : -1;
}

// The whole stretch as the rules define it, drawn into want.
void RefStretch(
    bool bilinear, TestSurface& want, TestSurface& src, const RECT& dr, const RECT& sr, const RECT& cr, int alpha)
{
    const int bpp = src.GetBpp();
    const int B = BytesOf(bpp);
    if (B != BytesOf(want.GetBpp()))
        return;
    // Rectangles under two pixels in either direction draw nothing; the check also keeps RefStep
    // from dividing by zero.
    if (sr.right - sr.left < 2 || sr.bottom - sr.top < 2 || dr.right - dr.left < 2 || dr.bottom - dr.top < 2)
        return;
    const int a = std::clamp(alpha, 0, 255);
    const int kind = src.GetBlitType() & 3;
    const int destKind = want.GetBlitType() & 3;
    if (kind == 3 || (kind == 2 && destKind == 3))
        return;
    int dw, dh, sw, sh;
    want.GetSize(dw, dh);
    src.GetSize(sw, sh);
    // W and H count the source pixels up to the rectangle's end or the surface's end, whichever
    // comes first. A rectangle from 2 to 11 on a surface 8 wide gives W 6, so offset 5 is the last
    // column and has no right neighbour to read.
    const int64_t W = std::min(sr.right, sw) - int64_t{sr.left};
    const int64_t H = std::min(sr.bottom, sh) - int64_t{sr.top};
    const uint32_t key = src.GetColorKey();
    for (int64_t y = dr.top; y < dr.bottom; ++y) {
        const int64_t ay = RefPos(y, dr.top, dr.bottom, sr.top, sr.bottom, cr.top, cr.bottom, dh, sh);
        if (ay < 0)
            continue;
        for (int64_t x = dr.left; x < dr.right; ++x) {
            const int64_t ax = RefPos(x, dr.left, dr.right, sr.left, sr.right, cr.left, cr.right, dw, sw);
            if (ax < 0)
                continue;
            const int64_t x0 = ax >> 16, y0 = ay >> 16;
            // Zeroed because an interpolated 32-bit pixel sets three bytes; the fourth must come
            // out as 0.
            uint8_t colour[4] = {};
            int sampled = 0;
            bool keyed = false;
            auto whole = [&](int64_t sx, int64_t sy) {
                std::memcpy(colour, src.Pixel(static_cast<int>(sx), static_cast<int>(sy)), B);
                if (src.HasAlphaPlane())
                    sampled = *src.Alpha(static_cast<int>(sx), static_cast<int>(sy));
                keyed = RefIsKey(bpp, colour, key);
            };
            if (!bilinear) {
                whole(sr.left + x0, sr.top + y0);
            } else if (y0 + 1 >= H) {
                // The last source row has none below to mix with, so the sample is taken whole at
                // column x0. The horizontal fraction is dropped as well, not just the vertical
                // one.
                whole(sr.left + x0, sr.top + H - 1);
            } else if (x0 + 1 >= W) {
                whole(sr.left + W - 1, sr.top + y0);
            } else {
                const int fx = static_cast<int>(ax & 0xFFFF), fy = static_cast<int>(ay & 0xFFFF);
                const int cx = static_cast<int>(sr.left + x0), cy = static_cast<int>(sr.top + y0);
                const uint8_t* n[4] = {
                    src.Pixel(cx, cy), src.Pixel(cx + 1, cy), src.Pixel(cx, cy + 1), src.Pixel(cx + 1, cy + 1)};
                // Mixes along the rows first and then between them; the order matters because each
                // step is truncated. Shifting a negative product rounds down, so going from 10 to
                // 9 at fx 1 gives 10 + (-1 >> 16) = 9 already.
                auto mix = [&](int tl, int tr, int bl, int br) {
                    const int top = tl + (((tr - tl) * fx) >> 16);
                    const int bottom = bl + (((br - bl) * fx) >> 16);
                    return top + (((bottom - top) * fy) >> 16);
                };
                int comp[4][3];
                for (int i = 0; i < 4; ++i) {
                    // One key pixel among the four is enough to drop the sample, even where its
                    // share of the mix is zero.
                    keyed = keyed || RefIsKey(bpp, n[i], key);
                    // Channels are widened to 8 bits by shifting alone, so a full 5-bit channel
                    // becomes 248, not 255. They are held as red, green, blue here, while the
                    // branch below keeps the byte order; the packing further down follows the same
                    // split.
                    if (B == 2) {
                        const int p = Get16(n[i]);
                        const bool is15 = bpp == 15;
                        comp[i][0] = is15 ? (p >> 7) & 0xF8 : (p >> 8) & 0xF8;
                        comp[i][1] = is15 ? (p >> 2) & 0xF8 : (p >> 3) & 0xFC;
                        comp[i][2] = (p << 3) & 0xFF;
                    } else {
                        for (int c = 0; c < 3; ++c)
                            comp[i][c] = n[i][c];
                    }
                }
                int v[3];
                for (int c = 0; c < 3; ++c)
                    v[c] = mix(comp[0][c], comp[1][c], comp[2][c], comp[3][c]);
                if (bpp == 15)
                    Put16(colour, ((v[0] & 0xF8) << 7) | ((v[1] & 0xF8) << 2) | (v[2] >> 3));
                else if (bpp == 16)
                    Put16(colour, ((v[0] & 0xF8) << 8) | ((v[1] & 0xFC) << 3) | (v[2] >> 3));
                else
                    for (int c = 0; c < 3; ++c)
                        colour[c] = static_cast<uint8_t>(v[c]);
                if (src.HasAlphaPlane())
                    sampled = mix(
                        *src.Alpha(cx, cy), *src.Alpha(cx + 1, cy), *src.Alpha(cx, cy + 1), *src.Alpha(cx + 1, cy + 1));
            }
            uint8_t* d = want.Pixel(static_cast<int>(x), static_cast<int>(y));
            if (kind == 1 && keyed)
                continue;
            if (kind != 2) {
                RefBlend(bpp, d, colour, a);
            } else if (destKind == 2) {
                // On a kind 2 destination the plane is part of the result and RefOver updates it.
                // In the branch below, a plane the destination may have stays as it was.
                RefOver(bpp, d, colour, want.Alpha(static_cast<int>(x), static_cast<int>(y)),
                    a == 255 ? sampled : std::max(0, sampled + a - 255));
            } else {
                // Missing opacity is subtracted from the sample's alpha: 200 at opacity 128 leaves
                // 73, while 100 leaves -27 and the pixel isn't touched.
                const int w = a == 255 ? sampled : sampled + a - 255;
                if (w > 0)
                    RefBlend(bpp, d, colour, w);
            }
        }
    }
}

// Random pixels from a small palette that holds the key and, at 32 bits, the
// key with another fourth byte; alpha planes mix 0, 40, 255 and any value.
void Randomise(TestSurface& s, std::mt19937& rng, uint32_t key)
{
    int w, h;
    s.GetSize(w, h);
    const int bpp = s.GetBpp();
    const int B = BytesOf(bpp);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = s.Pixel(x, y);
            const uint32_t pick = rng() % 8;
            for (int i = 0; i < B; ++i)
                p[i] = static_cast<uint8_t>(rng());
            // A quarter of the pixels get the key colour in the surface's format. At 32 bits half
            // of those have 0x40 in byte 3: with key 0x0020FF40 they look like the key without
            // matching it, with key 0x40A0B0C0 they match.
            if (pick < 2) {
                const uint8_t bgr[3] = {uint8_t(key), uint8_t(key >> 8), uint8_t(key >> 16)};
                if (bpp == 15)
                    Put16(p, ((bgr[2] & 0xF8) << 7) | ((bgr[1] & 0xF8) << 2) | (bgr[0] >> 3));
                else if (bpp == 16)
                    Put16(p, ((bgr[2] & 0xF8) << 8) | ((bgr[1] & 0xFC) << 3) | (bgr[0] >> 3));
                else
                    std::memcpy(p, bgr, 3);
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

// Reports the first differing byte of pixels or plane, and the canaries.
::testing::AssertionResult SameSurface(TestSurface& got, TestSurface& want)
{
    int w, h;
    got.GetSize(w, h);
    int diffs = 0;
    std::string first;
    for (int y = 0; y < h; ++y) {
        // diffs++ is reached just for a mismatch, so the count covers them all while the text
        // keeps the first. want must have the size and format of got.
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
    if (!got.CanariesIntact())
        return ::testing::AssertionFailure() << "canary overwritten";
    if (diffs)
        return ::testing::AssertionFailure() << diffs << " bytes differ, first " << first;
    return ::testing::AssertionSuccess();
}

// A 32-bit opaque source whose pixel (x, y) holds x | y << 16, so that each
// destination pixel tells which source pixel it sampled.
void Numbered(TestSurface& s)
{
    // The low 16 bits stand for x, so columns from 65536 on would run into the row's bits.
    // HugeShrinkClampsTheStep numbers a surface 70000 wide, but samples it below that limit.
    int w, h;
    s.GetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            Put32(s.Pixel(x, y), static_cast<uint32_t>(x | (y << 16)));
}

} // namespace

TEST_F(Stretch, StepsAndSampleColumns)
{
    // The samples follow from the truncated step. 4 to 8 ends on 2 rather than 3, because 7 *
    // 28086 falls short of 3 * 65536, while 100 to 199 has the exact step 32768 and does reach 99.
    const struct {
        const char* name;
        int srcLen;
        int dstLen;
        std::vector<int> head; // samples of the first columns
        std::vector<int> tail; // samples of the last columns
    } cases[] = {
        {"4 to 8", 4, 8, {0, 0, 0, 1, 1, 2, 2, 2}, {}},
        {"8 to 4", 8, 4, {0, 2, 4, 6}, {}},
        {"3 to 4", 3, 4, {0, 0, 1, 1}, {}},
        {"100 to 199", 100, 199, {0, 0, 1}, {98, 99}},
        {"640 to 800", 640, 800, {0, 0, 1}, {636, 637, 638, 638}},
        {"5 to 5", 5, 5, {0, 1, 2, 3, 4}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(
            CalcStretchStep(c.srcLen, c.dstLen), static_cast<int32_t>(int64_t{c.srcLen - 1} * 65536 / (c.dstLen - 1)))
            << c.name;
        // Runs the same lengths along a row and then down a column. The other axis is 2 long, the
        // least that still draws.
        for (bool vertical : {false, true}) {
            const int sw = vertical ? 2 : c.srcLen, sh = vertical ? c.srcLen : 2;
            const int dw = vertical ? 2 : c.dstLen, dh = vertical ? c.dstLen : 2;
            StretchSurface src(sw, sh, 32), dst(dw, dh, 32);
            Numbered(src);
            BltStretchNearest(&dst, &src, RECT{0, 0, dw, dh}, RECT{0, 0, sw, sh}, RECT{0, 0, dw, dh}, 255, 0);
            auto sample = [&](int i) {
                const uint32_t v = Get32(vertical ? dst.Pixel(0, i) : dst.Pixel(i, 0));
                return static_cast<int>(vertical ? v >> 16 : v & 0xFFFF);
            };
            for (size_t i = 0; i < c.head.size(); ++i)
                EXPECT_EQ(sample(static_cast<int>(i)), c.head[i]) << c.name << " column " << i << " " << vertical;
            for (size_t i = 0; i < c.tail.size(); ++i) {
                // tail lists the final columns, so its index counts from dstLen minus its size: at
                // 199 columns the entries {98, 99} belong to 197 and 198.
                const int col = c.dstLen - static_cast<int>(c.tail.size()) + static_cast<int>(i);
                EXPECT_EQ(sample(col), c.tail[i]) << c.name << " column " << col << " " << vertical;
            }
            EXPECT_TRUE(dst.CanariesIntact()) << c.name;
        }
    }
}

// A shrink beyond 32768:1 used to overflow the step's conversion.
TEST_F(Stretch, HugeShrinkClampsTheStep)
{
    // 32768 * 65536 is 2^31, one more than int32_t holds, so the step stops at the maximum. 32767
    // * 65536 still fits and stays exact.
    EXPECT_EQ(CalcStretchStep(32769, 2), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(CalcStretchStep(70000, 3), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(CalcStretchStep(32768, 2), 32767 * 65536);
    for (bool bilinear : {false, true}) {
        StretchSurface src(70000, 2, 32), dst(3, 2, 32);
        Numbered(src);
        // Twelve bytes are the three pixels of row 0; the filling shows whether the third one was
        // written.
        std::memset(dst.Pixel(0, 0), 0xEE, 12);
        const RECT all{0, 0, 3, 2};
        bilinear ? BltStretchBilinear(&dst, &src, all, RECT{0, 0, 70000, 2}, all, 255, 0)
                 : BltStretchNearest(&dst, &src, all, RECT{0, 0, 70000, 2}, all, 255, 0);
        EXPECT_TRUE(dst.CanariesIntact());
        EXPECT_EQ(Get32(dst.Pixel(0, 0)) & 0xFFFF, 0u) << bilinear;
        // The second column lands at 32767 + 65535 / 65536: nearest takes
        // 32767 (0x7FFF); bilinear mixes 0x7FFF and 0x8000 bytewise at that
        // fraction, giving bytes 0x00, 0x7F. The third lies beyond what a
        // 16.16 position holds and is not drawn.
        EXPECT_EQ(Get32(dst.Pixel(1, 0)) & 0xFFFF, bilinear ? 0x7F00u : 0x7FFFu) << bilinear;
        EXPECT_EQ(Get32(dst.Pixel(2, 0)), 0xEEEEEEEEu) << bilinear;
    }
}

TEST_F(Stretch, EveryFamilyMatchesTheRules)
{
    const struct {
        const char* name;
        int sw, sh, dw, dh;
        RECT dst, src, clip;
    } geometry[] = {
        {"exact fit, enlarge", 6, 5, 13, 11, {0, 0, 13, 11}, {0, 0, 6, 5}, {0, 0, 13, 11}},
        {"shrink", 17, 13, 8, 7, {0, 0, 8, 7}, {0, 0, 17, 13}, {0, 0, 8, 7}},
        {"equal size", 7, 6, 9, 8, {1, 1, 8, 7}, {0, 0, 7, 6}, {0, 0, 9, 8}},
        {"inner rects", 11, 9, 14, 12, {2, 3, 12, 11}, {3, 2, 9, 7}, {0, 0, 14, 12}},
        {"clipped each edge", 8, 8, 16, 15, {-3, -2, 19, 18}, {1, 1, 8, 7}, {1, 2, 14, 13}},
        {"destination starts left and above", 9, 7, 12, 10, {-10, -4, 12, 10}, {0, 0, 9, 7}, {0, 0, 12, 10}},
        {"source past right and bottom", 8, 6, 14, 12, {0, 0, 14, 12}, {2, 1, 11, 9}, {0, 0, 14, 12}},
        {"source starts left and above", 8, 6, 14, 12, {0, 0, 14, 12}, {-3, -2, 6, 5}, {0, 0, 14, 12}},
        {"clip misses", 6, 6, 10, 10, {0, 0, 10, 10}, {0, 0, 6, 6}, {20, 0, 30, 10}},
        {"source rect outside", 6, 6, 10, 10, {0, 0, 10, 10}, {6, 0, 12, 6}, {0, 0, 10, 10}},
        {"two pixel source", 2, 2, 7, 5, {0, 0, 7, 5}, {0, 0, 2, 2}, {0, 0, 7, 5}},
        {"two pixel destination", 9, 9, 4, 4, {1, 1, 3, 3}, {0, 0, 9, 9}, {0, 0, 4, 4}},
        {"one pixel wide source", 6, 6, 9, 9, {0, 0, 9, 9}, {2, 0, 3, 6}, {0, 0, 9, 9}},
        {"one pixel high destination", 6, 6, 9, 9, {0, 4, 9, 5}, {0, 0, 6, 6}, {0, 0, 9, 9}},
    };
    // -5 and 256 check the clamping at both ends, 1 and 254 sit next to the weights that skip or
    // copy, and 127 and 128 lie on either side of the middle.
    const int alphas[] = {-5, 0, 1, 127, 128, 200, 254, 255, 256};
    // Among the pairs whose destination has a plane, {2, 2} is the one where the model changes it;
    // the others must leave it as it was. {2, 3} and {3, 0} must draw nothing.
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
    std::mt19937 rng(4321);
    for (bool bilinear : {false, true}) {
        for (int bpp : {15, 16, 24, 32}) {
            for (const auto& k : kinds) {
                for (int alpha : alphas) {
                    for (const auto& g : geometry) {
                        const std::string name = std::string(bilinear ? "bilinear" : "nearest") + " bpp " +
                            std::to_string(bpp) + " kinds " + std::to_string(k.srcKind) + "->" +
                            std::to_string(k.dstKind) + " alpha " + std::to_string(alpha) + " " + g.name;
                        StretchSurface src(g.sw, g.sh, bpp, k.srcKind);
                        StretchSurface dst(g.dw, g.dh, bpp, k.dstKind, k.dstPlane);
                        // A key with a nonzero top byte is tried at 32 bits alone, where that byte
                        // takes part in the comparison.
                        src.colorKey = bpp == 32 && rng() % 2 ? 0x40A0B0C0u : 0x0020FF40u;
                        Randomise(src, rng, src.colorKey);
                        Randomise(dst, rng, 0);
                        // The copy keeps the pixels, plane and kind that the model reads and
                        // leaves the recorded notes behind. It has to be made before the engine
                        // draws.
                        TestSurface want = dst;
                        RefStretch(bilinear, want, src, g.dst, g.src, g.clip, alpha);
                        bilinear ? BltStretchBilinear(&dst, &src, g.dst, g.src, g.clip, alpha, 7)
                                 : BltStretchNearest(&dst, &src, g.dst, g.src, g.clip, alpha, 7);
                        ASSERT_TRUE(SameSurface(dst, want)) << name;
                        ASSERT_TRUE(src.CanariesIntact()) << name;
                        // Rows that draw nothing, such as a one pixel wide source or a clip that
                        // misses, must still report once. The opacity is reported as passed, so -5
                        // and 256 come back unclamped.
                        ASSERT_EQ(dst.stretched.size(), 1u) << name;
                        const RECT touched = CalcStretchRect(&dst, &src, g.dst, g.src, g.clip, alpha, 7);
                        EXPECT_TRUE(SameRect(dst.stretched[0].touched, touched)) << name;
                        EXPECT_EQ(dst.stretched[0].param1, alpha) << name;
                        EXPECT_EQ(dst.stretched[0].param2, 7) << name;
                        EXPECT_EQ(dst.locks, dst.unlocks) << name;
                        EXPECT_EQ(src.locks, src.unlocks) << name;
                    }
                }
            }
        }
    }
}

// The SSE2 rows against the plain ones on wide and odd visible runs, where
// whole vectors, partial ones and the edge rules meet; a destination that
// already holds the picture makes every blend meet equal pixels.
TEST_F(Stretch, VectorRowsMatchThePlainOnes)
{
    const struct {
        const char* name;
        int sw, sh, dw, dh;
        RECT dst, src, clip;
    } geometry[] = {
        {"1 column", 9, 6, 12, 7, {0, 0, 12, 7}, {0, 0, 9, 6}, {5, 0, 6, 7}},
        {"3 columns", 9, 6, 12, 7, {0, 0, 12, 7}, {0, 0, 9, 6}, {3, 1, 6, 7}},
        {"3 columns at the right edge", 9, 6, 12, 7, {0, 0, 12, 7}, {0, 0, 9, 6}, {9, 0, 12, 7}},
        {"33 columns, enlarge", 20, 5, 33, 7, {0, 0, 33, 7}, {0, 0, 20, 5}, {0, 0, 33, 7}},
        {"33 columns, shrink", 61, 9, 33, 5, {0, 0, 33, 5}, {0, 0, 61, 9}, {0, 0, 33, 5}},
        {"803 columns", 640, 4, 803, 6, {0, 0, 803, 6}, {0, 0, 640, 4}, {0, 0, 803, 6}},
        {"803 columns, clipped, source past the edges", 700, 6, 805, 6, {-7, -1, 812, 7}, {1, 1, 705, 8},
            {1, 0, 804, 5}},
    };
    const int alphas[] = {0, 100, 255};
    const struct {
        int srcKind;
        int dstKind;
        bool dstPlane;
    } kinds[] = {{0, 0, false}, {1, 0, false}, {2, 0, false}, {2, 2, true}};
    std::mt19937 rng(97);
    for (bool bilinear : {false, true}) {
        for (int bpp : {15, 16, 24, 32}) {
            for (const auto& k : kinds) {
                for (int alpha : alphas) {
                    for (const auto& g : geometry) {
                        // Variant 1 starts from a destination that already shows the stretched
                        // picture, and variant 2 packs the rows without padding, so that an access
                        // past a row's end isn't hidden by spare bytes.
                        for (int variant = 0; variant < 3; ++variant) {
                            const bool prefilled = variant == 1;
                            const bool tight = variant == 2;
                            const std::string name = std::string(bilinear ? "bilinear" : "nearest") + " bpp " +
                                std::to_string(bpp) + " kind " + std::to_string(k.srcKind) + "->" +
                                std::to_string(k.dstKind) + " alpha " + std::to_string(alpha) + " " + g.name +
                                (prefilled ? ", prefilled" : "") + (tight ? ", rows without padding" : "");
                            StretchSurface src(g.sw, g.sh, bpp, k.srcKind, false, tight);
                            StretchSurface vector(g.dw, g.dh, bpp, k.dstKind, k.dstPlane, tight);
                            src.colorKey = 0x0020FF40u;
                            Randomise(src, rng, src.colorKey);
                            Randomise(vector, rng, 0);
                            // The override outlasts the call, so each draw sets the flags it
                            // needs: 0 for the plain rows, the full set for the vector ones.
                            auto draw = [&](StretchSurface& dst, int64_t flags, int opacity) {
                                SetCpuFlagsOverride(flags);
                                bilinear ? BltStretchBilinear(&dst, &src, g.dst, g.src, g.clip, opacity, 0)
                                         : BltStretchNearest(&dst, &src, g.dst, g.src, g.clip, opacity, 0);
                            };
                            if (prefilled)
                                draw(vector, 0, 255);
                            // Copied after the prefill and before the draws under test, so both
                            // surfaces start from the same pixels and a difference must come from
                            // the rows.
                            StretchSurface plain = vector;
                            draw(plain, 0, alpha);
                            draw(vector, kCpuMmx | kCpuSse | kCpuSse2, alpha);
                            ASSERT_TRUE(plain.CanariesIntact()) << name;
                            ASSERT_TRUE(SameSurface(vector, plain)) << name;
                        }
                    }
                }
            }
        }
    }
}

TEST_F(Stretch, Bilinear15BitLevels)
{
    // Black left column, white right column: 65535 stays short of the right
    // neighbour, so the right edge reads level 30, not 31.
    StretchSurface src(2, 2, 15), dst(4, 4, 15), flat(4, 2, 15);
    for (int y = 0; y < 2; ++y)
        Put16(src.Pixel(1, y), 0x7FFF);
    BltStretchBilinear(&dst, &src, RECT{0, 0, 4, 4}, RECT{0, 0, 2, 2}, RECT{0, 0, 4, 4}, 255, 0);
    // The step is 65536 / 3 = 21845. Column 1 gives 248 * 21845 >> 16 = 82, cut to 80, which is
    // level 10; column 3, at 65535, gives 247, cut to 240, level 30. The four rows agree because
    // the source rows are equal and the last position, 65535, still belongs to row 0.
    const int levels[4] = {0, 10, 20, 30};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(Get16(dst.Pixel(x, y)), levels[x] << 10 | levels[x] << 5 | levels[x]) << x << "," << y;
    // Two rows: the bottom row takes the source's last row whole, column 0.
    BltStretchBilinear(&flat, &src, RECT{0, 0, 4, 2}, RECT{0, 0, 2, 2}, RECT{0, 0, 4, 2}, 255, 0);
    // With two destination rows the vertical step is 65536, so row 1 lands exactly on the last
    // source row. The four columns lie before position 65536 and therefore take its black column
    // 0.
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(Get16(flat.Pixel(x, 0)), levels[x] << 10 | levels[x] << 5 | levels[x]) << x;
        EXPECT_EQ(Get16(flat.Pixel(x, 1)), 0) << x;
    }
}

TEST_F(Stretch, Bilinear24BitExampleAndEdgeRules)
{
    StretchSurface src(2, 2, 24), dst(3, 3, 24);
    const uint8_t px[4][3] = {{0, 0, 0}, {200, 0, 0}, {0, 200, 0}, {0, 0, 200}};
    for (int i = 0; i < 4; ++i)
        std::memcpy(src.Pixel(i % 2, i / 2), px[i], 3);
    BltStretchBilinear(&dst, &src, RECT{0, 0, 3, 3}, RECT{0, 0, 2, 2}, RECT{0, 0, 3, 3}, 255, 0);
    // Both steps are 32768. At the centre the top pair mixes to {100, 0, 0}, the bottom pair to
    // {0, 100, 100}, and halfway between them lies {50, 50, 50}.
    const uint8_t want[3][3][3] = {
        {{0, 0, 0}, {100, 0, 0}, {200, 0, 0}}, {{0, 100, 0}, {50, 50, 50}, {200, 0, 0}}, // last column taken whole
        {{0, 200, 0}, {0, 200, 0}, {0, 0, 200}},                                         // last row, truncated column
    };
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(std::memcmp(dst.Pixel(x, y), want[y][x], 3), 0) << x << "," << y;

    // 100 columns down to 2: column 1 is the rect's last column, whole.
    StretchSurface wide(104, 2, 24), two(2, 2, 24);
    // The first byte equals the column number, so the result names the column that was read. The
    // rectangle covers 2 to 101; columns 102 and 103 exist on the surface but must not be used.
    for (int x = 0; x < 104; ++x)
        wide.Pixel(x, 0)[0] = wide.Pixel(x, 1)[0] = static_cast<uint8_t>(x);
    BltStretchBilinear(&two, &wide, RECT{0, 0, 2, 2}, RECT{2, 0, 102, 2}, RECT{0, 0, 2, 2}, 255, 0);
    EXPECT_EQ(two.Pixel(0, 0)[0], 2);
    EXPECT_EQ(two.Pixel(1, 0)[0], 101);
}

TEST_F(Stretch, BilinearWholePixelsKeepTheirSpareBits)
{
    // Interpolated pixels get byte 3 = 0 (32 bits) or bit 15 clear (15
    // bits); pixels taken whole by an edge rule keep them.
    StretchSurface s32(2, 2, 32), d32(3, 3, 32), s15(2, 2, 15), d15(3, 3, 15);
    for (int i = 0; i < 4; ++i) {
        // The spare bits are set in all four source pixels, so a result without them must have
        // been rebuilt from its channels.
        Put32(s32.Pixel(i % 2, i / 2), 0x7F000000u | (i * 40u));
        Put16(s15.Pixel(i % 2, i / 2), 0x8000u | (i * 3u));
    }
    BltStretchBilinear(&d32, &s32, RECT{0, 0, 3, 3}, RECT{0, 0, 2, 2}, RECT{0, 0, 3, 3}, 255, 0);
    BltStretchBilinear(&d15, &s15, RECT{0, 0, 3, 3}, RECT{0, 0, 2, 2}, RECT{0, 0, 3, 3}, 255, 0);
    EXPECT_EQ(d32.Pixel(1, 1)[3], 0);
    EXPECT_EQ(d32.Pixel(0, 0)[3], 0);    // position 0, 0 is still interpolated
    EXPECT_EQ(d32.Pixel(2, 1)[3], 0x7F); // last column
    EXPECT_EQ(d32.Pixel(1, 2)[3], 0x7F); // last row
    EXPECT_EQ(Get16(d15.Pixel(1, 1)) & 0x8000, 0);
    EXPECT_EQ(Get16(d15.Pixel(2, 1)) & 0x8000, 0x8000);
    EXPECT_EQ(Get16(d15.Pixel(0, 2)) & 0x8000, 0x8000);
}

TEST_F(Stretch, BilinearKeyGrowsLeftAndUp)
{
    // One key pixel at (2, 2) of a 5 x 5 source stretched 1:1 (steps 65536,
    // fractions 0) drops the destination pixels at (1..2, 1..2).
    for (int bpp : {15, 16, 24, 32}) {
        StretchSurface src(5, 5, bpp, 1), dst(5, 5, bpp);
        src.colorKey = 0x00FF00;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x)
                std::memset(src.Pixel(x, y), 0x11, src.Bytes());
        const uint8_t green[4] = {0x00, 0xFF, 0x00, 0x00};
        if (bpp == 15)
            Put16(src.Pixel(2, 2), 0x03E0);
        else if (bpp == 16)
            Put16(src.Pixel(2, 2), 0x07E0);
        else
            std::memcpy(src.Pixel(2, 2), green, src.Bytes());
        BltStretchBilinear(&dst, &src, RECT{0, 0, 5, 5}, RECT{0, 0, 5, 5}, RECT{0, 0, 5, 5}, 255, 0);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x) {
                // Destination pixel (x, y) reads source columns x and x + 1 and rows y and y + 1.
                // So (1, 1) meets the key at its lower right although the key's share is 0, while
                // (3, 3) no longer reads it.
                const bool dropped = (x == 1 || x == 2) && (y == 1 || y == 2);
                EXPECT_EQ(dst.Pixel(x, y)[0], dropped ? 0 : 0x11) << bpp << " " << x << "," << y;
            }
    }
    // At 32 bits a pixel that differs from the key only in byte 3 is drawn.
    StretchSurface src(2, 2, 32, 1), dst(3, 3, 32);
    src.colorKey = 0x00FF00;
    // Mixing clears byte 3, so the result equals the key, 0x0000FF00, and is still drawn: the test
    // is made on the source pixels, not on the mixed one.
    for (int i = 0; i < 4; ++i)
        Put32(src.Pixel(i % 2, i / 2), 0x0100FF00u);
    BltStretchBilinear(&dst, &src, RECT{0, 0, 3, 3}, RECT{0, 0, 2, 2}, RECT{0, 0, 3, 3}, 255, 0);
    EXPECT_EQ(Get32(dst.Pixel(1, 1)), 0x0000FF00u);
}

TEST_F(Stretch, AlphaSourceWeights)
{
    // Alpha 200 (nearest) and 128 (bilinear): a sample whose alpha leaves
    // nothing above 255 - opacity is not drawn; the others blend at the rest.
    const struct {
        bool bilinear;
        int opacity;
        uint8_t planeAlpha;
        int weight; // 0: unchanged
    } cases[] = {
        {false, 200, 40, 0},
        {false, 200, 255, 200},
        {true, 128, 100, 0},
        {true, 128, 200, 73},
    };
    // The weight is planeAlpha + opacity - 255: 40 at 200 gives -15 and 100 at 128 gives -27, both
    // undrawn, while 255 at 200 gives 200 and 200 at 128 gives 73.
    for (const auto& c : cases) {
        StretchSurface src(2, 2, 24, 2), dst(3, 3, 24);
        for (int i = 0; i < 4; ++i) {
            std::memset(src.Pixel(i % 2, i / 2), 250, 3);
            *src.Alpha(i % 2, i / 2) = c.planeAlpha;
        }
        c.bilinear ? BltStretchBilinear(&dst, &src, RECT{0, 0, 3, 3}, RECT{0, 0, 2, 2}, RECT{0, 0, 3, 3}, c.opacity, 0)
                   : BltStretchNearest(&dst, &src, RECT{0, 0, 3, 3}, RECT{0, 0, 2, 2}, RECT{0, 0, 3, 3}, c.opacity, 0);
        // The destination is black, so its own term is 0 and the source's term is the whole
        // result, by RefBlend's formula 73 * 250 / 255 = 71 for the last row. The four alphas are
        // equal, so mixing them changes nothing.
        EXPECT_EQ(dst.Pixel(1, 1)[0], c.weight ? MulTable[c.weight][250] : 0) << c.bilinear << " " << int(c.planeAlpha);
    }
}

TEST_F(Stretch, DispatchModesAndNotifications)
{
    StretchSurface src(4, 4, 16), dst(8, 8, 16);
    std::memset(src.Pixel(0, 0), 0x5A, 8);
    const RECT dr{-2, 1, 9, 7}, sr{0, 0, 4, 4}, clip{0, 0, 6, 8};
    CBltFunctor functor;
    IBltFunctor& blitter = functor;
    // Modes 2 and -1 must end before any lock or notification, and GetStretchRect answers mode 2
    // with an all-zero rectangle.
    blitter.DispatchStretch(2, &dst, &src, dr, sr, clip, 256, 0);
    blitter.DispatchStretch(-1, &dst, &src, dr, sr, clip, 256, 0);
    EXPECT_TRUE(dst.stretched.empty());
    EXPECT_EQ(dst.locks, 0);
    EXPECT_TRUE(SameRect(blitter.GetStretchRect(2, &dst, &src, dr, sr, clip, 256, 0), RECT{0, 0, 0, 0}));
    for (int mode : {0, 1}) {
        // dr cut by the clip leaves {0, 1, 6, 7}. The notification carries the uncut rectangles
        // besides this one, and the count reaches mode + 1 because dst keeps the notes of both
        // passes.
        EXPECT_TRUE(SameRect(blitter.GetStretchRect(mode, &dst, &src, dr, sr, clip, 256, 0), RECT{0, 1, 6, 7}));
        blitter.DispatchStretch(mode, &dst, &src, dr, sr, clip, 256, 3);
        ASSERT_EQ(dst.stretched.size(), static_cast<size_t>(mode + 1));
        const auto& note = dst.stretched.back();
        EXPECT_EQ(note.source, &src);
        EXPECT_TRUE(SameRect(note.dst, dr) && SameRect(note.src, sr) && SameRect(note.clip, clip));
        EXPECT_EQ(note.param1, 256);
        EXPECT_EQ(note.param2, 3);
        EXPECT_TRUE(SameRect(note.touched, RECT{0, 1, 6, 7}));
    }
    // Row 1 is the first row of dr, at vertical position 0, so either mode gives the filled source
    // row 0 without any share of the empty row below.
    EXPECT_EQ(Get16(dst.Pixel(0, 1)), 0x5A5A);
    EXPECT_EQ(Get16(dst.Pixel(6, 1)), 0); // right of the clip

    // Nothing drawn, yet reported: a narrow source, a flat destination, a
    // missing source; the rect is the one that misses the clip.
    const struct {
        const char* name;
        RECT dst;
        RECT src;
        bool noSource;
        RECT want;
    } quiet[] = {
        {"source 1 wide", {0, 0, 8, 8}, {1, 0, 2, 4}, false, {0, 0, 6, 8}},
        {"destination 1 high", {0, 3, 8, 4}, {0, 0, 4, 4}, false, {0, 3, 6, 4}},
        {"no source", {1, 1, 5, 5}, {0, 0, 4, 4}, true, {1, 1, 5, 5}},
        {"misses the clip", {6, 0, 8, 8}, {0, 0, 4, 4}, false, {0, 0, 0, 0}},
    };
    // The reported rectangle depends on destination and clip alone, not on whether the source
    // could be drawn. The last row begins at the clip's right edge, 6, and comes back as zeros
    // rather than as an empty strip at 6.
    for (const auto& q : quiet) {
        StretchSurface d(8, 8, 16);
        BltStretchBilinear(&d, q.noSource ? nullptr : &src, q.dst, q.src, clip, 255, 0);
        BltStretchNearest(&d, q.noSource ? nullptr : &src, q.dst, q.src, clip, 255, 0);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ(Get16(d.Pixel(x, y)), 0) << q.name;
        ASSERT_EQ(d.stretched.size(), 2u) << q.name;
        for (const auto& note : d.stretched)
            EXPECT_TRUE(SameRect(note.touched, q.want)) << q.name << " " << Str(note.touched);
    }
    BltStretchNearest(nullptr, &src, dr, sr, clip, 255, 0); // no destination: nothing at all
}

TEST_F(Stretch, FailedLocksAndMismatchedDepths)
{
    const struct {
        const char* name;
        int dstBpp;
        int srcBpp;
        bool failDest;
        bool failSrc;
        bool draws;
    } cases[] = {
        {"destination lock fails", 32, 32, true, false, false},
        {"source lock fails", 32, 32, false, true, false},
        {"16-bit source onto 32 bits", 32, 16, false, false, false},
        {"32-bit source onto 16 bits", 16, 32, false, false, false},
        {"24-bit source onto 32 bits", 32, 24, false, false, false},
        {"15-bit source onto 16 bits", 16, 15, false, false, true},
    };
    // Depths must agree in bytes per pixel, not in bits. 15 onto 16 draws, and the stored value is
    // taken over without converting the channels: 0x4242 stays, where a conversion would give
    // 0x8482 and fail the check on the low byte.
    for (const auto& c : cases) {
        for (bool bilinear : {false, true}) {
            StretchSurface dst(6, 6, c.dstBpp), src(4, 4, c.srcBpp);
            for (int y = 0; y < 4; ++y)
                std::memset(src.Pixel(0, y), 0x42, 4 * src.Bytes());
            dst.failLock = c.failDest;
            src.failLock = c.failSrc;
            const RECT all{0, 0, 6, 6};
            bilinear ? BltStretchBilinear(&dst, &src, all, RECT{0, 0, 4, 4}, all, 255, 0)
                     : BltStretchNearest(&dst, &src, all, RECT{0, 0, 4, 4}, all, 255, 0);
            EXPECT_EQ(dst.Pixel(5, 5)[0], c.draws ? 0x42 : 0) << c.name;
            EXPECT_TRUE(dst.CanariesIntact()) << c.name;
            EXPECT_EQ(dst.stretched.size(), 1u) << c.name;
            EXPECT_EQ(dst.locks, dst.unlocks) << c.name;
            EXPECT_EQ(src.locks, src.unlocks) << c.name;
            // The destination is locked first; if that fails, the source must not have been locked
            // at all.
            if (c.failDest) {
                EXPECT_EQ(src.locks, 0) << c.name;
            }
        }
    }
}

TEST_F(Stretch, DrawStretchFrontEnds)
{
    StretchSurface src(4, 4, 32), dst(8, 8, 32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            Put32(src.Pixel(x, y), x * 60u);

    // Equal sizes make a plain opacity blit.
    DrawStretchRect(&dst, &src, RECT{2, 2, 6, 6}, RECT{0, 0, 4, 4}, 256);
    // Matching sizes go through the ordinary blit, which reports through touched and leaves
    // stretched empty.
    ASSERT_EQ(dst.touched.size(), 1u);
    EXPECT_TRUE(SameRect(dst.touched[0], RECT{2, 2, 6, 6}));
    EXPECT_TRUE(dst.stretched.empty());
    // Column 3 is one to the right of the rectangle's edge at 2, so it shows source column 1,
    // which holds 60.
    EXPECT_EQ(Get32(dst.Pixel(3, 2)), 60u);
    EXPECT_EQ(Get32(dst.Pixel(0, 0)), 0u);

    // Other sizes stretch, nearest unless the source asks for smooth; the
    // defaults are the whole source and the whole target as the clip.
    const struct {
        const char* name;
        int form;  // 0 DrawStretch, 1 DrawStretchRect, 2 DrawStretchClip
        RECT clip; // what the pipeline should be given
    } forms[] = {
        {"DrawStretch", 0, {0, 0, 8, 8}},
        {"DrawStretchRect", 1, {0, 0, 8, 8}},
        {"DrawStretchClip", 2, {1, 0, 6, 7}},
    };
    // Each front end is set against a direct call with the rectangles it should fill in. sr spans
    // the whole source, which is what DrawStretch has to assume because it takes no source
    // rectangle. The smooth flag is read from the source, not the destination.
    for (const auto& f : forms) {
        for (bool smooth : {false, true}) {
            StretchSurface got(8, 8, 32), want(8, 8, 32);
            src.m_SmoothStretch = smooth;
            const RECT dr{0, 0, 7, 7}, sr{0, 0, 4, 4};
            if (f.form == 0)
                DrawStretch(&got, &src, dr, 200);
            else if (f.form == 1)
                DrawStretchRect(&got, &src, dr, sr, 200);
            else
                DrawStretchClip(&got, &src, dr, sr, f.clip, 200);
            smooth ? BltStretchBilinear(&want, &src, dr, sr, f.clip, 200, 0)
                   : BltStretchNearest(&want, &src, dr, sr, f.clip, 200, 0);
            EXPECT_TRUE(SameSurface(got, want)) << f.name << " " << smooth;
            ASSERT_EQ(got.stretched.size(), 1u) << f.name;
            EXPECT_TRUE(got.touched.empty()) << f.name;
            EXPECT_TRUE(SameRect(got.stretched[0].clip, f.clip)) << f.name;
            EXPECT_EQ(got.stretched[0].param1, 200) << f.name;
            EXPECT_EQ(got.stretched[0].param2, 0) << f.name;
        }
    }
    // src goes on being used below, so the flag is put back.
    src.m_SmoothStretch = false;

    // Failed checks do nothing and notify nothing.
    const struct {
        const char* name;
        RECT dst;
        RECT src;
        RECT clip;
    } invalid[] = {
        {"right equals left", {3, 0, 3, 5}, {0, 0, 4, 4}, {0, 0, 8, 8}},
        {"negative destination bottom", {-4, -6, -1, -1}, {0, 0, 4, 4}, {0, 0, 8, 8}},
        {"negative clip bottom", {0, 0, 5, 5}, {0, 0, 4, 4}, {0, 0, 8, -1}},
        {"source upside down", {0, 0, 5, 5}, {0, 4, 4, 0}, {0, 0, 8, 8}},
    };
    // A rectangle that starts outside the target is fine, but one that is empty, reversed or ends
    // below 0 stops the call before any lock, blit or stretch.
    for (const auto& c : invalid) {
        StretchSurface d(8, 8, 32);
        DrawStretchClip(&d, &src, c.dst, c.src, c.clip, 256);
        if (c.clip.bottom >= 0) // DrawStretchRect has no clip of its own
            DrawStretchRect(&d, &src, c.dst, c.src, 256);
        EXPECT_TRUE(d.stretched.empty() && d.touched.empty()) << c.name;
        EXPECT_EQ(d.locks, 0) << c.name;
    }
    // DrawStretch has no source rect to check.
    StretchSurface d(8, 8, 32);
    DrawStretchRect(&d, &src, RECT{0, 0, 5, 5}, RECT{0, 0, 4, 4}, 256);
    DrawStretch(&d, &src, RECT{0, 0, 5, 5}, 256);
    EXPECT_EQ(d.stretched.size(), 2u);
    DrawStretch(&d, &src, RECT{0, 0, 0, 5}, 256);
    // With a null source the front ends neither draw nor notify, whereas BltStretchNearest and
    // BltStretchBilinear do report in that case. The count therefore stays at the 2 from the valid
    // calls above.
    DrawStretchClip(&d, nullptr, RECT{0, 0, 5, 5}, RECT{0, 0, 4, 4}, RECT{0, 0, 8, 8}, 256);
    DrawStretchRect(&d, nullptr, RECT{0, 0, 5, 5}, RECT{0, 0, 4, 4}, 256);
    DrawStretch(&d, nullptr, RECT{0, 0, 5, 5}, 256);
    EXPECT_EQ(d.stretched.size(), 2u);
    EXPECT_TRUE(d.touched.empty());
}
