#include "engine/graphics/CColorSprite.h"
#include "engine/graphics/CImageSprite.h"
#include "engine/graphics/CSpriteControl.h"
#include "engine/system/CSinTable.h"
#include "game/story/CShakeLayer.h"
#include "tests/graphics/SpriteTestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace sprite_test;

namespace {

constexpr int32_t kW = 100;
constexpr int32_t kH = 80;

// A sprite control showing a picture whose pixel (x, y) holds (x + 1) | (y +
// 1) << 8, so that a pixel of the target tells which picture pixel it shows
// (0: black).
class ShakeLayer : public SpriteTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(picture.Create(kW, kH, 32, false));
        for (int32_t y = 0; y < kH; ++y)
            for (int32_t x = 0; x < kW; ++x)
                picture.SetPixel(x, y, static_cast<uint32_t>((x + 1) | (y + 1) << 8));
        ASSERT_TRUE(sprite.SetSurface(&picture));
        control.Push(&sprite, 0);
        ASSERT_TRUE(target.Create(kW, kH, 32, false));
        target.FillAll(0xFFFFFF);
        layer.SetTarget(&control);
        layer.SetSize(kW, kH);
        // One idle frame draws the picture unshifted.
        Frame();
    }
    void Frame()
    {
        layer.Update();
        layer.DrawDirty(&target);
    }
    // The offset the target shows, read at the middle.
    POINT Offset(CSurface& surface)
    {
        const uint32_t v = surface.GetPixel(kW / 2, kH / 2);
        EXPECT_NE(v, 0u) << "black at the middle";
        return POINT{kW / 2 - (static_cast<int32_t>(v & 0xFF) - 1), kH / 2 - (static_cast<int32_t>(v >> 8 & 0xFF) - 1)};
    }
    POINT Offset() { return Offset(target); }

    CSurface picture;
    CImageSprite sprite;
    CSpriteControl control;
    CSurface target;
    CShakeLayer layer;
};

// The offset after each step s (0, 1, ...) of a mode.
POINT StepOffset(int32_t mode, int32_t s)
{
    int32_t v = 0;
    if (mode == 0 || mode == 1)
        v = s % 2 == 0 ? 2 : -2;
    else if (mode == 2 || mode == 3)
        v = (CSinTable::Get(32 * s % 512) * 32) >> 16;
    return mode == 0 || mode == 2 ? POINT{v, 0} : POINT{0, v};
}

} // namespace

TEST_F(ShakeLayer, OffsetsPerModeOverFrames)
{
    for (int32_t mode : {0, 1, 2, 3}) {
        layer.Start(mode);
        ASSERT_TRUE(layer.IsShaking()) << mode;
        POINT want{0, 0};
        std::vector<int32_t> swing;
        for (int32_t frame = 1; frame <= 40; ++frame) {
            layer.Update();
            // Every second frame steps and marks the whole picture; none between.
            const bool step = frame % 2 == 0;
            const std::vector<RECT> whole{RECT{0, 0, kW, kH}};
            ASSERT_EQ(DirtyRects(layer), step ? whole : std::vector<RECT>()) << mode << " frame " << frame;
            layer.DrawDirty(&target);
            if (step)
                want = StepOffset(mode, frame / 2 - 1);
            const POINT got = Offset();
            ASSERT_EQ(got.x, want.x) << "mode " << mode << " frame " << frame;
            ASSERT_EQ(got.y, want.y) << "mode " << mode << " frame " << frame;
            if (step && frame <= 32)
                swing.push_back(mode == 0 || mode == 2 ? got.x : got.y);
        }
        if (mode >= 2) {
            // 16 steps a swing, from 0 up to 32 and down to -32.
            EXPECT_EQ(swing[0], 0);
            EXPECT_EQ(*std::max_element(swing.begin(), swing.end()), 32);
            EXPECT_EQ(*std::min_element(swing.begin(), swing.end()), -32);
        }
        layer.Stop();
        EXPECT_FALSE(layer.IsShaking());
        Frame();
        EXPECT_EQ(Offset().x, 0);
    }
}

TEST_F(ShakeLayer, BlackAtTheUncoveredEdge)
{
    layer.Start(0);
    Frame();
    Frame(); // +2
    for (int32_t y = 0; y < kH; ++y) {
        ASSERT_EQ(target.GetPixel(0, y), 0u) << y;
        ASSERT_EQ(target.GetPixel(1, y), 0u) << y;
        ASSERT_EQ(target.GetPixel(2, y), static_cast<uint32_t>(1 | (y + 1) << 8)) << y;
    }
    Frame();
    Frame(); // -2
    for (int32_t y = 0; y < kH; ++y) {
        ASSERT_EQ(target.GetPixel(kW - 3, y), static_cast<uint32_t>(kW | (y + 1) << 8)) << y;
        ASSERT_EQ(target.GetPixel(kW - 2, y), 0u) << y;
        ASSERT_EQ(target.GetPixel(kW - 1, y), 0u) << y;
    }
    // Draw, not DrawDirty: the whole target black, the picture at the offset.
    CSurface other;
    ASSERT_TRUE(other.Create(kW + 10, kH, 32, false));
    other.FillAll(0xFFFFFF);
    layer.Draw(&other, RECT{0, 0, 0, 0});
    EXPECT_EQ(Offset(other).x, -2);
    EXPECT_EQ(other.GetPixel(kW - 1, 5), 0u);
    EXPECT_EQ(other.GetPixel(kW + 5, 5), 0u);
}

