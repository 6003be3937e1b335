#include "engine/graphics/CSurface.h"
#include "engine/pixel/BltStretch.h"
#include "engine/pixel/CBlendTables.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A handle that records what the pipeline tells it.
class NotedSurface : public CSurface {
public:
    struct Note {
        RECT clip;
        int32_t param1;
        int32_t param2;
        RECT touched;
    };
    void OnBlt(
        ISurface*, const POINT*, const RECT*, const RECT* clip, int32_t param1, int32_t param2, RECT touched) override
    {
        blts.push_back({*clip, param1, param2, touched});
    }
    void OnStretchBlt(
        ISurface*, const RECT*, const RECT*, const RECT* clip, int32_t param1, int32_t param2, RECT touched) override
    {
        stretches.push_back({*clip, param1, param2, touched});
    }
    std::vector<Note> blts;
    std::vector<Note> stretches;
};

bool Equal(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Str(const RECT& r)
{
    std::string s = "{";
    for (int32_t v : {r.left, r.top, r.right, r.bottom})
        s.append(std::to_string(v)).append(",");
    s.back() = '}';
    return s;
}

class SurfaceStretch : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildBlendTables(); }
    void SetUp() override
    {
        // Source pixel (x, y) holds x * 60 in blue and y in green.
        ASSERT_TRUE(src.Create(4, 4, 32, false));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                src.SetPixel(x, y, static_cast<uint32_t>(x * 60 | y << 8));
        ASSERT_TRUE(dst.Create(8, 8, 32, false));
    }

    CSurface src;
    NotedSurface dst;
};

} // namespace

TEST_F(SurfaceStretch, ModeBlitStretchesInModes0And1Only)
{
    // 4 -> 8 nearest samples columns 0, 0, 0, 1, 1, 2, 2, 2.
    dst.Blt(0, &src, RECT{0, 0, 8, 8}, RECT{0, 0, 4, 4}, RECT{0, 0, 8, 8}, 256, 5);
    const int columns[8] = {0, 0, 0, 1, 1, 2, 2, 2};
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(dst.GetPixel(x, 7), static_cast<uint32_t>(columns[x] * 60 | 2 << 8)) << x;
    ASSERT_EQ(dst.stretches.size(), 1u);
    EXPECT_TRUE(dst.blts.empty());
    EXPECT_TRUE(Equal(dst.stretches[0].touched, RECT{0, 0, 8, 8}));
    EXPECT_EQ(dst.stretches[0].param1, 256);
    EXPECT_EQ(dst.stretches[0].param2, 5);

    // Mode 1 mixes neighbours: column 1 lies at 3/7 of the way from 0 to 1.
    NotedSurface smooth;
    ASSERT_TRUE(smooth.Create(8, 8, 32, false));
    smooth.Blt(1, &src, RECT{0, 0, 8, 8}, RECT{0, 0, 4, 4}, RECT{0, 0, 8, 8}, 256, 0);
    EXPECT_EQ(smooth.GetPixel(1, 0) & 0xFF, static_cast<uint32_t>(60 * 28086 >> 16));
    EXPECT_EQ(smooth.stretches.size(), 1u);

    // Any other mode with unequal sizes draws nothing and tells nothing; its
    // twin reports nothing either.
    NotedSurface quiet;
    ASSERT_TRUE(quiet.Create(8, 8, 32, false));
    quiet.FillAll(0x123456);
    for (int mode : {2, 3, 5, 13}) {
        quiet.Blt(mode, &src, RECT{0, 0, 8, 8}, RECT{0, 0, 4, 4}, RECT{0, 0, 8, 8}, 256, 0);
        EXPECT_TRUE(Equal(quiet.BltGetRect(mode, &src, RECT{0, 0, 8, 8}, RECT{0, 0, 4, 4}, RECT{0, 0, 8, 8}, 256, 0),
            RECT{0, 0, 0, 0}))
            << mode;
    }
    EXPECT_TRUE(quiet.stretches.empty() && quiet.blts.empty());
    EXPECT_EQ(quiet.GetPixel(7, 7), 0x563412u);

    // Equal sizes go through the same-size blit.
    dst.Blt(0, &src, RECT{4, 4, 8, 8}, RECT{0, 0, 4, 4}, RECT{0, 0, 8, 8}, 256, 0);
    EXPECT_EQ(dst.stretches.size(), 1u);
    ASSERT_EQ(dst.blts.size(), 1u);
    EXPECT_TRUE(Equal(dst.blts[0].touched, RECT{4, 4, 8, 8}));
    EXPECT_EQ(dst.GetPixel(5, 4), 60u);
}

