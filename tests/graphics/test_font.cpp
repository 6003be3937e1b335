/*
 * Checks how CFont picks a face, measures text, draws it into a device context and copies itself.
 * Measure and Pixels turn an extent and a whole surface into values that compare in one step. The
 * font object holds plain settings plus a cached font handle; the settings travel with a copy, the
 * handle does not. Drawing borrows the caller's context, so the drawing test gives it distinctive
 * values first and looks for them afterwards.
 */
#include "engine/graphics/CFont.h"
#include "engine/graphics/CSurface.h"
#include "engine/platform/Font.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The names are Shift_JIS bytes written as escapes, so they do not depend on how this source is
// encoded. A hex escape takes in all hex digits after it, so kA followed by an A has to be joined
// with + and not written as one literal.
const std::string kGothic = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";          // ＭＳ ゴシック
const std::string kPGothic = "\x82\x6c\x82\x72\x20\x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e"; // ＭＳ Ｐゴシック
const std::string kMincho = "\x82\x6c\x82\x72\x20\x96\xbe\x92\xa9";                          // ＭＳ 明朝
const std::string kPMincho = "\x82\x6c\x82\x72\x20\x82\x6f\x96\xbe\x92\xa9";                 // ＭＳ Ｐ明朝
const std::string kA = "\x82\xa0";                                                           // あ

struct Extent {
    int32_t width;
    int32_t height;
    bool operator==(const Extent&) const = default;
};

// Lets a failed EXPECT_EQ print the extent. It must stay in Extent's namespace, where gtest finds
// it by argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const Extent& e)
{
    return out << e.width << " x " << e.height;
}

Extent Measure(const CFont& font, const std::string& text)
{
    // Starts at -1, so an output left unwritten cannot pass for the 0 x 0 expected of empty text.
    Extent e{-1, -1};
    font.GetTextExtent(text, e.width, e.height);
    return e;
}

std::vector<uint32_t> Pixels(CSurface& surface)
{
    int32_t w = 0, h = 0;
    surface.GetSize(w, h);
    std::vector<uint32_t> out;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            out.push_back(surface.GetPixel(x, y));
    return out;
}

} // namespace

TEST(CFont, DefaultsAndFaces)
{
    CFont font;
    EXPECT_EQ(font.GetFaceName(), kGothic);
    int32_t h = 0, w = -1;
    font.GetSize(h, w);
    EXPECT_EQ(h, 12);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(font.GetQuality(), static_cast<int32_t>(NONANTIALIASED_QUALITY));
    EXPECT_EQ(font.GetTextColor(), 0u);
    EXPECT_EQ(font.GetBackColor(), 0xFFFFFFu);
    EXPECT_FALSE(font.GetTransparent());
    EXPECT_EQ(font.GetLineGap(), 0);

    const std::string names[] = {kGothic, kPGothic, kMincho, kPMincho};
    for (int i = 0; i < 4; ++i) {
        font.SetFace(i);
        EXPECT_EQ(font.GetFaceName(), names[i]);
    }
    // An index outside 0 to 3 leaves the face as it was, here the last one set above.
    for (int bad : {7, -1, 4}) {
        font.SetFace(bad);
        EXPECT_EQ(font.GetFaceName(), kPMincho) << bad;
    }
    // Each face name makes a font of its IPA file.
    const char* files[] = {"ipag.ttf", "ipagp.ttf", "ipam.ttf", "ipamp.ttf"};
    for (int i = 0; i < 4; ++i) {
        font.SetFace(i);
        // CreateFont hands over a handle that the caller deletes, here once the file name has been
        // read from it.
        HFONT made = font.CreateFont();
        platform::FontFaceInfo info{};
        ASSERT_TRUE(platform::GetFontFaceInfo(made, &info));
        EXPECT_EQ(info.file.substr(info.file.rfind('/') + 1), files[i]);
        platform::DeleteObject(made);
    }
}

TEST(CFont, ExtentsOfLines)
{
    for (int32_t h : {10, 22, 24, 96}) {
        SCOPED_TRACE(h);
        CFont font;
        font.SetSize(h, 0);
        font.SetLineGap(2);
        // A half-width character is h / 2 wide and a full-width one h; each line adds h plus the
        // gap, the last line included. At h = 24 the two-line case is 24 + 12 = 36 wide and 2 x 26
        // = 52 high. 0x82 is a Shift_JIS lead byte, so the line feed after it counts as its second
        // half and ends no line.
        const struct {
            const char* name;
            std::string text;
            Extent extent;
        } cases[] = {
            {"A", "A", {h / 2, h + 2}},
            {"hiragana", kA, {h, h + 2}},
            {"two lines, the widest counts", "A\n" + kA + "A", {h + h / 2, 2 * (h + 2)}},
            {"a trailing line feed adds a line", "AA\n", {h, 2 * (h + 2)}},
            {"a lone line feed is two empty lines", "\n", {0, 2 * (h + 2)}},
            {"a lead byte takes the 0x0A along", "\x82\nA", {h + h / 2, h + 2}},
            {"empty", "", {0, 0}},
        };
        for (const auto& c : cases)
            EXPECT_EQ(Measure(font, c.text), c.extent) << c.name;
    }
    CFont proportional;
    proportional.SetFace(1);
    proportional.SetSize(24, 0);
    EXPECT_LT(Measure(proportional, "iiii").width, Measure(proportional, "WWWW").width);
    CFont fixed;
    fixed.SetSize(24, 0);
    EXPECT_EQ(Measure(fixed, "iiii").width, Measure(fixed, "WWWW").width);
}

