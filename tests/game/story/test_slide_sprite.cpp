#include "engine/graphics/CSurface.h"
#include "game/story/CSlideSprite.h"
#include "tests/graphics/SpriteTestSupport.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using SlideSprite = sprite_test::SpriteTest;

std::string Text(const RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
        std::to_string(r.bottom);
}

// A 600 x 300 picture at (68, 128) opens out of (368, 278): after the first
// step a strip 74 wide (the width opens fast) and 2 high (the height slowly)
// around it at fade 16; after 16 steps the whole picture at fade 256.
// IsAppearing holds from Appear to the step that ends all three counters.
// Disappear closes it into the same centre.
TEST_F(SlideSprite, OpensOutOfItsCentreIn16Steps)
{
    CSurface picture;
    sprite_test::MakeSolid(picture, 600, 300, sprite_test::kBlue);
    CSurface target;
    sprite_test::MakeSolid(target, 800, 600, sprite_test::kGrey);

    CSlideSprite panel;
    panel.SetSurface(&picture);
    panel.SetPosition(68, 128);
    panel.SetAlpha(256);
    EXPECT_FALSE(panel.IsAppearing());
    panel.Appear();
    EXPECT_TRUE(panel.IsAppearing());
    EXPECT_EQ(panel.GetAlpha(), 0);

    panel.Update();
    EXPECT_EQ(Text(panel.GetDestRect()), "331,277,405,279");
    EXPECT_EQ(panel.GetAlpha(), 16);
    panel.Draw(&target, RECT{0, 0, 800, 600});
    EXPECT_NE(target.GetPixel(368, 278), sprite_test::Px(sprite_test::kGrey));
    EXPECT_EQ(target.GetPixel(330, 278), sprite_test::Px(sprite_test::kGrey));
    EXPECT_EQ(target.GetPixel(368, 276), sprite_test::Px(sprite_test::kGrey));

    RECT previous = panel.GetDestRect();
    for (int32_t step = 2; step <= 15; ++step) {
        panel.Update();
        const RECT r = panel.GetDestRect();
        EXPECT_TRUE(panel.IsAppearing()) << step;
        EXPECT_TRUE(r.left <= previous.left && r.top <= previous.top && r.right >= previous.right &&
            r.bottom >= previous.bottom)
            << step << ": " << Text(r);
        EXPECT_EQ(r.left + r.right, 2 * 368) << step;
        EXPECT_EQ(r.top + r.bottom, 2 * 278) << step;
        EXPECT_EQ(panel.GetAlpha(), 16 * step) << step;
        previous = r;
    }
    panel.Update();
    EXPECT_FALSE(panel.IsAppearing());
    EXPECT_EQ(Text(panel.GetDestRect()), "68,128,668,428");
    EXPECT_EQ(panel.GetAlpha(), 256);
    target.FillAll(sprite_test::kGrey);
    panel.Draw(&target, RECT{0, 0, 800, 600});
    EXPECT_EQ(target.GetPixel(68, 128), sprite_test::Px(sprite_test::kBlue));
    EXPECT_EQ(target.GetPixel(667, 427), sprite_test::Px(sprite_test::kBlue));
    EXPECT_EQ(target.GetPixel(668, 428), sprite_test::Px(sprite_test::kGrey));

    panel.Disappear();
    for (int32_t step = 1; step <= 16; ++step) {
        EXPECT_TRUE(panel.IsDisappearing()) << step;
        panel.Update();
    }
    EXPECT_FALSE(panel.IsDisappearing());
    EXPECT_EQ(Text(panel.GetDestRect()), "368,278,368,278");
    EXPECT_EQ(panel.GetAlpha(), 0);
}

} // namespace
