/*
 * Checks a sprite that renders text into a picture of its own: which calls it refuses, what a good
 * or a failed rendering leaves behind, and how the picture reaches a target surface. The state is
 * read through the sprite's getters, and picture sizes are compared with those a plain text
 * surface renders from the same font. Every test first gives the sprite a font size and white text
 * through one helper, because settings count only for renderings that follow them. Drawing is
 * tried directly on a surface and through a sprite control.
 */
#include "engine/adv/presentation/CTextSurfaceSprite.h"
#include "engine/graphics/CImageSprite.h"
#include "engine/graphics/CSpriteControl.h"
#include "engine/graphics/CSurface.h"
#include "engine/graphics/CTextSurface.h"
#include "tests/adv/presentation/PresentationTestSupport.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/support/TempDir.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using presentation_test::PresentationTest;
using presentation_test::Sjis;

namespace {

using TextSurfaceSprite = PresentationTest;

// A snapshot of what a caller can see of the sprite. The surface is kept as a bare pointer, for
// comparing identity only, not content.
struct Look {
    bool drawable;
    RECT dest;
    int32_t alpha;
    CSurface* surface;
};

Look LookAt(CTextSurfaceSprite& sprite)
{
    return Look{sprite.IsDrawable(), sprite.GetDestRect(), sprite.GetAlpha(), sprite.GetSurface()};
}

// EXPECT rather than ASSERT, so that one call reports every field that differs and not just the
// first.
void ExpectSame(const Look& a, const Look& b)
{
    EXPECT_EQ(a.drawable, b.drawable);
    EXPECT_EQ(a.dest.left, b.dest.left);
    EXPECT_EQ(a.dest.top, b.dest.top);
    EXPECT_EQ(a.dest.right, b.dest.right);
    EXPECT_EQ(a.dest.bottom, b.dest.bottom);
    EXPECT_EQ(a.alpha, b.alpha);
    EXPECT_EQ(a.surface, b.surface);
}

// Has to run before CreateText, which renders with the font and colour set at that moment.
void Prepare(CTextSurfaceSprite& sprite)
{
    sprite.GetFont().SetSize(22, 0);
    sprite.SetTextColor(0xFFFFFF);
}

} // namespace

TEST_F(TextSurfaceSprite, OtherPicturesAreRefused)
{
    CSurface other;
    ASSERT_TRUE(other.Create(16, 16, 32, false));
    // A picture that a plain image sprite loads.
    TempDir dir("textsprite");
    // 16 rows of 16 pixels at 3 bytes make 48 bytes a row. 48 is a multiple of 4, so the BMP rows
    // need no padding.
    const graphics_test::Bytes rows(size_t(16) * 48, 0x80);
    ASSERT_TRUE(WriteHostFile(dir / "p.bmp", graphics_test::MakeBmp(graphics_test::Bmp(16, 16, 24, rows))));
    const std::string picture = dir.EnginePath("p.bmp");
    CImageSprite plain;
    // Proves that the file itself loads, so the refusal below is due to the kind of sprite and not
    // to a bad picture.
    ASSERT_TRUE(plain.Load(picture, 32, false));
    for (bool created : {false, true}) {
        SCOPED_TRACE(created ? "showing a name" : "empty");
        CTextSurfaceSprite sprite;
        Prepare(sprite);
        if (created) {
            ASSERT_TRUE(sprite.CreateText(Sjis("名前"), 8, 32, false));
            // Position and alpha differ from the (0, 0) and 256 that CreateText leaves, so a
            // refused call that reset them would be noticed.
            sprite.SetPosition(42, 444);
            sprite.SetAlpha(100);
        }
        // One snapshot serves all three refusals: each must leave the sprite as it was, so their
        // effects cannot add up either.
        const Look before = LookAt(sprite);
        EXPECT_FALSE(sprite.Load(picture, 32, false));
        ExpectSame(LookAt(sprite), before);
        EXPECT_FALSE(sprite.SetSurface(&other));
        ExpectSame(LookAt(sprite), before);
        EXPECT_FALSE(sprite.Create(16, 16, 32, false));
        ExpectSame(LookAt(sprite), before);
    }
}

TEST_F(TextSurfaceSprite, CreateTextShowsTheWholePictureAtTheOrigin)
{
    CTextSurfaceSprite sprite;
    Prepare(sprite);
    ASSERT_TRUE(sprite.CreateText("A", 0, 32, false));
    // Moved and made fully transparent on purpose: the second CreateText must undo both.
    sprite.SetPosition(42, 444);
    sprite.SetAlpha(0);

    ASSERT_TRUE(sprite.CreateText(Sjis("名前"), 8, 32, false));
    int32_t w = 0, h = 0, rw = 0, rh = 0;
    sprite.GetSize(w, h);
    // The picture is what the text surface renders from the same settings.
    CTextSurface reference;
    reference.SetRestoreFlag(false);
    // Only the font is carried over. That is enough, since the two pictures are compared by size
    // and not by colour.
    reference.GetFont() = sprite.GetFont();
    ASSERT_TRUE(reference.CreateText(Sjis("名前"), 8, 32, false));
    reference.GetSize(rw, rh);
    EXPECT_EQ(w, rw);
    EXPECT_EQ(h, rh);
    // Starting from -1 shows that GetPosition really writes the zeros.
    int32_t x = -1, y = -1;
    sprite.GetPosition(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(sprite.GetAlpha(), 256);
    const RECT src = sprite.GetSrcRect();
    EXPECT_EQ(src.right - src.left, w);
    EXPECT_EQ(src.bottom - src.top, h);
    // With the sprite at (0, 0), the right and bottom edges equal the width and height.
    EXPECT_EQ(sprite.GetDestRect().right, w);
    EXPECT_EQ(sprite.GetDestRect().bottom, h);
}

TEST_F(TextSurfaceSprite, AFailedRenderingShowsNothing)
{
    CSurface target;
    ASSERT_TRUE(target.Create(128, 64, 32, false));
    target.FillAll(0x808080);
    CTextSurfaceSprite sprite;
    Prepare(sprite);
    ASSERT_TRUE(sprite.CreateText(Sjis("名前"), 8, 32, false));
    // The same text with 9 in place of 8 fails. The picture of the successful call before it must
    // go, so that an old name does not stay on screen.
    EXPECT_FALSE(sprite.CreateText(Sjis("名前"), 9, 32, false));
    EXPECT_FALSE(sprite.IsDrawable());
    EXPECT_EQ(sprite.GetSurface(), nullptr);
    EXPECT_FALSE(sprite.CreateText("", 8, 32, false));
    EXPECT_FALSE(sprite.IsDrawable());

    // Drawing without a picture must be harmless. The grey fill makes a stray pixel of the white
    // text visible, and the loop stops at the first one.
    sprite.Draw(&target, RECT{0, 0, 128, 64});
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 128; ++x)
            ASSERT_EQ(target.GetPixel(x, y), 0x808080u) << x << ", " << y;
}