TEST(CFont, DrawStringWritesLinesAndRestoresTheContext)
{
    CSurface surface;
    ASSERT_TRUE(surface.Create(80, 60, 32, true));
    surface.FillAll(0);
    HDC dc = surface.GetDC();
    ASSERT_NE(dc, nullptr);

    HFONT own = platform::CreateFont(12, 0, 0, 0, 0, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 3, 0, kGothic.c_str());
    platform::SelectObject(dc, own);
    platform::SetTextColor(dc, 0x111111);
    platform::SetBkColor(dc, 0x222222);
    platform::SetBkMode(dc, TRANSPARENT);

    CFont font;
    font.SetSize(20, 0);
    font.SetLineGap(3);
    // Colours go in as 0x00BBGGRR, so this is red, which GetPixel reports as 0xFF0000.
    font.SetTextColor(0x0000FF);
    font.SetBackColor(0x00FF00);
    font.SetTransparent(false);
    EXPECT_TRUE(font.DrawString(dc, 4, 5, "A\n" + kA));

    // Each setter returns the value it replaces, which is how the restored state is read.
    // Selecting null also takes own out of the context before it is deleted.
    EXPECT_EQ(platform::SelectObject(dc, static_cast<HFONT>(nullptr)), own);
    EXPECT_EQ(platform::SetTextColor(dc, 0), 0x111111u);
    EXPECT_EQ(platform::SetBkColor(dc, 0), 0x222222u);
    EXPECT_EQ(platform::SetBkMode(dc, OPAQUE), TRANSPARENT);
    EXPECT_TRUE(platform::DeleteObject(own));
    surface.ReleaseDC();

    // Line 1's box is (4, 5) to (14, 25), line 2's (4, 28) to (24, 48): red
    // text on green, nothing else touched.
    for (int32_t y = 0; y < 60; ++y) {
        for (int32_t x = 0; x < 80; ++x) {
            const uint32_t p = surface.GetPixel(x, y);
            const bool inBox = (x >= 4 && x < 14 && y >= 5 && y < 25) || (x >= 4 && x < 24 && y >= 28 && y < 48);
            if (inBox)
                ASSERT_TRUE(p == 0xFF0000 || p == 0x00FF00) << x << ", " << y << ": " << std::hex << p;
            else
                ASSERT_EQ(p, 0u) << x << ", " << y;
        }
    }

    // Empty text and a null context draw nothing.
    const std::vector<uint32_t> before = Pixels(surface);
    dc = surface.GetDC();
    EXPECT_TRUE(font.DrawString(dc, 0, 0, ""));
    EXPECT_TRUE(font.DrawString(nullptr, 0, 0, "A"));
    surface.ReleaseDC();
    EXPECT_EQ(Pixels(surface), before);
}

// A copy takes the settings only: the cached font stays with its owner,
// which alone deletes it.
TEST(CFont, CopiesDoNotShareTheCachedFont)
{
    CFont a;
    a.SetSize(22, 0);
    a.SetFace(2);
    a.SetLineGap(4);
    a.SetTextColor(0x123456);
    ASSERT_TRUE(a.RecreateFont());
    ASSERT_NE(a.GetCachedFont(), nullptr);

    CFont b;
    // b has a cached font of its own here, so the null after the assignment shows that it does not
    // keep the old handle beside the new settings.
    ASSERT_TRUE(b.RecreateFont());
    b = a;
    EXPECT_EQ(b.GetCachedFont(), nullptr);
    EXPECT_EQ(b.GetFaceName(), a.GetFaceName());
    EXPECT_EQ(b.GetLineGap(), 4);
    EXPECT_EQ(b.GetTextColor(), 0x123456u);
    int32_t h = 0, w = 0;
    b.GetSize(h, w);
    EXPECT_EQ(h, 22);

    CFont c(a);
    EXPECT_EQ(c.GetCachedFont(), nullptr);
    EXPECT_EQ(c.GetFaceName(), a.GetFaceName());
    // Self-assignment has to be told apart: dropping the target's handle, as for b, would lose the
    // font.
    a = a;
    EXPECT_NE(a.GetCachedFont(), nullptr);
    a.DeleteFont();
    EXPECT_EQ(a.GetCachedFont(), nullptr);
}
