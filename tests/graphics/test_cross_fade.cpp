#include "engine/graphics/CCrossFade.h"
#include "engine/graphics/CSurface.h"
#include "engine/pixel/CBlendTables.h"
#include "engine/pixel/CCpuInfo.h"
#include "engine/pixel/CRuleMask.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// A screen that records the progress of every transition composed into it.
class Screen : public CSurface {
public:
    void OnTransitionBlt(ISurface*, ISurface*, const POINT*, const POINT*, const POINT*, const SIZE*, const RECT*,
        int32_t progress, RECT) override
    {
        progresses.push_back(progress);
    }
    std::vector<int32_t> progresses;
};

constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kBlue = 0xFF0000; // COLORREF blue: pixel value 0x0000FF

class CrossFade : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildBlendTables(); }
    void SetUp() override
    {
        SetCpuFlagsOverride(0);
        ASSERT_TRUE(screen.Create(9, 5, 32, false));
        screen.FillAll(kBlack);
        fade.SetSource(&screen);
    }
    void TearDown() override { SetCpuFlagsOverride(-1); }

    // One frame of the game loop with a scene that paints the new picture.
    void Frame(COLORREF scene)
    {
        fade.Step();
        fade.GetDrawSurface()->FillAll(scene);
        fade.Render();
    }
    uint32_t At(int x, int y) { return screen.GetPixel(x, y); }

    Screen screen;
    CCrossFade fade;
};

} // namespace

TEST_F(CrossFade, TwentyFramesEndOnTheNewPicture)
{
    // Two pictures of different patterns; the scene draws the new one into
    // the draw surface every frame.
    CSurface picture;
    ASSERT_TRUE(picture.Create(9, 5, 32, false));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 9; ++x) {
            screen.SetPixel(x, y, (x + y) % 2 ? 0x000000u : 0x204060u);
            picture.SetPixel(x, y, 0x00FF00u + static_cast<uint32_t>(x * 16 + y));
        }
    fade.Start(1, 20);
    ASSERT_TRUE(fade.IsActive());
    EXPECT_NE(fade.GetDrawSurface(), &screen);
    std::vector<int32_t> want;
    for (int frame = 1; frame <= 20; ++frame) {
        fade.Step();
        fade.GetDrawSurface()->Draw(&picture, 0, 0, 256);
        fade.Render();
        if (frame < 20)
            want.push_back(1024 * frame / 20);
        if (frame == 10) {
            // Progress 512 on the plain path: weight 128, each byte
            // 127 * old / 255 + 128 * new / 255.
            EXPECT_EQ(At(1, 0), 0x008008u); // 0x000000 to 0x00FF10
            EXPECT_EQ(At(0, 0), 0x0F9F2Fu); // 0x204060 to 0x00FF00
        }
    }
    EXPECT_EQ(screen.progresses, want);
    EXPECT_EQ(want.front(), 51);
    EXPECT_EQ(want.back(), 972);
    EXPECT_FALSE(fade.IsActive());
    EXPECT_EQ(fade.GetDrawSurface(), &screen);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 9; ++x)
            ASSERT_EQ(At(x, y), picture.GetPixel(x, y)) << x << ", " << y;
}

TEST_F(CrossFade, KindZeroShowsTheNewPictureOnTheNextFrame)
{
    fade.Start(0, 20);
    Frame(kBlue);
    EXPECT_TRUE(screen.progresses.empty());
    EXPECT_FALSE(fade.IsActive());
    EXPECT_EQ(At(4, 2), 0x0000FFu);
}

TEST_F(CrossFade, WhiteFlash)
{
    fade.Start(-1, 3);
    Frame(kBlue);
    EXPECT_EQ(At(3, 3), 0xFFFFFFu);
    Frame(kBlue);
    EXPECT_EQ(At(3, 3), 0xFFFFFFu);
    Frame(kBlue);
    EXPECT_EQ(At(3, 3), 0x0000FFu);
    EXPECT_FALSE(fade.IsActive());
}

TEST_F(CrossFade, RuleMaskKind)
{
    // A mask of one hard edge: columns 0..3 level 0, the rest 255.
    CSurface picture;
    ASSERT_TRUE(picture.Create(9, 5, 24, false));
    picture.FillAll(0xFFFFFF);
    picture.Fill(0x000000, RECT{0, 0, 4, 5});
    ASSERT_TRUE(TransitionRuleMask.CreateFromSurface(&picture, 0, 0));
    TransitionRuleMask.SetSoftness(0);
    fade.Start(2, 4);
    Frame(kBlue); // progress 256: F = 64, levels below 64 finished
    EXPECT_EQ(At(3, 0), 0x0000FFu);
    EXPECT_EQ(At(4, 0), 0u);
    for (int frame = 2; frame <= 4; ++frame)
        Frame(kBlue);
    EXPECT_FALSE(fade.IsActive());
    EXPECT_EQ(At(8, 4), 0x0000FFu);
    TransitionRuleMask.Clear();
    TransitionRuleMask.SetSoftness(255);
}

TEST_F(CrossFade, FinishAndRestart)
{
    fade.Start(1, 20);
    Frame(kBlue);
    // A new start while running fades from the picture now on screen.
    fade.Start(1, 4);
    ASSERT_TRUE(fade.IsActive());
    Frame(0x00FF00);
    EXPECT_EQ(screen.progresses.back(), 256);
    fade.Finish();
    EXPECT_FALSE(fade.IsActive());
    EXPECT_EQ(At(0, 0), 0x00FF00u);
    EXPECT_EQ(fade.GetDrawSurface(), &screen);

    // Idle: stepping, rendering and finishing change nothing.
    const size_t told = screen.progresses.size();
    fade.Step();
    fade.Render();
    fade.Finish();
    EXPECT_EQ(screen.progresses.size(), told);
    EXPECT_EQ(At(0, 0), 0x00FF00u);
}

TEST_F(CrossFade, RenderToAnotherSurface)
{
    fade.Start(1, 2);
    fade.Step();
    fade.GetDrawSurface()->FillAll(kBlue);
    Screen other;
    ASSERT_TRUE(other.Create(4, 3, 32, false));
    fade.RenderTo(&other);
    ASSERT_EQ(other.progresses.size(), 1u);
    EXPECT_EQ(other.progresses[0], 512);
    EXPECT_EQ(other.GetPixel(3, 2), 0x000080u);
    EXPECT_EQ(At(0, 0), 0u); // the source is untouched
}

TEST(CrossFadeIdle, WithoutASource)
{
    CCrossFade fade;
    EXPECT_EQ(fade.GetDrawSurface(), nullptr);
    fade.Start(1, 20);
    EXPECT_FALSE(fade.IsActive());
    fade.Step();
    fade.Render();
    fade.Finish();
    EXPECT_FALSE(fade.IsActive());
}
