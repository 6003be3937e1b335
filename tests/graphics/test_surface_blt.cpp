/*
 * Checks the drawing calls of CSurface by what they paint and by the rectangle they report. A call
 * first validates its arguments, then clips and draws, and finally passes the touched area to
 * OnBlt, which the fixture's destination overrides to record it. A rejected call must leave that
 * record unchanged. The GetRect forms return the clipped rectangle to the caller, and the OfThis
 * forms must agree with the free functions that do the same calculation. One further test forces
 * CPU flags to compare the copy paths of device-context surfaces.
 */
#include "engine/graphics/CSurface.h"
#include "engine/pixel/BltClip.h"
#include "engine/pixel/CBlendTables.h"
#include "engine/pixel/CCpuInfo.h"
#include "engine/pixel/TransitionClip.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// A surface that records the rectangles the pipeline tells it of.
class RecordingSurface : public CSurface {
public:
    void OnBlt(ISurface*, const POINT*, const RECT*, const RECT*, int32_t, int32_t, RECT touched) override
    {
        // Keeps the touched area alone, which is already clipped, and not the rectangles that the
        // caller asked for.
        blts.push_back(touched);
    }
    std::vector<RECT> blts;
};

class SurfaceBlt : public ::testing::Test {
protected:
    // The blend tables are shared by the whole suite, so they are built once, before the first
    // blit.
    static void SetUpTestSuite() { BuildBlendTables(); }
    void SetUp() override
    {
        ASSERT_TRUE(dst.Create(16, 16, 32, false));
        ASSERT_TRUE(src.Create(8, 8, 32, false));
        // The fill takes a COLORREF, whose low byte is red, while GetPixel gives 0xRRGGBB; a
        // copied pixel therefore reads as 0xFF0000.
        src.FillAll(0x0000FF); // red
    }
    uint32_t At(int x, int y) { return dst.GetPixel(x, y); }

    RecordingSurface dst;
    CSurface src;
};