TEST_F(SurfaceStretch, ModeBlitDefaultsAndChecks)
{
    // BltRect clips to the whole target, BltToRect also takes the whole source.
    dst.BltRect(0, &src, RECT{-2, 1, 20, 7}, RECT{0, 0, 4, 4}, 256, 0);
    dst.BltToRect(1, &src, RECT{-2, 1, 20, 7}, 256, 0);
    ASSERT_EQ(dst.stretches.size(), 2u);
    for (const auto& note : dst.stretches) {
        EXPECT_TRUE(Equal(note.clip, RECT{0, 0, 8, 8}));
        EXPECT_TRUE(Equal(note.touched, RECT{0, 1, 8, 7}));
    }
    EXPECT_TRUE(Equal(dst.BltRectGetRect(0, &src, RECT{-2, 1, 20, 7}, RECT{0, 0, 4, 4}, 256, 0), RECT{0, 1, 8, 7}));
    EXPECT_TRUE(Equal(dst.BltToRectGetRect(1, &src, RECT{-2, 1, 20, 7}, 256, 0), RECT{0, 1, 8, 7}));

    // The point blits never stretch, whatever the sizes.
    dst.BltAt(0, &src, 1, 2, 256, 0);
    dst.BltAtRect(1, &src, 1, 2, RECT{0, 0, 2, 3}, 256, 0);
    EXPECT_EQ(dst.stretches.size(), 2u);
    ASSERT_EQ(dst.blts.size(), 2u);
    EXPECT_TRUE(Equal(dst.blts[0].touched, RECT{1, 2, 5, 6}));
    EXPECT_TRUE(Equal(dst.blts[1].touched, RECT{1, 2, 3, 5}));

    // Failed checks do nothing, while the twin still asks the pipeline.
    const struct {
        const char* name;
        RECT dst;
        RECT clip;
        RECT twin; // what BltGetRect answers
    } invalid[] = {
        {"right equals left", {3, 0, 3, 5}, {0, 0, 8, 8}, {0, 0, 0, 0}},
        {"negative destination right", {-5, -5, -1, 3}, {-10, -10, 8, 8}, {-5, -5, -1, 3}},
        {"negative clip bottom", {0, 0, 5, 5}, {0, -9, 8, -1}, {0, 0, 0, 0}},
        {"clip left of zero", {-5, 0, 5, 5}, {-8, 0, -2, 8}, {-5, 0, -2, 5}},
    };
    NotedSurface d;
    ASSERT_TRUE(d.Create(8, 8, 32, false));
    for (const auto& c : invalid) {
        d.Blt(0, &src, c.dst, RECT{0, 0, 4, 4}, c.clip, 256, 0);
        const RECT twin = d.BltGetRect(0, &src, c.dst, RECT{0, 0, 4, 4}, c.clip, 256, 0);
        EXPECT_TRUE(Equal(twin, c.twin)) << c.name << " " << Str(twin);
    }
    d.Blt(0, &src, RECT{0, 0, 5, 5}, RECT{0, 4, 4, 0}, RECT{0, 0, 8, 8}, 256, 0); // source upside down
    d.BltRect(0, &src, RECT{3, 0, 3, 5}, RECT{0, 0, 4, 4}, 256, 0);
    d.BltRect(0, &src, RECT{0, 0, 5, 5}, RECT{-3, 0, -1, 4}, 256, 0);
    d.BltToRect(0, &src, RECT{-5, -5, -1, 3}, 256, 0);
    d.Blt(0, nullptr, RECT{0, 0, 5, 5}, RECT{0, 0, 4, 4}, RECT{0, 0, 8, 8}, 256, 0);
    d.BltToRect(0, nullptr, RECT{0, 0, 5, 5}, 256, 0);
    EXPECT_TRUE(d.stretches.empty() && d.blts.empty());
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(d.GetPixel(x, y), 0u) << x << "," << y;

    // The twins with a null source answer nothing.
    EXPECT_TRUE(Equal(
        d.BltGetRect(0, nullptr, RECT{0, 0, 5, 5}, RECT{0, 0, 4, 4}, RECT{0, 0, 8, 8}, 256, 0), RECT{0, 0, 0, 0}));
    EXPECT_TRUE(Equal(d.BltRectGetRect(1, nullptr, RECT{0, 0, 5, 5}, RECT{0, 0, 4, 4}, 256, 0), RECT{0, 0, 0, 0}));
    EXPECT_TRUE(Equal(d.BltToRectGetRect(0, nullptr, RECT{0, 0, 5, 5}, 256, 0), RECT{0, 0, 0, 0}));
}

