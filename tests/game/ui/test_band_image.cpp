#include "engine/graphics/CSurface.h"
#include "game/ui/CBandImage.h"
#include "tests/game/ui/DialogFixture.h"
#include "tests/graphics/SpriteTestSupport.h"
#include "tests/support/GameFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

using dialog_test::Hex;
using dialog_test::Mix1024;
using dialog_test::Near;
using dialog_test::Ref;

namespace {

constexpr char kPicture[] = "obj\\c_000_000.bmp";
constexpr uint32_t kGround = 0x204080;

// Picture pixel x in a colour of its own: red and green hold x, blue 0x40.
uint32_t ColumnColour(int32_t x)
{
    return uint32_t(x >> 8) << 16 | uint32_t(x & 0xFF) << 8 | 0x40;
}

// c under black at alpha a, per channel.
uint32_t Darkened(uint32_t c, int32_t a)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
        out |= uint32_t((int32_t(c >> shift) & 0xFF) * (255 - a) / 255) << shift;
    return out;
}

// The band's picture path is relative: each test runs in its game folder,
// with the shared divider at 0.
class BandImage : public sprite_test::SpriteTest {
protected:
    void SetUp() override
    {
        m_Cwd = std::filesystem::current_path();
        std::filesystem::current_path(folder.Path());
        CBandImage::ResetTickDivider();
    }
    void TearDown() override
    {
        std::filesystem::current_path(m_Cwd);
        CBandImage::ResetTickDivider();
    }

    // A target of width x height at the picture's depth, in the ground.
    void MakeTarget(CBandImage& band, int32_t width, int32_t height)
    {
        ASSERT_TRUE(target.Create(width, height, band.GetPicture().GetBpp(), false));
        target.FillAll(Ref(kGround));
    }
    uint32_t DrawAndRead(CBandImage& band, int32_t x, int32_t y)
    {
        int32_t width = 0, height = 0;
        target.GetSize(width, height);
        target.FillAll(Ref(kGround));
        band.Draw(&target, RECT{0, 0, width, height});
        return target.GetPixel(x, y) & 0xFFFFFF;
    }
    static void Updates(CBandImage& band, int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
            band.Update();
    }

    GameFolder folder{"band"};
    CSurface target;

private:
    std::filesystem::path m_Cwd;
};

// A picture 2400 wide: panels at 0, 800 and 1600, each drawn at the
// target's left edge; half-way through the first fade, panels 0 and 1 mixed.
TEST_F(BandImage, PanelsByThirdsAtTheLeftEdge)
{
    folder.AddPicture(kPicture, 2400, 4, [](int32_t x, int32_t) { return ColumnColour(x); });
    CBandImage band;
    ASSERT_TRUE(band.Load(256));
    MakeTarget(band, 800, 4);
    struct Check {
        int32_t updates; // before the draw, counted from the load
        int32_t phase;
        int32_t offset; // picture x shown at target x 0
    };
    const Check checks[] = {{0, 0, 0}, {120, 2, 800}, {240, 4, 1600}, {360, 6, 800}, {480, 0, 0}};
    int32_t done = 0;
    for (const Check& c : checks) {
        Updates(band, c.updates - done);
        done = c.updates;
        ASSERT_EQ(band.GetPhase(), c.phase) << c.updates;
        for (const int32_t x : {0, 1, 400, 799})
            EXPECT_EQ(DrawAndRead(band, x, 2), ColumnColour(c.offset + x)) << "after " << c.updates << ", x " << x;
    }
    Updates(band, 60);
    ASSERT_EQ(band.GetPhase(), 1);
    ASSERT_EQ(band.GetProgress(), 512);
    for (const int32_t x : {0, 799}) {
        const uint32_t pixel = DrawAndRead(band, x, 2);
        EXPECT_TRUE(Near(pixel, Mix1024(ColumnColour(x), ColumnColour(800 + x), 512))) << x << ": " << Hex(pixel);
    }
}

