/*
 * Renders short lines of text into CTextSurface objects and checks the result pixel by pixel:
 * alpha levels, shadow and outline placement, blit types, failures, restoring at another depth and
 * recolouring. Most tests first set font and colours through a shared helper and then call
 * CreateText, which renders with those settings. Shadowed pictures are compared with a plain
 * style-0 rendering of the same line, shifted to where letters and shadows should lie. The last
 * test compares nothing and writes a picture to disk.
 */
#include "engine/graphics/CSurfaceRegistry.h"
#include "engine/graphics/CTextSurface.h"
#include "engine/pixel/CBlendTables.h"
#include "engine/platform/Gdi.h"
#include "tests/graphics/GraphicsTestSupport.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

using graphics_test::DesktopDepthGuard;
using graphics_test::FakeWindow;

namespace {

// Three double-byte and two single-byte characters of code page 932, so both cell widths occur.
// The A is written as \x41 because a plain A right after \x9a would be read as a further hex digit
// of that escape.
const std::string kLine = "\x82\xa0\x8a\xbf\x8e\x9a\x41\x67"; // あ漢字Ag

// Gathers the distinct alpha values of the whole surface. The set keeps them sorted, which
// std::includes needs when a test checks them against the allowed levels.
std::set<int> AlphaLevels(CTextSurface& surface)
{
    int32_t w = 0, h = 0;
    surface.GetSize(w, h);
    std::set<int> levels;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            levels.insert(surface.GetAlpha(x, y));
    return levels;
}

// Alpha of a surface at (x, y), 0 outside it.
int AlphaAt(CTextSurface& surface, int32_t x, int32_t y)
{
    int32_t w = 0, h = 0;
    surface.GetSize(w, h);
    // The bounds are tested before GetAlpha is called, since ExpectComposed asks for shifted
    // positions that may be negative or past the edge.
    return x >= 0 && y >= 0 && x < w && y < h ? surface.GetAlpha(x, y) : 0;
}

// Call it before CreateText, so that the rendering finds these settings. The colours have red in
// the low byte: the shadow's 0x0000FF reads back from GetPixel as 0xFF0000.
void Prepare(CTextSurface& surface, int32_t height = 24)
{
    surface.SetRestoreFlag(false);
    surface.GetFont().SetSize(height, 0);
    surface.GetFont().SetTextColor(0xFFFFFF);
    surface.SetShadowColor(0x0000FF); // red
}

// Checks a shadowed picture against the style-0 letters: where the letters
// lie at `text`, the text colour; where only the shadow does, at each point of
// `shadows`, the shadow colour; elsewhere alpha 0.
void ExpectComposed(CTextSurface& composed, CTextSurface& letters, POINT text, const std::vector<POINT>& shadows)
{
    int32_t w = 0, h = 0;
    composed.GetSize(w, h);
    int textPixels = 0, shadowPixels = 0;
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            const int a = composed.GetAlpha(x, y);
            const uint32_t p = composed.GetPixel(x, y);
            bool shadow = false;
            // A pixel is in shadow if at least one of the shifted copies of the letters covers it,
            // so an outline is the union of its four copies.
            for (const POINT& s : shadows)
                shadow = shadow || AlphaAt(letters, x - s.x, y - s.y) == 255;
            // Text is tested before shadow because the letters lie on top: where both cover a
            // pixel, the text colour must win.
            if (AlphaAt(letters, x - text.x, y - text.y) == 255) {
                ASSERT_EQ(a, 255) << x << ", " << y;
                ASSERT_EQ(p, 0xFFFFFFu) << x << ", " << y;
                ++textPixels;
            } else if (shadow) {
                ASSERT_EQ(a, 255) << x << ", " << y;
                ASSERT_EQ(p, 0xFF0000u) << x << ", " << y;
                ++shadowPixels;
            } else {
                ASSERT_EQ(a, 0) << x << ", " << y;
            }
        }
    }
    // Without these minimums a wholly transparent picture compared with empty letters would pass,
    // as each pixel would take the alpha 0 branch.
    EXPECT_GT(textPixels, 50);
    EXPECT_GT(shadowPixels, 20);
}

// The shadows and outlines blend through the tables.
class TextSurface : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildBlendTables(); }
};

} // namespace

