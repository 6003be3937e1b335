#include "engine/pixel/CRuleMask.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/support/TempDirTest.h"

#include <gtest/gtest.h>

using namespace graphics_test;

namespace {

class RuleMaskFile : public TempDirTest {};

uint8_t LevelAt(const CRuleMask& mask, int x, int y)
{
    return mask.GetMap()[static_cast<size_t>(y) * mask.GetStride() + x];
}

} // namespace

TEST_F(RuleMaskFile, LoadsTheBlueOfTheImage)
{
    // 3 x 2 at 24 bits, bottom row first, rows padded to 12 bytes: blue
    // levels 10, 20, 30 on top and 40, 50, 60 below.
    WriteFile("rule\\r.bmp",
        MakeBmp(Bmp(3, 2, 24, {40, 1, 2, 50, 3, 4, 60, 5, 6, 0, 0, 0, 10, 7, 8, 20, 9, 9, 30, 9, 9, 0, 0, 0})));
    CRuleMask mask;
    mask.SetSoftness(70);
    ASSERT_TRUE(mask.LoadFromFile("rule\\r.bmp", 0, 0));
    int w = 0, h = 0;
    mask.GetSize(&w, &h);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(mask.GetStride(), 4);
    const uint8_t want[2][3] = {{10, 20, 30}, {40, 50, 60}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(LevelAt(mask, x, y), want[y][x]) << x << ", " << y;

    // A larger request tiles the picture.
    ASSERT_TRUE(mask.LoadFromFile("rule\\r.bmp", 7, 5));
    mask.GetSize(&w, &h);
    EXPECT_EQ(w, 7);
    EXPECT_EQ(mask.GetStride(), 8);
    EXPECT_EQ(LevelAt(mask, 6, 4), 10);
    EXPECT_EQ(LevelAt(mask, 4, 3), 50);

    // A failed load leaves the mask empty, not holding the older map.
    EXPECT_FALSE(mask.LoadFromFile("rule\\missing.bmp", 0, 0));
    EXPECT_EQ(mask.GetMap(), nullptr);
    mask.GetSize(&w, &h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    WriteFile("broken.bmp", Bytes{'B', 'M', 1, 2, 3});
    EXPECT_FALSE(mask.LoadFromFile("broken.bmp", 0, 0));
    EXPECT_EQ(mask.GetMap(), nullptr);
    EXPECT_EQ(mask.GetSoftness(), 70);
}