// Ticks every 4 updates; each fade 30 ticks, each panel still for one tick
// between fades; the cycle of four fades is 480 updates. Each tick, and
// only a tick, marks the whole band.
TEST_F(BandImage, CycleOfFourFades)
{
    folder.AddFlatPicture(kPicture, 30, 2, 0x808080);
    CBandImage band;
    ASSERT_TRUE(band.Load(256));
    std::map<int32_t, int32_t> changes; // update -> the phase it left
    int32_t phase = band.GetPhase();
    for (int32_t update = 1; update <= 490; ++update) {
        band.Draw(nullptr, RECT{0, 0, 0, 0});
        band.Update();
        if (update % 4 == 0) {
            ASSERT_EQ(band.GetDirtyRectCount(), 1) << update;
            RECT dirty{};
            band.GetDirtyRect(dirty, 0);
            EXPECT_EQ(dirty.left, 0);
            EXPECT_EQ(dirty.top, 0);
            EXPECT_EQ(dirty.right, 30);
            EXPECT_EQ(dirty.bottom, 2);
        } else {
            ASSERT_EQ(band.GetDirtyRectCount(), 0) << update;
        }
        if (band.GetPhase() % 2 == 1 && update % 4 == 0) {
            const int32_t step = band.GetFadeStep();
            EXPECT_EQ(band.GetProgress(), 1024 * step / 30) << update;
        }
        if (band.GetPhase() != phase)
            changes[update] = phase = band.GetPhase();
    }
    const std::map<int32_t, int32_t> expected = {
        {4, 1}, {120, 2}, {124, 3}, {240, 4}, {244, 5}, {360, 6}, {364, 7}, {480, 0}, {484, 1}};
    EXPECT_EQ(changes, expected);
}

// The divider counts the updates of every band together, so the band whose
// update is the fourth in all ticks; a paused band's updates count nothing.
TEST_F(BandImage, BandsShareOneDivider)
{
    folder.AddFlatPicture(kPicture, 30, 2, 0x808080);
    CBandImage a, b, paused;
    ASSERT_TRUE(a.Load(256));
    ASSERT_TRUE(b.Load(256));
    ASSERT_TRUE(paused.Load(256));
    paused.Pause();
    for (int32_t i = 0; i < 16; ++i) {
        (i % 2 ? b : a).Update();
        paused.Update();
    }
    // In turn, a then b: every fourth update is b's.
    EXPECT_EQ(a.GetFadeStep(), 0);
    EXPECT_EQ(b.GetFadeStep(), 4);
    // Three of a and one of b: b ticks, though b alone counted one.
    Updates(a, 3);
    EXPECT_EQ(a.GetFadeStep(), 0);
    b.Update();
    EXPECT_EQ(b.GetFadeStep(), 5);
    EXPECT_EQ(paused.GetFadeStep(), 0);
    EXPECT_EQ(paused.GetPhase(), 0);
    EXPECT_EQ(CBandImage::GetTickDivider(), 0);
}

// Pause in phase 3 at step 12 holds progress 409, picture and divider alike,
// until Resume.
TEST_F(BandImage, PauseHoldsTheFade)
{
    folder.AddPicture(kPicture, 2400, 4, [](int32_t x, int32_t) { return ColumnColour(x); });
    CBandImage band;
    ASSERT_TRUE(band.Load(256));
    MakeTarget(band, 800, 4);
    Updates(band, 168);
    ASSERT_EQ(band.GetPhase(), 3);
    ASSERT_EQ(band.GetFadeStep(), 12);
    band.Update();
    band.Update();
    band.Pause();
    const int32_t divider = CBandImage::GetTickDivider();
    const uint32_t before = DrawAndRead(band, 10, 1);
    EXPECT_TRUE(Near(before, Mix1024(ColumnColour(810), ColumnColour(1610), 409))) << Hex(before);
    Updates(band, 100);
    EXPECT_EQ(band.GetProgress(), 409);
    EXPECT_EQ(CBandImage::GetTickDivider(), divider);
    EXPECT_EQ(band.GetDirtyRectCount(), 0);
    EXPECT_EQ(DrawAndRead(band, 10, 1), before);
    band.Resume();
    Updates(band, 2);
    EXPECT_EQ(band.GetFadeStep(), 13);
    EXPECT_EQ(band.GetProgress(), 1024 * 13 / 30);
}

// Brightness: clamped, above 254 as loaded; below 256 a black layer of alpha
// 256 - brightness, 255 at 0 and 1.
TEST_F(BandImage, LoadDarkensByBrightness)
{
    constexpr uint32_t kColour = 0xC8A064;
    folder.AddFlatPicture(kPicture, 30, 2, kColour);
    struct Case {
        int32_t given;
        int32_t brightness;
        int32_t layerAlpha; // 0: not darkened
    };
    const Case cases[] = {{300, 256, 0}, {256, 256, 0}, {255, 256, 0}, {254, 254, 2}, {128, 128, 128}, {76, 76, 180},
        {1, 1, 255}, {0, 0, 255}, {-5, 0, 255}};
    for (const Case& c : cases) {
        CBandImage band;
        ASSERT_TRUE(band.Load(c.given)) << c.given;
        EXPECT_EQ(band.GetBrightness(), c.brightness) << c.given;
        const uint32_t pixel = band.GetPicture().GetPixel(5, 1) & 0xFFFFFF;
        EXPECT_TRUE(Near(pixel, Darkened(kColour, c.layerAlpha), 1)) << c.given << ": " << Hex(pixel);
    }
}