TEST_F(TextSurfaceSprite, SettingsActOnTheNextRendering)
{
    CTextSurfaceSprite sprite;
    Prepare(sprite);
    // Colours are given with red in the low byte, while GetPixel has red in bits 16 to 23. This
    // 0x0000FF is therefore counted below as 0xFF0000.
    sprite.SetShadowColor(0x0000FF);
    sprite.SetShadowOffset(3, 1);
    // Above the range on purpose: 300 is held at 255, as the getter shows below.
    sprite.SetShadowOpacity(300);
    EXPECT_EQ(sprite.GetShadowColor(), 0x0000FFu);
    int32_t ox = 0, oy = 0;
    sprite.GetShadowOffset(ox, oy);
    EXPECT_EQ(ox, 3);
    EXPECT_EQ(oy, 1);
    EXPECT_EQ(sprite.GetShadowOpacity(), 255);
    EXPECT_EQ(sprite.GetTextColor(), 0xFFFFFFu);

    // Style 3: the letters at (0, 0), the red shadow 3 right and 1 down.
    CTextSurface letters;
    letters.SetRestoreFlag(false);
    letters.GetFont() = sprite.GetFont();
    ASSERT_TRUE(letters.CreateText("I", 0, 32, false));
    int32_t lw = 0, lh = 0;
    letters.GetSize(lw, lh);
    ASSERT_TRUE(sprite.CreateText("I", 3, 32, false));
    CSurface* picture = sprite.GetSurface();
    ASSERT_NE(picture, nullptr);
    int32_t w = 0, h = 0;
    picture->GetSize(w, h);
    // The picture grows by exactly the shadow offset, here 3 columns and 1 row more than the
    // letters alone.
    EXPECT_EQ(w, lw + 3);
    EXPECT_EQ(h, lh + 1);
    int white = 0, red = 0;
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            // Pixels that are not fully opaque, such as smoothed edges, are left out, so the two
            // counts see only solid colours.
            if (picture->GetAlpha(x, y) != 255)
                continue;
            // A comparison adds 1 or 0 to its count.
            white += (picture->GetPixel(x, y) & 0xFFFFFF) == 0xFFFFFFu;
            red += (picture->GetPixel(x, y) & 0xFFFFFF) == 0xFF0000u;
        }
    }
    EXPECT_GT(white, 10);
    EXPECT_GT(red, 3);

    // The font is the sprite's own, changed in place.
    sprite.GetFont().SetSize(44, 0);
    // Back to style 0, the style lw and lh were measured with, so the growth comes from the font
    // and not from a shadow.
    ASSERT_TRUE(sprite.CreateText("I", 0, 32, false));
    sprite.GetSize(w, h);
    EXPECT_GT(w, lw);
    EXPECT_GT(h, lh);

    sprite.Release();
    EXPECT_FALSE(sprite.IsDrawable());
    EXPECT_EQ(sprite.GetSurface(), nullptr);
}

TEST_F(TextSurfaceSprite, DrawsInASpriteControl)
{
    CSurface target;
    ASSERT_TRUE(target.Create(200, 100, 32, false));
    target.FillAll(0x000000);
    CTextSurfaceSprite sprite;
    Prepare(sprite);
    ASSERT_TRUE(sprite.CreateText(Sjis("名前"), 0, 32, false));
    sprite.SetPosition(42, 30);
    CSpriteControl control;
    control.PushTop(&sprite);
    control.DrawDirty(&target);
    int32_t w = 0, h = 0;
    sprite.GetSize(w, h);
    int inside = 0;
    for (int32_t y = 0; y < 100; ++y) {
        for (int32_t x = 0; x < 200; ++x) {
            // Half-open like a RECT: the pixel at 42 + w is already outside and must have stayed
            // black.
            const bool within = x >= 42 && x < 42 + w && y >= 30 && y < 30 + h;
            const uint32_t p = target.GetPixel(x, y) & 0xFFFFFF;
            if (!within)
                ASSERT_EQ(p, 0u) << x << ", " << y;
            else
                inside += (p & 0xFF) >= 0xFE;
        }
    }
    EXPECT_GT(inside, 40);
    // The control was given the address of a local sprite, so the test takes it out again before
    // both go out of scope.
    control.Remove(&sprite);
}