TEST_F(TextSurface, BaseStylesGiveTheirAlphaLevels)
{
    // Integer division rounds down: n = 1 gives 15, n = 8 gives 127 and n = 16 gives 255. The five
    // levels of style 1 are every fourth of these, such as 63 for n = 4 and 191 for n = 12.
    std::set<int> sixteenths;
    for (int n = 0; n <= 16; ++n)
        sixteenths.insert(255 * n / 16);
    const struct {
        int32_t style;
        std::set<int> allowed;
    } styles[] = {
        {0, {0, 255}},
        {1, {0, 63, 127, 191, 255}},
        {2, sixteenths},
    };
    for (const auto& s : styles) {
        SCOPED_TRACE(s.style);
        CTextSurface surface;
        Prepare(surface);
        // Red 0x99, green 0x66 and blue 0x33 in this byte order, hence the pixel value 0x996633
        // below.
        surface.GetFont().SetTextColor(0x00336699);
        ASSERT_TRUE(surface.CreateText(kLine, s.style, 32, false));
        int32_t w = 0, h = 0;
        surface.GetSize(w, h);
        EXPECT_EQ(w, 24 * 3 + 12 * 2);
        EXPECT_EQ(h, 24);
        const std::set<int> levels = AlphaLevels(surface);
        // A subset test: a line need not show each allowed level, but must show no other. The next
        // check sets the least number of levels.
        EXPECT_TRUE(std::includes(s.allowed.begin(), s.allowed.end(), levels.begin(), levels.end()));
        EXPECT_GE(levels.size(), s.style == 0 ? 2u : 4u);     // the smoothed styles use more than on and off
        EXPECT_EQ(surface.GetPixel(w / 2, h / 2), 0x996633u); // the colour plane is the text colour
        int32_t mx = -1, my = -1;
        surface.GetTextMargin(mx, my);
        EXPECT_EQ(mx, 0);
        EXPECT_EQ(my, 0);
        EXPECT_EQ(surface.GetText(), kLine);
        EXPECT_EQ(surface.GetStyle(), s.style);
    }
}