TEST_F(SurfaceStretch, DrawStretchPicksBySmoothFlag)
{
    // 15 bits, black left column, white right: bilinear reads the levels 0,
    // 10, 20, 30 across four columns; nearest shows only column 0.
    CSurface two;
    ASSERT_TRUE(two.Create(2, 2, 15, false));
    two.SetPixel(1, 0, 0xFFFFFF);
    two.SetPixel(1, 1, 0xFFFFFF);
    for (bool smooth : {false, true}) {
        NotedSurface d;
        ASSERT_TRUE(d.Create(4, 4, 15, false));
        two.m_SmoothStretch = smooth;
        d.DrawStretch(&two, RECT{0, 0, 4, 4}, 256);
        for (int x = 0; x < 4; ++x) {
            const uint32_t level = smooth ? static_cast<uint32_t>(x * 10 << 3) : 0;
            EXPECT_EQ(d.GetPixel(x, 1), level << 16 | level << 8 | level) << smooth << " " << x;
        }
        ASSERT_EQ(d.stretches.size(), 1u);
        EXPECT_TRUE(Equal(d.stretches[0].clip, RECT{0, 0, 4, 4}));
        EXPECT_EQ(d.stretches[0].param2, 0);

        // A rect of the source's own size makes a plain opacity blit.
        d.DrawStretchRect(&two, RECT{1, 1, 3, 3}, RECT{0, 0, 2, 2}, 256);
        EXPECT_EQ(d.stretches.size(), 1u);
        ASSERT_EQ(d.blts.size(), 1u);
        EXPECT_TRUE(Equal(d.blts[0].touched, RECT{1, 1, 3, 3}));
        EXPECT_EQ(d.GetPixel(2, 1), 0xF8F8F8u);
    }

    // DrawStretchClip passes its clip and alpha through.
    dst.DrawStretchClip(&src, RECT{0, 0, 8, 8}, RECT{0, 0, 4, 4}, RECT{2, 0, 5, 8}, 0);
    ASSERT_EQ(dst.stretches.size(), 1u);
    EXPECT_TRUE(Equal(dst.stretches[0].touched, RECT{2, 0, 5, 8}));
    EXPECT_EQ(dst.stretches[0].param1, 0);
    EXPECT_EQ(dst.GetPixel(3, 0), 0u); // alpha 0 draws nothing
    dst.DrawStretchClip(&src, RECT{0, 0, 8, 8}, RECT{0, 0, 4, 4}, RECT{2, 0, 5, -1}, 256);
    dst.DrawStretchRect(&src, RECT{0, 0, 8, 8}, RECT{4, 0, 4, 4}, 256);
    dst.DrawStretch(nullptr, RECT{0, 0, 8, 8}, 256);
    EXPECT_EQ(dst.stretches.size(), 1u);
    EXPECT_TRUE(dst.blts.empty());
}

TEST_F(SurfaceStretch, ColourKeyOfARealSurface)
{
    // A key that is not symmetric in red and blue, at 24 bits: the keyed
    // top-left pixel drops every destination pixel whose integer position
    // is (0, 0), in both samplings.
    CSurface keyed;
    ASSERT_TRUE(keyed.Create(2, 2, 24, false));
    keyed.SetColorKey(0x00302010); // COLORREF: red 0x10, green 0x20, blue 0x30
    keyed.SetColorKeyEnable(true);
    keyed.FillAll(0xFFFFFF);
    keyed.SetPixel(0, 0, 0x102030);
    for (bool smooth : {false, true}) {
        NotedSurface d;
        ASSERT_TRUE(d.Create(3, 3, 24, false));
        keyed.m_SmoothStretch = smooth;
        d.DrawStretch(&keyed, RECT{0, 0, 3, 3}, 256);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(d.GetPixel(x, y), x < 2 && y < 2 ? 0u : 0xFFFFFFu) << smooth << " " << x << "," << y;
    }
}

// Surfaces of different bytes per pixel draw nothing yet still report; a
// wider source must never write past a narrower destination's rows.
TEST_F(SurfaceStretch, MismatchedDepthsDrawNothingButReport)
{
    const struct {
        int dstBpp;
        int srcBpp;
    } cases[] = {{16, 32}, {32, 16}, {24, 32}, {16, 24}};
    for (const auto& c : cases) {
        CSurface s;
        ASSERT_TRUE(s.Create(6, 6, c.srcBpp, false));
        s.FillAll(0xFFFFFF);
        NotedSurface d;
        ASSERT_TRUE(d.Create(9, 9, c.dstBpp, false));
        d.Blt(0, &s, RECT{0, 0, 9, 9}, RECT{0, 0, 6, 6}, RECT{0, 0, 9, 9}, 256, 0);
        d.Blt(1, &s, RECT{0, 0, 9, 9}, RECT{0, 0, 6, 6}, RECT{0, 0, 9, 9}, 256, 0);
        s.m_SmoothStretch = true;
        d.DrawStretch(&s, RECT{-1, -1, 8, 8}, 256);
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x)
                ASSERT_EQ(d.GetPixel(x, y), 0u) << c.srcBpp << " onto " << c.dstBpp << " " << x << "," << y;
        ASSERT_EQ(d.stretches.size(), 3u);
        EXPECT_TRUE(Equal(d.stretches[0].touched, RECT{0, 0, 9, 9}));
        EXPECT_TRUE(Equal(d.stretches[2].touched, RECT{0, 0, 8, 8}));
    }
}