bool Equal(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace

TEST_F(SurfaceBlt, DrawFamilyBlitsAndNotifies)
{
    // The 8x8 source at (4, 4) covers 4 to 11 in both directions. The reported right and bottom
    // are exclusive, hence 12.
    dst.Draw(&src, 4, 4, 256);
    EXPECT_EQ(At(4, 4), 0xFF0000u);
    EXPECT_EQ(At(11, 11), 0xFF0000u);
    EXPECT_EQ(At(12, 12), 0u);
    ASSERT_EQ(dst.blts.size(), 1u);
    EXPECT_TRUE(Equal(dst.blts[0], RECT{4, 4, 12, 12}));

    dst.DrawRect(&src, 0, 0, RECT{0, 0, 2, 2}, 256);
    EXPECT_TRUE(Equal(dst.blts.back(), RECT{0, 0, 2, 2}));
    // The clip is in destination coordinates and cuts the 8x8 copy at (0, 0) down to its own 2x2
    // area.
    dst.DrawClip(&src, 0, 0, RECT{0, 0, 8, 8}, RECT{1, 1, 3, 3}, 256);
    EXPECT_TRUE(Equal(dst.blts.back(), RECT{1, 1, 3, 3}));

    // Failed checks draw nothing and tell nothing.
    const size_t told = dst.blts.size();
    dst.Draw(nullptr, 0, 0, 256);
    // The source rectangle has equal left and right, so it is empty; in the next call the clip's
    // bottom lies above its top.
    dst.DrawRect(&src, 0, 0, RECT{2, 0, 2, 2}, 256);
    dst.DrawClip(&src, 0, 0, RECT{0, 0, 8, 8}, RECT{0, 0, 4, -1}, 256);
    EXPECT_EQ(dst.blts.size(), told);
}

TEST_F(SurfaceBlt, ModeBlitsAndTheirTwins)
{
    dst.BltAt(0, &src, 2, 3, 256, 0);
    EXPECT_EQ(At(2, 3), 0xFF0000u);
    EXPECT_TRUE(Equal(dst.blts.back(), RECT{2, 3, 10, 11}));
    EXPECT_TRUE(Equal(dst.BltAtGetRect(0, &src, 2, 3, 256, 0), RECT{2, 3, 10, 11}));

    // The destination ends at 14 but the clip at 12, so 2x2 pixels remain.
    dst.Blt(1, &src, RECT{10, 10, 14, 14}, RECT{0, 0, 4, 4}, RECT{0, 0, 12, 12}, 256, 0);
    EXPECT_TRUE(Equal(dst.blts.back(), RECT{10, 10, 12, 12}));
    EXPECT_TRUE(Equal(dst.BltGetRect(1, &src, RECT{10, 10, 14, 14}, RECT{0, 0, 4, 4}, RECT{0, 0, 12, 12}, 256, 0),
        RECT{10, 10, 12, 12}));
    // No clip is passed here; the destination's own 16x16 size cuts 20 down to 16.
    EXPECT_TRUE(Equal(dst.BltToRectGetRect(0, &src, RECT{12, 12, 20, 20}, 256, 0), RECT{12, 12, 16, 16}));

    const size_t told = dst.blts.size();
    dst.Blt(0, &src, RECT{3, 0, 3, 4}, RECT{0, 0, 4, 4}, RECT{0, 0, 16, 16}, 256, 0); // empty destination
    dst.BltAt(0, nullptr, 0, 0, 256, 0);
    EXPECT_EQ(dst.blts.size(), told);
    // The twins check only the source.
    EXPECT_TRUE(Equal(dst.BltAtGetRect(0, nullptr, 0, 0, 256, 0), RECT{0, 0, 0, 0}));
    // The source is valid this time, so the zero rectangle comes from the clip with its bottom of
    // -1.
    EXPECT_TRUE(
        Equal(dst.BltAtClipGetRect(0, &src, 0, 0, RECT{0, 0, 4, 4}, RECT{0, 0, 2, -1}, 256, 0), RECT{0, 0, 0, 0}));
}

// The stored 16-bit word of pixel (x, y).
uint16_t& Raw16(CSurface& s, int x, int y)
{
    // The pitch counts bytes, so the address is worked out in bytes before the cast. GetPixel
    // would not do here, since it widens the channels and hides which word was stored. The
    // reference is valid only while the surface keeps this implementation.
    return *reinterpret_cast<uint16_t*>(s.GetImpl()->GetBits() + y * s.GetImpl()->GetPitch() + x * 2);
}

// Without SSE an opaque copy between two device-context surfaces goes
// through the drawing layer, which converts 5-5-5 into 5-6-5; with SSE the
// rows are copied as they are.
TEST(SurfaceBltCopy, DeviceContextSurfacesWithoutSseCopyThroughTheDrawingLayer)
{
    BuildBlendTables();
    struct Case {
        int64_t flags;
        uint16_t expected;
    };
    // 5-5-5 red 31, green 16, blue 1.
    const uint16_t v555 = 31 << 10 | 16 << 5 | 1;
    const Case cases[] = {
        {0, static_cast<uint16_t>(31 << 11 | 33 << 5 | 1)}, // plain path: converted (green 16 -> 33)
        {1, static_cast<uint16_t>(31 << 11 | 33 << 5 | 1)}, // MMX without SSE: converted
        {3, v555},                                          // SSE: rows copied
    };
    for (const Case& c : cases) {
        SetCpuFlagsOverride(c.flags);
        CSurface dst, src;
        ASSERT_TRUE(dst.Create(8, 4, 16, true));
        ASSERT_TRUE(src.Create(4, 4, 15, true));
        Raw16(src, 1, 2) = v555;
        // Drawn two columns to the right, source pixel (1, 2) lands on (3, 2). The copy covers
        // columns 2 to 5, so (7, 3) must stay 0.
        dst.Draw(&src, 2, 0, 256);
        EXPECT_EQ(Raw16(dst, 3, 2), c.expected) << c.flags;
        EXPECT_EQ(Raw16(dst, 7, 3), 0u) << c.flags;
    }
    // The override outlasts this test, so it is set back for the ones that follow.
    SetCpuFlagsOverride(-1);
}

TEST_F(SurfaceBlt, RectOfThisFormsMatchTheFreeFunctions)
{
    const POINT at{12, -2};
    const RECT source{0, 0, 8, 8};
    const RECT clip{0, 0, 16, 16};
    const RECT blt = dst.CalcBltRectOfThis(&src, at, source, clip, 256, 0);
    EXPECT_TRUE(Equal(blt, CalcBltRect(&dst, &src, at, source, clip, 256, 0)));
    // At (12, -2) the 8x8 source spans {12, -2, 20, 6}; the clip cuts away two rows at the top and
    // four columns on the right.
    EXPECT_TRUE(Equal(blt, RECT{12, 0, 16, 6}));
    const RECT step = dst.CalcTransitionRectOfThis(&src, &src, at, POINT{0, 0}, POINT{0, 0}, SIZE{8, 8}, clip);
    EXPECT_TRUE(Equal(step, CalcTransitionRect(&dst, &src, &src, at, POINT{0, 0}, POINT{0, 0}, SIZE{8, 8}, clip)));
    EXPECT_TRUE(Equal(dst.CalcBltRectOfThis(nullptr, at, source, clip, 256, 0), RECT{0, 0, 0, 0}));
}