TEST_F(ShakeLayer, StopRequestEndsWhenThePhaseIsBackAtZero)
{
    // Mode 2: asked to stop after the fifth step, the shake goes on to the end
    // of its swing (16 steps, 32 frames) and rests unshifted.
    layer.Start(2);
    for (int32_t frame = 1; frame <= 10; ++frame)
        Frame();
    layer.RequestStop();
    int32_t frames = 10;
    while (layer.IsShaking() && frames < 100) {
        Frame();
        ++frames;
    }
    EXPECT_EQ(frames, 32);
    EXPECT_EQ(Offset().x, 0);
    EXPECT_EQ(target.GetPixel(0, 0), 0x0101u);
    EXPECT_EQ(target.GetPixel(kW - 1, kH - 1), static_cast<uint32_t>(kW | kH << 8));

    // Mode 0: a request after the +2 step ends with the -2 step.
    layer.Start(0);
    Frame();
    Frame(); // +2, phase 1
    layer.RequestStop();
    Frame();
    EXPECT_TRUE(layer.IsShaking());
    Frame(); // -2, phase 0: stop
    EXPECT_FALSE(layer.IsShaking());
    EXPECT_EQ(Offset().x, 0);
    EXPECT_EQ(target.GetPixel(0, 0), 0x0101u);
}

TEST_F(ShakeLayer, StartWhileShakingRestartsFromPhaseZero)
{
    // Mode 2 mid-swing with a stop requested, then Start(1): the new mode's
    // steps from phase 0 (+2 first), nothing in x, and the request dropped.
    layer.Start(2);
    for (int32_t frame = 1; frame <= 6; ++frame)
        Frame();
    ASSERT_NE(Offset().x, 0);
    layer.RequestStop();
    layer.Start(1);
    for (int32_t frame = 1; frame <= 8; ++frame) {
        Frame();
        ASSERT_TRUE(layer.IsShaking()) << "frame " << frame;
        if (frame % 2 != 0)
            continue;
        const POINT want = StepOffset(1, frame / 2 - 1);
        const POINT got = Offset();
        EXPECT_EQ(got.x, want.x) << "frame " << frame;
        EXPECT_EQ(got.y, want.y) << "frame " << frame;
    }
}

TEST_F(ShakeLayer, ModesOutsideTheRangeShakeByNothing)
{
    for (int32_t mode : {4, -1, 0x10002}) {
        layer.Start(mode);
        ASSERT_TRUE(layer.IsShaking()) << mode;
        for (int32_t frame = 1; frame <= 6; ++frame) {
            Frame();
            const POINT got = Offset();
            EXPECT_EQ(got.x, 0) << mode;
            EXPECT_EQ(got.y, 0) << mode;
        }
        // The phase stays 0, so a stop request ends at the next frame.
        layer.RequestStop();
        Frame();
        EXPECT_FALSE(layer.IsShaking()) << mode;
    }
}

TEST_F(ShakeLayer, StaysIdleWithoutAControlOrAPicture)
{
    CShakeLayer empty;
    empty.Start(0);
    EXPECT_FALSE(empty.IsShaking());
    EXPECT_FALSE(empty.IsDrawable());
    EXPECT_EQ(empty.GetDirtyRectCount(), 0);
    empty.Update();
    empty.DrawDirty(&target);
    empty.Draw(&target, RECT{0, 0, kW, kH});

    // A picture that cannot be made: the layer passes drawing through.
    layer.SetSize(-1, kH);
    layer.Start(0);
    EXPECT_FALSE(layer.IsShaking());
    sprite.SetPosition(3, 0);
    target.FillAll(0xFFFFFF);
    Frame();
    EXPECT_EQ(Offset().x, 3);

    // Made again after lost surfaces and failing: the shake stops.
    layer.SetSize(kW, kH);
    layer.Start(1);
    ASSERT_TRUE(layer.IsShaking());
    layer.SetSize(kW, -5);
    layer.PostDraw();
    EXPECT_FALSE(layer.IsShaking());
    Frame();
    EXPECT_EQ(Offset().y, 0);
}

// Between steps only the control's dirty areas are redrawn, from the picture
// rendered again that frame, at the current offset.
TEST_F(ShakeLayer, ChangesBetweenStepsAreDrawnAtTheOffset)
{
    CColorSprite box;
    box.SetRect(40, 30, 60, 50);
    box.SetColor(kRed);
    control.Push(&box, 1);
    Frame();
    layer.Start(0);
    Frame();
    Frame(); // +2
    EXPECT_EQ(target.GetPixel(45, 35), Px(kRed));
    box.SetColor(kBlue);
    Frame(); // no step: the box's area only
    EXPECT_EQ(target.GetPixel(45, 35), Px(kBlue));
    EXPECT_EQ(target.GetPixel(59, 35), Px(kBlue));
    EXPECT_EQ(target.GetPixel(40, 35), static_cast<uint32_t>(39 | 36 << 8));
    EXPECT_EQ(target.GetPixel(20, 15), static_cast<uint32_t>(19 | 16 << 8));
    Frame(); // -2, the whole picture
    EXPECT_EQ(target.GetPixel(38, 35), Px(kBlue));
    EXPECT_EQ(target.GetPixel(58, 35), static_cast<uint32_t>(61 | 36 << 8));
}
