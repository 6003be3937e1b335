#include "engine/adv/presentation/CAdvPictureLayer.h"
#include "engine/adv/presentation/CLayerTransition.h"
#include "engine/graphics/CSurface.h"
#include "tests/adv/presentation/PresentationTestSupport.h"

#include <gtest/gtest.h>

using presentation_test::PresentationTest;

namespace {

class PictureLayer : public PresentationTest {};

uint32_t Middle(CSurface& surface)
{
    return surface.GetPixel(8, 8);
}

} // namespace

// Without a source nothing runs and nothing is drawn: the change shows at
// once.
TEST_F(PictureLayer, TransitionWithoutSource)
{
    CLayerTransition transition;
    transition.SetSize(16, 16);
    CSurface target;
    ASSERT_TRUE(target.Create(16, 16, 32, false));
    target.FillAll(0x0000FF);
    for (const int32_t kind : {-1, 0, 1, 2, 99}) {
        transition.Begin(kind, 30);
        EXPECT_FALSE(transition.IsActive()) << kind;
        transition.Update();
        transition.Draw(&target, RECT{0, 0, 16, 16});
        EXPECT_EQ(Middle(target), 0xFF0000u) << kind;
    }
    EXPECT_FALSE(transition.IsDrawable());
    EXPECT_EQ(transition.GetDirtyRectCount(), 0);
    transition.PostDraw();
    transition.Invalidate();
}

// A layer used before Create and a stage of no size take every request
// and commit without drawing anything.
TEST_F(PictureLayer, NoStageDrawsNothing)
{
    CSurface target;
    ASSERT_TRUE(target.Create(16, 16, 32, false));
    target.FillAll(0x00FF00);
    for (const bool create : {false, true}) {
        CAdvPictureLayer layer;
        if (create)
            layer.Create(0, 0);
        layer.SetBackgroundColor(0x0000FF);
        layer.SetCharacter(1, "obj\\missing.bmp");
        layer.SetPicture(0, "obj\\missing.bmp", 0, 0);
        layer.Commit(1, 30);
        EXPECT_FALSE(layer.IsTransitioning()) << create;
        layer.Update();
        layer.PostDraw();
        layer.Draw(&target, RECT{0, 0, 16, 16});
        EXPECT_EQ(Middle(target), 0x00FF00u) << create;
        layer.ClearAll();
    }
}

// A 16 x 16 stage: the background colour shows in the commit's frame with
// kind 0; a cross-fade to another colour starts from the old one.
TEST_F(PictureLayer, SmallStageColours)
{
    CAdvPictureLayer layer;
    layer.Create(16, 16);
    CSurface target;
    ASSERT_TRUE(target.Create(16, 16, 32, false));
    layer.SetBackgroundColor(0x0000FF);
    layer.Commit(0, 0);
    layer.Invalidate();
    layer.Draw(&target, RECT{0, 0, 16, 16});
    EXPECT_EQ(Middle(target), 0xFF0000u);
    layer.SetBackgroundColor(0xFF0000);
    layer.Commit(1, 2);
    EXPECT_TRUE(layer.IsTransitioning());
    layer.Draw(&target, RECT{0, 0, 16, 16});
    const uint32_t half = Middle(target);
    EXPECT_NEAR(int32_t(half >> 16 & 0xFF), 127, 2);
    EXPECT_NEAR(int32_t(half & 0xFF), 128, 2);
    layer.Update();
    EXPECT_FALSE(layer.IsTransitioning());
    layer.Draw(&target, RECT{0, 0, 16, 16});
    EXPECT_EQ(Middle(target), 0x0000FFu);
}