// After the surfaces were restored from their files, PostDraw makes the
// darkened picture again; an undarkened one is left to its file.
TEST_F(BandImage, PostDrawRebuildsTheDarkenedPicture)
{
    constexpr uint32_t kColour = 0xC8A064;
    folder.AddFlatPicture(kPicture, 30, 2, kColour);
    for (const int32_t brightness : {76, 128}) {
        CBandImage band;
        ASSERT_TRUE(band.Load(brightness));
        const uint32_t dark = band.GetPicture().GetPixel(3, 0) & 0xFFFFFF;
        EXPECT_TRUE(Near(dark, Darkened(kColour, 256 - brightness), 1)) << brightness << ": " << Hex(dark);
        ASSERT_TRUE(band.GetPicture().Restore());
        EXPECT_EQ(band.GetPicture().GetPixel(3, 0) & 0xFFFFFF, kColour) << brightness;
        band.Draw(nullptr, RECT{0, 0, 0, 0});
        band.PostDraw();
        EXPECT_EQ(band.GetPicture().GetPixel(3, 0) & 0xFFFFFF, dark) << brightness;
        EXPECT_EQ(band.GetDirtyRectCount(), 1) << brightness;
    }
    CBandImage full;
    ASSERT_TRUE(full.Load(256));
    full.GetPicture().FillAll(0xFFFFFF);
    full.PostDraw();
    EXPECT_EQ(full.GetPicture().GetPixel(3, 0) & 0xFFFFFF, 0xFFFFFFu);
}

// The clip rectangle limits the drawing to itself; IsClipped stays false.
TEST_F(BandImage, ClipRectangleLimitsDrawing)
{
    folder.AddPicture(kPicture, 2400, 4, [](int32_t x, int32_t) { return ColumnColour(x); });
    CBandImage band;
    ASSERT_TRUE(band.Load(256));
    MakeTarget(band, 800, 4);
    band.SetClipRect(100, 1, 300, 3);
    EXPECT_TRUE(band.GetClipFlag());
    EXPECT_FALSE(band.IsClipped());
    RECT clip{};
    band.GetClipRect(clip);
    EXPECT_EQ(clip.left, 100);
    EXPECT_EQ(clip.bottom, 3);
    // The dirty list keeps to the clip too.
    band.Draw(nullptr, RECT{0, 0, 0, 0});
    band.Invalidate();
    ASSERT_EQ(band.GetDirtyRectCount(), 1);
    RECT dirty{};
    band.GetDirtyRect(dirty, 0);
    EXPECT_EQ(dirty.left, 100);
    EXPECT_EQ(dirty.top, 1);
    EXPECT_EQ(dirty.right, 300);
    EXPECT_EQ(dirty.bottom, 3);
    struct Point {
        int32_t x, y;
        bool inside;
    };
    for (const Point p : {Point{100, 1, true}, Point{299, 2, true}, Point{99, 1, false}, Point{300, 2, false},
             Point{200, 0, false}, Point{200, 3, false}}) {
        const uint32_t pixel = DrawAndRead(band, p.x, p.y);
        EXPECT_EQ(pixel, p.inside ? ColumnColour(p.x) : kGround) << p.x << "," << p.y;
    }
    // Also through a fade.
    Updates(band, 40);
    ASSERT_EQ(band.GetPhase(), 1);
    EXPECT_EQ(DrawAndRead(band, 99, 1), kGround);
    EXPECT_NE(DrawAndRead(band, 100, 1), kGround);
    band.Release();
    EXPECT_FALSE(band.GetClipFlag());
    EXPECT_EQ(band.GetBrightness(), 0);
    EXPECT_EQ(band.GetPhase(), 0);
}

// Without its picture the band is empty: Load fails, and Update and Draw
// do nothing, the divider included.
TEST_F(BandImage, MissingPictureLeavesItEmpty)
{
    CBandImage band;
    EXPECT_FALSE(band.Load(128));
    EXPECT_FALSE(band.IsDrawable());
    ASSERT_TRUE(target.Create(20, 2, 32, false));
    target.FillAll(Ref(kGround));
    Updates(band, 9);
    EXPECT_EQ(CBandImage::GetTickDivider(), 0);
    band.Invalidate();
    EXPECT_EQ(band.GetDirtyRectCount(), 0);
    band.Draw(&target, RECT{0, 0, 20, 2});
    EXPECT_EQ(target.GetPixel(0, 0) & 0xFFFFFF, kGround);
}

} // namespace
