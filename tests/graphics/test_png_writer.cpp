/*
 * Round-trips small surfaces through the PNG writer and the surface loader, and checks that
 * nothing is written when there is no picture. Files go through the fixture's temporary directory,
 * and both surface kinds are driven through the same interface.
 */
#include "engine/graphics/CDIBSurface.h"
#include "engine/graphics/CMemorySurface.h"
#include "engine/graphics/CPngImageWriter.h"
#include "engine/graphics/CSurface.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/support/TempDirTest.h"

#include <gtest/gtest.h>
#include <memory>

using namespace graphics_test;

namespace {

class PngWriter : public TempDirTest {};

// Every depth of both surface kinds comes back through the PNG reader as the
// window would show it: 15 and 16 bits widened by repeating their top bits.
TEST_F(PngWriter, EveryDepthReadsBackAsShown)
{
    struct Case {
        int32_t bpp;
        uint32_t shown[2]; // of 0x00FF8040 and 0x00123456
    };
    // At 16 bits green 0x80 keeps 32 of 63 and widens to 32 * 4 + 32 / 16 = 0x82. At 15 bits it
    // keeps 16 of 31 and widens to 16 * 8 + 16 / 4 = 0x84.
    const Case cases[] = {
        {32, {0x00FF8040, 0x00123456}},
        {24, {0x00FF8040, 0x00123456}},
        {16, {0x00FF8242, 0x00103452}},
        {15, {0x00FF8442, 0x00103152}},
    };
    for (const Case& c : cases) {
        for (bool dib : {false, true}) {
            std::unique_ptr<ISurface> s;
            if (dib)
                s = std::make_unique<CDIBSurface>();
            else
                s = std::make_unique<CMemorySurface>();
            ASSERT_TRUE(s->Create(3, 2, c.bpp, false)) << c.bpp;
            s->FillAll(0);
            // The two marked pixels are opposite corners, so rows or columns written in reverse
            // order would leave black where a colour is expected.
            s->SetPixel(0, 0, 0x00FF8040);
            s->SetPixel(2, 1, 0x00123456);
            ASSERT_TRUE(CPngImageWriter::Write(s.get(), "out.png")) << c.bpp << " dib " << dib;
            CSurface back;
            ASSERT_TRUE(back.Load("out.png", 32, false)) << c.bpp;
            int32_t w = 0, h = 0;
            back.GetSize(w, h);
            EXPECT_EQ(w, 3);
            EXPECT_EQ(h, 2);
            EXPECT_FALSE(back.HasAlphaPlane());
            EXPECT_EQ(back.GetPixel(0, 0) & 0xFFFFFF, c.shown[0]) << c.bpp << " dib " << dib;
            EXPECT_EQ(back.GetPixel(2, 1) & 0xFFFFFF, c.shown[1]) << c.bpp << " dib " << dib;
            EXPECT_EQ(back.GetPixel(1, 0) & 0xFFFFFF, 0u) << c.bpp;
        }
    }
}

TEST_F(PngWriter, WritesNothingForASurfaceWithoutPicture)
{
    CMemorySurface none;
    EXPECT_TRUE(CPngImageWriter::Encode(&none).empty());
    EXPECT_FALSE(CPngImageWriter::Write(&none, "none.png"));
    EXPECT_FALSE(HostExists("none.png"));
    EXPECT_TRUE(CPngImageWriter::Encode(nullptr).empty());

    // This surface does have a picture, so the failure can only come from the path, whose folder
    // was never created.
    CMemorySurface s;
    ASSERT_TRUE(s.Create(2, 2, 32, false));
    EXPECT_FALSE(CPngImageWriter::Write(&s, "missing\\folder\\out.png"));
}

} // namespace