TEST_F(TextSurface, DropShadowAndOutline)
{
    CTextSurface letters;
    Prepare(letters);
    ASSERT_TRUE(letters.CreateText(kLine, 0, 32, false));
    int32_t w = 0, h = 0;
    letters.GetSize(w, h);

    // The picture grows by the size of the offset. A shadow to the right leaves the text at 0,
    // while one at -2 puts the shadow at x = 0 and moves the text to x = 2. The outline takes no
    // notice of the offset 5, 5: it adds one pixel on each side, so the text lies at 1, 1 and the
    // shadows at its four direct neighbours.
    const struct {
        const char* name;
        int32_t style;
        POINT offset;
        SIZE size;
        POINT margin;
        POINT text;
        std::vector<POINT> shadows;
    } cases[] = {
        {"default offset", 3, {2, 2}, {w + 2, h + 2}, {2, 2}, {0, 0}, {{2, 2}}},
        {"offset to the left", 3, {-2, 0}, {w + 2, h}, {2, 0}, {2, 0}, {{0, 0}}},
        {"outline", 6, {5, 5}, {w + 2, h + 2}, {2, 2}, {1, 1}, {{0, 1}, {1, 0}, {1, 2}, {2, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTextSurface surface;
        Prepare(surface);
        surface.SetShadowOffset(c.offset.x, c.offset.y);
        ASSERT_TRUE(surface.CreateText(kLine, c.style, 32, false));
        int32_t sw = 0, sh = 0, mx = 0, my = 0;
        surface.GetSize(sw, sh);
        surface.GetTextMargin(mx, my);
        EXPECT_EQ(sw, c.size.cx);
        EXPECT_EQ(sh, c.size.cy);
        EXPECT_EQ(mx, c.margin.x);
        EXPECT_EQ(my, c.margin.y);
        ExpectComposed(surface, letters, c.text, c.shadows);
    }

    // The shadow at half opacity, over the smoothed styles too.
    for (int32_t style : {4, 5, 7, 8}) {
        CTextSurface surface;
        Prepare(surface);
        surface.SetShadowOpacity(128);
        EXPECT_TRUE(surface.CreateText(kLine, style, 16, false)) << style;
        EXPECT_EQ(surface.GetBpp(), 16);
    }
}

TEST_F(TextSurface, FailuresLeaveItEmpty)
{
    CTextSurface surface;
    Prepare(surface);
    ASSERT_TRUE(surface.CreateText(kLine, 0, 32, false));
    // The surface holds a picture when the first bad style comes, so this shows that a failed
    // CreateText also drops the old picture and its text.
    for (int32_t style : {9, -1}) {
        EXPECT_FALSE(surface.CreateText(kLine, style, 32, false));
        EXPECT_FALSE(surface.IsCreated());
        EXPECT_EQ(surface.GetBlitType(), -1);
        // Starting from -1 shows that GetSize writes 0 for an empty surface and does not just
        // leave the variables alone.
        int32_t w = -1, h = -1;
        surface.GetSize(w, h);
        EXPECT_EQ(w, 0);
        EXPECT_EQ(h, 0);
        EXPECT_EQ(surface.GetText(), "");
    }
    EXPECT_FALSE(surface.CreateText("", 0, 32, false));
    EXPECT_FALSE(surface.Create(10, 10, 32, false));
    EXPECT_FALSE(surface.Load("a.bmp", 32, false));
    EXPECT_FALSE(surface.IsCreated());

    // The opacity is held to 0 to 255 at both ends.
    surface.SetShadowOpacity(300);
    EXPECT_EQ(surface.GetShadowOpacity(), 255);
    surface.SetShadowOpacity(-4);
    EXPECT_EQ(surface.GetShadowOpacity(), 0);
}

TEST_F(TextSurface, BlitTypesByDepthAndKind)
{
    // The code is the base for a depth. Alpha adds 2 and hides the colour key; with alpha off the
    // key adds 1, and with both off the base remains. At 16 bits that gives 70, 69 and 68.
    const struct {
        int32_t bpp;
        int32_t code;
    } depths[] = {{15, 64}, {16, 68}, {24, 72}, {32, 76}};
    for (const auto& d : depths) {
        SCOPED_TRACE(d.bpp);
        CTextSurface surface;
        Prepare(surface);
        ASSERT_TRUE(surface.CreateText("A", 0, d.bpp, false));
        EXPECT_EQ(surface.GetBlitType(), d.code + 2);
        surface.SetColorKeyEnable(true);
        EXPECT_EQ(surface.GetBlitType(), d.code + 2);
        surface.SetAlphaEnable(false);
        EXPECT_EQ(surface.GetBlitType(), d.code + 1);
        surface.SetColorKeyEnable(false);
        EXPECT_EQ(surface.GetBlitType(), d.code);
    }
    CTextSurface withDC;
    Prepare(withDC);
    ASSERT_TRUE(withDC.CreateText("A", 1, 24, true));
    EXPECT_EQ(withDC.GetBlitType(), 74);
    EXPECT_NE(withDC.GetDC(), nullptr);
    withDC.ReleaseDC();
}

TEST_F(TextSurface, RestoreRendersAgainAtTheNewDepth)
{
    CTextSurface never;
    // Restoring a surface that has no text yet counts as success and creates nothing.
    EXPECT_TRUE(never.Restore());
    EXPECT_FALSE(never.IsCreated());

    DesktopDepthGuard depth;
    platform::SetDesktopDepth(32);
    const HWND owner = FakeWindow(0x7E57);
    CTextSurface surface;
    Prepare(surface);
    surface.SetRestoreFlag(true);
    surface.SetOwner(owner);
    // Depth 0 stands for the desktop's depth, which is 32 at this point.
    ASSERT_TRUE(surface.CreateText(kLine, 4, 0, true));
    EXPECT_EQ(surface.GetBpp(), 32);
    std::vector<int> before;
    int32_t w = 0, h = 0;
    surface.GetSize(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            before.push_back(surface.GetAlpha(x, y));
    // Set after the text is created, so the restore has to carry the key and both switches over to
    // the new picture.
    surface.SetColorKey(0x0000FF);
    surface.SetColorKeyEnable(true);
    surface.SetAlphaEnable(false);
    const uint32_t key = surface.GetColorKey();

    platform::SetDesktopDepth(16);
    CSurfaceRegistry::RestoreAll(owner);
    ASSERT_TRUE(surface.IsCreated());
    EXPECT_EQ(surface.GetBpp(), 16);
    EXPECT_EQ(surface.GetColorKey(), key);
    EXPECT_TRUE(surface.IsColorKey());
    EXPECT_FALSE(surface.IsAlpha());
    // 68 for 16 bits plus 1 for the colour key, as alpha is still off.
    EXPECT_EQ(surface.GetBlitType(), 69);
    EXPECT_EQ(surface.GetText(), kLine);
    EXPECT_EQ(surface.GetStyle(), 4);
    std::vector<int> after;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            after.push_back(surface.GetAlpha(x, y));
    // The loops above reuse the old width and height. Style 4 must give the same alpha values in
    // the same places at 16 bits as at 32.
    EXPECT_EQ(after, before);

    // Released, it leaves the registry: a later pass leaves it alone.
    surface.Release();
    CSurfaceRegistry::RestoreAll(owner);
    EXPECT_FALSE(surface.IsCreated());
}

TEST_F(TextSurface, SetTextColorRecoloursAtOnceAndDrawsWithAlpha)
{
    CTextSurface text;
    Prepare(text);
    ASSERT_TRUE(text.CreateText("A", 0, 32, false));
    // Green sits in the middle byte, so this value is the same in both byte orders.
    text.SetTextColor(0x00FF00);
    EXPECT_EQ(text.GetTextColor(), 0x00FF00u);
    // The corner need not belong to the letter: the whole colour plane takes the new colour, and
    // alpha holds the shape.
    EXPECT_EQ(text.GetPixel(0, 0), 0x00FF00u);

    CSurface target;
    ASSERT_TRUE(target.Create(20, 30, 32, false));
    target.FillAll(0x808080);
    target.Draw(&text, 1, 2, 256);
    int green = 0;
    for (int32_t y = 0; y < 30; ++y) {
        for (int32_t x = 0; x < 20; ++x) {
            const uint32_t p = target.GetPixel(x, y);
            const bool letter = AlphaAt(text, x - 1, y - 2) == 255;
            // The blend of alpha 255 may round the green down by one.
            if (letter)
                EXPECT_TRUE(p == 0x00FF00u || p == 0x00FE00u) << x << ", " << y << ": " << std::hex << p;
            else
                EXPECT_EQ(p, 0x808080u) << x << ", " << y;
            green += letter;
        }
    }
    EXPECT_GT(green, 10);
}

// Writes one PNG of a line in each face and styles 0, 2 and 8 to
// <build>/screenshots/text.png, for a person to look at.
TEST_F(TextSurface, WritesAPictureOfEachFaceAndStyle)
{
    const int32_t styles[] = {0, 2, 8};
    const int32_t width = 560, rowHeight = 34;
    const int32_t height = rowHeight * 4 * 3;
    CSurface canvas;
    ASSERT_TRUE(canvas.Create(width, height, 24, false));
    canvas.FillAll(0xD0D0D0);
    for (int face = 0; face < 4; ++face) {
        for (int s = 0; s < 3; ++s) {
            CTextSurface text;
            text.SetRestoreFlag(false);
            text.GetFont().SetFace(face);
            text.GetFont().SetSize(24, 0);
            text.GetFont().SetTextColor(styles[s] == 8 ? 0xFFFFFF : 0x402010);
            text.SetShadowColor(0x503000);
            const std::string line = "\x82\xb1\x82\xea\x82\xcd\x8e\x8e\x8c\xb1\x82\xc5\x82\xb7\x81\x42"
                                     " Velkaro \x87\x40\xb1\xb2\xb3";
            ASSERT_TRUE(text.CreateText(line, styles[s], 24, false));
            // Each face has three rows, one per style: face 1 with the third style is row 5, so
            // its top lies at 5 * 34 + 4 = 174.
            canvas.Draw(&text, 8, (face * 3 + s) * rowHeight + 4, 256);
        }
    }
    graphics_test::PngDesc png;
    png.width = width;
    png.height = height;
    for (int32_t y = 0; y < height; ++y) {
        graphics_test::Bytes row;
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t p = canvas.GetPixel(x, y);
            // Red, green, blue is the byte order of an RGB picture in PNG.
            row.push_back(static_cast<uint8_t>(p >> 16));
            row.push_back(static_cast<uint8_t>(p >> 8));
            row.push_back(static_cast<uint8_t>(p));
        }
        png.rows.push_back(row);
    }
    const graphics_test::Bytes bytes = graphics_test::MakePng(png);
    ASSERT_FALSE(bytes.empty());
    const std::filesystem::path folder = VELKARO_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    // Binary mode keeps bytes equal to a line feed from being changed on platforms that translate
    // line ends.
    std::ofstream out(folder / "text.png", std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    EXPECT_TRUE(out.good());
}
