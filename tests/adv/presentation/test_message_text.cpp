/*
 * Tests the text block that lays out Shift-JIS text in lines of glyphs and shows, fades in, fades
 * out or hides them. Settings and per-glyph records are made first, SetText or AppendText turns
 * them into glyph pictures and places, and BeginAppear, ShowAll, BeginDisappear and Hide move the
 * block between idle, appearing, shown and disappearing, with Update as the clock. Each glyph has
 * a plain, an appear and a disappear sprite, and the child control holds those now on screen. The
 * tests read these sprites directly, and the last one compares drawn pixels.
 */
#include "engine/adv/presentation/CGlyphFadeSprite.h"
#include "engine/adv/presentation/CMessageText.h"
#include "engine/graphics/CAnimSprite.h"
#include "engine/graphics/CDirtyRectSurface.h"
#include "engine/graphics/CImageSprite.h"
#include "engine/graphics/CSpriteControl.h"
#include "engine/system/StringUtil.h"
#include "tests/adv/presentation/PresentationTestSupport.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/graphics/SpriteTestSupport.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using presentation_test::Factor;
using presentation_test::PresentationTest;
using presentation_test::Sjis;

namespace {

// The message panel's text: IPAGothic ("ＭＳ ゴシック") at 22 pixels, white,
// the default black outline (style 8), 48 bytes, 4 lines, gap 5, fading
// glyphs over 5 frames, appear delay 0.
void PanelSettings(CMessageText& text)
{
    text.GetFont().SetFace(0);
    text.GetFont().SetSize(22, 0);
    text.GetFont().SetTextColor(0xFFFFFF);
    text.SetLineWidth(48);
    text.SetMaxLines(4);
    text.SetLineGap(5);
    text.SetAppearType(1);
    // For fading glyphs the parameter is the number of updates a fade takes.
    text.SetAppearParam(5);
}

using Lines = std::vector<std::vector<std::string>>;

// The characters of a Shift-JIS string.
std::vector<std::string> Chars(const std::string& text)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A lead byte takes whatever follows it, even a line feed, as the layout does. A lead byte
        // at the very end stands alone, which keeps substr within the text.
        const size_t n = IsShiftJisLeadByte(static_cast<uint8_t>(text[i])) && i + 1 < text.size() ? 2 : 1;
        out.push_back(text.substr(i, n));
        // The loop adds the other 1, so a double-byte character advances by two.
        i += n - 1;
    }
    return out;
}

// Every glyph's character, line by line, read through GetGlyphText.
Lines LaidOut(const CMessageText& text)
{
    Lines lines;
    for (int32_t l = 0; l < text.GetLineCount(); ++l) {
        // An empty line still gets its entry, so that blank lines count in the comparison.
        lines.emplace_back();
        for (int32_t i = 0; i < text.GetGlyphCount(l); ++i) {
            std::string c;
            EXPECT_TRUE(text.GetGlyphText(l, i, c)) << l << ", " << i;
            lines.back().push_back(c);
        }
    }
    return lines;
}

// A glyph's place: its line, and its index within that line counted in characters, not bytes.
struct At {
    int32_t line;
    int32_t index;
};

// Every glyph's (line, index) in text order.
std::vector<At> Glyphs(const CMessageText& text)
{
    std::vector<At> out;
    for (int32_t l = 0; l < text.GetLineCount(); ++l)
        for (int32_t i = 0; i < text.GetGlyphCount(l); ++i)
            out.push_back(At{l, i});
    return out;
}

// The whole picture of a glyph, outline margin included, with right and bottom exclusive. Asking
// for a glyph that does not exist fails the test.
RECT RectOf(const CMessageText& text, At at)
{
    POINT p{};
    SIZE s{};
    EXPECT_TRUE(text.GetGlyphPosition(at.line, at.index, p));
    EXPECT_TRUE(text.GetGlyphSize(at.line, at.index, s));
    return RECT{p.x, p.y, p.x + s.cx, p.y + s.cy};
}

// Shared edges count as inside, so a rectangle lies inside itself.
bool Inside(const RECT& inner, const RECT& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
        inner.bottom <= outer.bottom;
}

// Ten double-byte characters.
const std::string& Ten()
{
    static const std::string text = Sjis("あいうえおかきくけこ");
    return text;
}

class MessageText : public PresentationTest {
protected:
    // Each test gets a fresh text with the panel's settings; the blend tables are built once for
    // the suite by the base.
    MessageText() { PanelSettings(text); }

    CMessageText text;
};

} // namespace

TEST_F(MessageText, Defaults)
{
    // A separate object, because the fixture's text already has the panel's settings.
    CMessageText fresh;
    EXPECT_EQ(fresh.GetLineGap(), 4);
    EXPECT_EQ(fresh.GetLineWidth(), 20);
    EXPECT_EQ(fresh.GetMaxLines(), 3);
    EXPECT_EQ(fresh.GetCharSpacing(), 0);
    EXPECT_EQ(fresh.GetAlpha(), 256);
    // Starting from -1 shows that the getters write their outputs.
    int32_t x = -1, y = -1;
    fresh.GetPosition(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    fresh.GetTextOrigin(x, y); // style 8
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 2);
    EXPECT_FALSE(fresh.IsActive());
    EXPECT_EQ(fresh.GetLineCount(), 0);
    fresh.GetExtent(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

TEST_F(MessageText, Layout)
{
    const std::string a = Sjis("あ");
    const std::string A48(48, 'A');
    const struct {
        const char* name;
        std::string text;
        int32_t width;
        int32_t maxLines;
        std::vector<std::string> lines;
    } cases[] = {
        {"48 bytes fill a line, the 49th starts the next", A48 + "B", 48, 4, {A48, "B"}},
        {"a double-byte character on bytes 46 and 47 fits", std::string(46, 'A') + a, 48, 4,
            {std::string(46, 'A') + a}},
        {"one that would take bytes 47 and 48 starts the next line whole", std::string(47, 'A') + a + "B", 48, 4,
            {std::string(47, 'A'), a + "B"}},
        {"a line feed", "AB\nCD", 48, 4, {"AB", "CD"}},
        {"two line feeds leave line 1 empty", "AB\n\nCD", 48, 4, {"AB", "", "CD"}},
        {"a line feed right after a wrap adds no line", A48 + "\nB", 48, 4, {A48, "B"}},
        {"a second one does", A48 + "\n\nB", 48, 4, {A48, "", "B"}},
        {"lines beyond the maximum are not laid out", "A\nB\nC\nD\nE", 48, 4, {"A", "B", "C", "D"}},
        {"nor wrapped ones", std::string(5 * 48, 'A'), 48, 4, {A48, A48, A48, A48}},
        {"a lead byte that ends the text is dropped", "AB\x82", 48, 4, {"AB"}},
        {"a lone lead byte leaves nothing", "\x82", 48, 4, {}},
        {"a lead byte takes a 0x0A along", "A\x82\nB", 48, 4, {"A\x82\nB"}},
        {"width 1: a character a line, up to the maximum", "ABCDE", 1, 4, {"A", "B", "C", "D"}},
        {"width 1: a double-byte character first wraps at once", a + "A", 1, 4, {"", a, "A"}},
        {"width 0: every character wraps, the first onto line 1", "ABCDE", 0, 4, {"", "A", "B", "C"}},
        {"a trailing line feed lays out nothing", "AB\n", 48, 4, {"AB"}},
    };
    // The same text object runs through all cases, so a line left over from the case before would
    // show.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Width and maximum are read while laying out, so they have to be set before SetText.
        text.SetLineWidth(c.width);
        text.SetMaxLines(c.maxLines);
        text.SetText(c.text);
        Lines expected;
        for (const std::string& line : c.lines)
            expected.push_back(Chars(line));
        EXPECT_EQ(LaidOut(text), expected);
        EXPECT_EQ(text.GetLineCount(), static_cast<int32_t>(c.lines.size()));
        for (int32_t l = 0; l < static_cast<int32_t>(c.lines.size()); ++l) {
            EXPECT_EQ(text.GetGlyphCount(l), static_cast<int32_t>(expected[l].size())) << l;
            // Bytes and glyphs are counted apart: a double-byte character is one glyph and two
            // bytes.
            EXPECT_EQ(text.GetByteCount(l), static_cast<int32_t>(c.lines[l].size())) << l;
        }
        // Lines outside the layout count as empty, on either side.
        EXPECT_EQ(text.GetGlyphCount(static_cast<int32_t>(c.lines.size())), 0);
        EXPECT_EQ(text.GetByteCount(-1), 0);
    }
}

TEST_F(MessageText, NoMaximumLinesKeepsNothing)
{
    // Gives the text a line first, so that the next SetText has something to drop.
    text.SetText("AB");
    text.SetMaxLines(0);
    text.SetText("CD");
    EXPECT_EQ(text.GetLineCount(), 0);
    text.AppendText("EF");
    EXPECT_EQ(text.GetLineCount(), 0);
    text.ShowAll();
    // A text without glyphs can still be shown.
    EXPECT_TRUE(text.IsActive());
}

TEST_F(MessageText, AFormatChangesItsGlyphOnlyAndGoesWithTheLayout)
{
    // Twice the panel's 22 pixels, so the recorded glyph differs clearly in height.
    CFont big = text.GetFont();
    big.SetSize(44, 0);
    // A probe reads one property of a glyph; a record at (1, 0) must change
    // it there and nowhere else.
    using Probe = std::function<int64_t(CMessageText&, int32_t, int32_t)>;
    const Probe height = [](CMessageText& t, int32_t l, int32_t i) {
        SIZE s{};
        t.GetGlyphSize(l, i, s);
        return int64_t{s.cy};
    };
    const Probe origin = [](CMessageText& t, int32_t l, int32_t i) {
        POINT p{};
        t.GetGlyphOrigin(l, i, p);
        // Packs both coordinates into one number: (2, 2) gives 2002, (5, 3) gives 5003.
        return int64_t{p.x} * 1000 + p.y;
    };
    // Opaque pixels of the colour in the glyph's picture.
    const auto pixels = [](uint32_t value) {
        // The value is compared as 0xRRGGBB, the pixel layout. Text colours have red in the low
        // byte, so a shadow colour of 0x0000FF is looked for as 0xFF0000.
        return Probe([value](CMessageText& t, int32_t l, int32_t i) {
            CSurface* picture = t.GetPlainSprite(l, i)->GetSurface();
            int32_t w = 0, h = 0;
            picture->GetSize(w, h);
            int64_t n = 0;
            for (int32_t y = 0; y < h; ++y)
                for (int32_t x = 0; x < w; ++x)
                    n += picture->GetAlpha(x, y) == 255 && (picture->GetPixel(x, y) & 0xFFFFFF) == value;
            return n;
        });
    };
    const auto sprite = [](bool appear) {
        return Probe([appear](CMessageText& t, int32_t l, int32_t i) {
            CAnimSprite* s = appear ? t.GetAppearSprite(l, i) : t.GetDisappearSprite(l, i);
            // The thousands tell the class and the rest the parameter: the panel's appear sprite
            // gives 1005, a plain one with 9 gives 9.
            return int64_t{dynamic_cast<CGlyphFadeSprite*>(s) != nullptr} * 1000 + s->GetUserValue();
        });
    };
    // The shadow offset case needs style 3 for the whole text, because the default style 8 has a
    // fixed origin that ignores the offset.
    const struct {
        const char* name;
        std::function<void(CMessageText&)> settings;
        std::function<void(CMessageText&)> record;
        Probe probe;
    } cases[] = {
        {"font", nullptr, [&](CMessageText& t) { t.SetFontAt(1, 0, big); }, height},
        {"style", nullptr, [](CMessageText& t) { t.SetTextStyleAt(1, 0, 0); }, origin},
        {"shadow offset", [](CMessageText& t) { t.SetTextStyle(3); },
            [](CMessageText& t) { t.SetShadowOffsetAt(1, 0, 5, 3); }, origin},
        {"shadow colour", nullptr, [](CMessageText& t) { t.SetShadowColorAt(1, 0, 0x0000FF); }, pixels(0xFF0000)},
        {"shadow opacity", nullptr, [](CMessageText& t) { t.SetShadowOpacityAt(1, 0, 0); }, pixels(0x000000)},
        {"appear sprite", nullptr, [](CMessageText& t) { t.SetAppearAt(1, 0, 0, 9); }, sprite(true)},
        {"disappear sprite", nullptr, [](CMessageText& t) { t.SetDisappearAt(1, 0, 1, 9); }, sprite(false)},
    };
    // The same character four times: a difference between glyphs can come from the record alone.
    const std::string kText = Sjis("漢漢\n漢漢");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMessageText t;
        PanelSettings(t);
        if (c.settings)
            c.settings(t);
        // Records belong to the next layout, so they are made before SetText.
        c.record(t);
        t.SetText(kText);
        const int64_t changed = c.probe(t, 1, 0);
        for (At other : {At{0, 0}, At{0, 1}, At{1, 1}})
            EXPECT_NE(c.probe(t, other.line, other.index), changed) << other.line << ", " << other.index;
        // Opposite corners agree, so the record reached neither the rest of its line nor that of
        // its column.
        EXPECT_EQ(c.probe(t, 0, 0), c.probe(t, 1, 1));
        // The record went with the layout.
        t.SetText(kText);
        EXPECT_EQ(c.probe(t, 1, 0), c.probe(t, 0, 0));
    }
}

TEST_F(MessageText, SecondSettingAtAPositionJoinsTheSameRecord)
{
    CFont big = text.GetFont();
    big.SetSize(44, 0);
    // The three kinds of setting at one place must add up; a later one must not discard those
    // before it.
    text.SetFontAt(1, 0, big);
    text.SetTextStyleAt(1, 0, 5);
    text.SetShadowOffsetAt(1, 0, 1, 1);
    text.SetShadowOffsetAt(1, 0, 4, 3); // the later value counts
    text.SetText(Sjis("漢\n漢"));
    // The glyph at (1, 0) as a text with all three as its settings makes it.
    CMessageText same;
    PanelSettings(same);
    // GetFont hands out the font itself, so assigning to it changes the text's setting.
    same.GetFont() = big;
    same.SetTextStyle(5);
    same.SetShadowOffset(4, 3);
    same.SetText(Sjis("漢"));
    SIZE recorded{}, expected{}, plain{}, reference{};
    POINT origin{};
    ASSERT_TRUE(text.GetGlyphSize(1, 0, recorded));
    ASSERT_TRUE(same.GetGlyphSize(0, 0, expected));
    ASSERT_TRUE(text.GetGlyphOrigin(1, 0, origin));
    // Shows two things at once: style 5 takes its origin from the offset, and (4, 3) has replaced
    // (1, 1).
    EXPECT_EQ(origin.x, 4);
    EXPECT_EQ(origin.y, 3);
    EXPECT_EQ(recorded.cx, expected.cx);
    EXPECT_EQ(recorded.cy, expected.cy);
    // The glyph at (0, 0) as the settings make it.
    CMessageText unchanged;
    PanelSettings(unchanged);
    unchanged.SetText(Sjis("漢"));
    ASSERT_TRUE(text.GetGlyphSize(0, 0, plain));
    ASSERT_TRUE(unchanged.GetGlyphSize(0, 0, reference));
    EXPECT_EQ(plain.cx, reference.cx);
    EXPECT_EQ(plain.cy, reference.cy);
    // Without this, a font record that was ignored on both sides would pass the comparisons above.
    EXPECT_GT(recorded.cy, plain.cy);
}

TEST_F(MessageText, DelayRecordsShiftTheStarts)
{
    // Six glyphs, (1, 0) the fourth; starts per glyph in text order.
    const std::string kText = "AAA\nAAA";
    // A glyph's delay holds back the glyph after it. Delays of 0 and 1 both mean the next frame.
    // With 3 at the fourth glyph, it starts at 3 as before and the fifth at 6. With -1 the glyph
    // starts in the Begin call and takes no turn, so the fifth moves up to 3.
    const struct {
        const char* name;
        bool appear;
        std::function<void(CMessageText&)> record;
        std::vector<int> starts;
    } cases[] = {
        {"appear, no record", true, nullptr, {0, 1, 2, 3, 4, 5}},
        {"appear delay 3 at (1, 0)", true, [](CMessageText& t) { t.SetAppearDelayAt(1, 0, 3); }, {0, 1, 2, 3, 6, 7}},
        {"appear delay -1 at (1, 0)", true, [](CMessageText& t) { t.SetAppearDelayAt(1, 0, -1); }, {0, 1, 2, 0, 3, 4}},
        {"disappear, no record", false, nullptr, {0, 1, 2, 3, 4, 5}},
        {"disappear delay 3 at (1, 0)", false, [](CMessageText& t) { t.SetDisappearDelayAt(1, 0, 3); },
            {0, 1, 2, 3, 6, 7}},
        {"disappear delay -1 at (1, 0)", false, [](CMessageText& t) { t.SetDisappearDelayAt(1, 0, -1); },
            {0, 1, 2, 0, 3, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMessageText t;
        PanelSettings(t);
        // The defaults are plain sprites, all starting at once; a fade and a delay of 0 give the
        // same rhythm as the appearance.
        t.SetDisappearType(1);
        t.SetDisappearParam(5);
        t.SetDisappearDelay(0);
        if (c.record)
            c.record(t);
        t.SetText(kText);
        const std::vector<At> glyphs = Glyphs(t);
        ASSERT_EQ(glyphs.size(), 6u);
        std::vector<int> starts(glyphs.size(), -1);
        if (c.appear) {
            t.BeginAppear();
        } else {
            t.ShowAll();
            t.BeginDisappear();
        }
        // Frame 0 is the state right after the Begin call, which already starts and steps the
        // first glyph. Twenty frames are enough: the latest start is 7 and a fade lasts 5.
        for (int frame = 0; frame < 20; ++frame) {
            if (frame > 0)
                t.Update();
            for (size_t g = 0; g < glyphs.size(); ++g) {
                const int32_t factor = c.appear ? Factor(t.GetAppearSprite(glyphs[g].line, glyphs[g].index))
                                                : Factor(t.GetDisappearSprite(glyphs[g].line, glyphs[g].index));
                // The start is the first frame in which the factor leaves its resting value, 0
                // when appearing and 256 when disappearing.
                if (starts[g] < 0 && (c.appear ? factor > 0 : factor < 256))
                    starts[g] = frame;
            }
        }
        EXPECT_EQ(starts, c.starts);
        EXPECT_FALSE(t.IsActive() && t.IsAnimating());
    }
}

TEST_F(MessageText, Placement)
{
    CFont big = text.GetFont();
    big.SetSize(40, 0);
    text.SetFontAt(0, 1, big); // line 0 gets a tall glyph
    text.SetPosition(42, 473);
    text.SetText(Sjis("あ漢A\nうB\n\nえ"));
    ASSERT_EQ(text.GetLineCount(), 4);
    ASSERT_EQ(text.GetGlyphCount(2), 0);

    // Each line's height: the tallest picture less its origin.
    std::vector<int32_t> heights(4, 0);
    for (At at : Glyphs(text)) {
        SIZE s{};
        POINT o{};
        text.GetGlyphSize(at.line, at.index, s);
        text.GetGlyphOrigin(at.line, at.index, o);
        EXPECT_EQ(o.x, 2); // style 8
        EXPECT_EQ(o.y, 2);
        // The outline's margin at the top does not count towards the line's height.
        heights[at.line] = std::max(heights[at.line], s.cy - o.y);
    }
    EXPECT_GT(heights[0], heights[1]);
    // Line tops: the empty line 2 adds nothing, not even a gap.
    const int32_t tops[] = {0, heights[0] + 5, heights[0] + 5 + heights[1] + 5, heights[0] + 5 + heights[1] + 5};
    // The extent is rebuilt below from the outermost picture edges.
    int32_t right = 0, bottom = 0;
    for (int32_t l : {0, 1, 3}) {
        int32_t x = 42;
        for (int32_t i = 0; i < text.GetGlyphCount(l); ++i) {
            SCOPED_TRACE(testing::Message() << l << ", " << i);
            POINT p{};
            SIZE s{};
            POINT o{};
            ASSERT_TRUE(text.GetGlyphPosition(l, i, p));
            text.GetGlyphSize(l, i, s);
            text.GetGlyphOrigin(l, i, o);
            EXPECT_EQ(p.x, x);
            EXPECT_EQ(p.y + s.cy, 473 + tops[l] + heights[l]); // one bottom row per line
            // The advance is the picture's width less its origin, so neighbouring pictures overlap
            // by the outline's margin of 2.
            x += s.cx - o.x;
            right = std::max(right, p.x + s.cx);
            bottom = std::max(bottom, p.y + s.cy);
        }
    }
    int32_t w = 0, h = 0;
    text.GetExtent(w, h);
    // Measured from the text's position, although the pictures of the tallest glyph begin 2 pixels
    // above it.
    EXPECT_EQ(w, right - 42);
    EXPECT_EQ(h, bottom - 473);
}

TEST_F(MessageText, TextOriginByStyle)
{
    // Differs in both size and sign, so swapped axes or a lost sign would show.
    text.SetShadowOffset(3, -1);
    // Styles 0 to 2 have no margin, 3 to 5 take the shadow offset, and 6 to 8 have a fixed outline
    // of 2.
    const struct {
        int32_t style;
        POINT origin;
    } styles[] = {
        {0, {0, 0}},
        {1, {0, 0}},
        {2, {0, 0}},
        {3, {3, -1}},
        {4, {3, -1}},
        {5, {3, -1}},
        {6, {2, 2}},
        {7, {2, 2}},
        {8, {2, 2}},
    };
    for (const auto& s : styles) {
        SCOPED_TRACE(s.style);
        text.SetTextStyle(s.style);
        int32_t x = -9, y = -9;
        text.GetTextOrigin(x, y);
        EXPECT_EQ(x, s.origin.x);
        EXPECT_EQ(y, s.origin.y);
        // The glyph pictures' own origin: the offset's size for a shadow.
        text.SetText("A");
        POINT o{};
        ASSERT_TRUE(text.GetGlyphOrigin(0, 0, o));
        // Inside a picture the origin can't be negative: the offset (3, -1) gives a picture origin
        // of (3, 1).
        EXPECT_EQ(o.x, s.origin.x < 0 ? -s.origin.x : s.origin.x);
        EXPECT_EQ(o.y, s.origin.y < 0 ? -s.origin.y : s.origin.y);
    }
}

TEST_F(MessageText, PositionAndAlphaReachEveryGlyphSprite)
{
    // Set before the sprites exist, so the layout has to pass it on when it makes them; the change
    // to 128 below tests the other order.
    text.SetAlpha(200);
    text.SetText(Sjis("あいう\nえお"));
    const std::vector<At> glyphs = Glyphs(text);
    ASSERT_EQ(glyphs.size(), 5u);
    const auto check = [&](int32_t alpha) {
        for (At at : glyphs) {
            SCOPED_TRACE(testing::Message() << at.line << ", " << at.index);
            POINT p{};
            ASSERT_TRUE(text.GetGlyphPosition(at.line, at.index, p));
            const ISprite* none = nullptr;
            CImageSprite* sprites[] = {text.GetPlainSprite(at.line, at.index), text.GetAppearSprite(at.line, at.index),
                text.GetDisappearSprite(at.line, at.index)};
            // Includes sprites that are not on screen now, since a later state change shows them
            // without setting the position or alpha again.
            for (CImageSprite* s : sprites) {
                ASSERT_NE(s, none);
                EXPECT_EQ(s->GetDestRect().left, p.x);
                EXPECT_EQ(s->GetDestRect().top, p.y);
                EXPECT_EQ(s->GetAlpha(), alpha);
            }
        }
    };
    check(200);
    POINT before{};
    text.GetGlyphPosition(1, 1, before);
    text.SetPosition(100, 50);
    text.SetAlpha(128);
    int32_t x = 0, y = 0;
    text.GetPosition(x, y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 50);
    EXPECT_EQ(text.GetAlpha(), 128);
    POINT after{};
    text.GetGlyphPosition(1, 1, after);
    // The text stood at (0, 0), so the move equals the new position.
    EXPECT_EQ(after.x, before.x + 100);
    EXPECT_EQ(after.y, before.y + 50);
    check(128);
}

TEST_F(MessageText, QueriesOfAMissingGlyphFail)
{
    text.SetText("AB\nC");
    // One past the end of each line, one line too many, and a negative line and index.
    for (At at : {At{0, 2}, At{1, 1}, At{2, 0}, At{-1, 0}, At{0, -1}}) {
        SCOPED_TRACE(testing::Message() << at.line << ", " << at.index);
        // Filled with values other than zero, because a failed query also has to reset its output.
        POINT p{7, 7};
        SIZE s{7, 7};
        POINT o{7, 7};
        std::string c = "x";
        EXPECT_FALSE(text.GetGlyphPosition(at.line, at.index, p));
        EXPECT_FALSE(text.GetGlyphSize(at.line, at.index, s));
        EXPECT_FALSE(text.GetGlyphOrigin(at.line, at.index, o));
        EXPECT_FALSE(text.GetGlyphText(at.line, at.index, c));
        EXPECT_EQ(p.x, 0);
        EXPECT_EQ(p.y, 0);
        EXPECT_EQ(s.cx, 0);
        EXPECT_TRUE(c.empty());
        EXPECT_EQ(text.GetPlainSprite(at.line, at.index), nullptr);
    }
}

TEST_F(MessageText, AGlyphThatCannotBeRenderedKeepsItsPlace)
{
    // The styles run from 0 to 8, so no picture comes out for this glyph.
    text.SetTextStyleAt(0, 1, 9);
    text.SetText("ABC");
    ASSERT_EQ(text.GetGlyphCount(0), 3);
    SIZE s{7, 7};
    // The query succeeds with an empty size; the glyph exists, and the index of C does not move.
    EXPECT_TRUE(text.GetGlyphSize(0, 1, s));
    EXPECT_EQ(s.cx, 0);
    EXPECT_EQ(s.cy, 0);
    POINT b{}, c{};
    text.GetGlyphPosition(0, 0, b);
    text.GetGlyphPosition(0, 2, c);
    SIZE a{};
    text.GetGlyphSize(0, 0, a);
    // Here b is the place of the first glyph and a its size; 2 is the outline's margin, taken off
    // as for any advance.
    EXPECT_EQ(c.x, b.x + a.cx - 2); // the empty picture advances nothing
    text.ShowAll();
    EXPECT_TRUE(text.IsActive());
}

TEST_F(MessageText, Appearance)
{
    const struct {
        int32_t delay;
        int32_t type;
        int32_t param;
        int every;                    // frames between the starts of two glyphs; 0: all in BeginAppear
        std::vector<int32_t> factors; // per update from a glyph's start
    } cases[] = {
        {0, 1, 5, 1, {51, 102, 153, 204, 256}},
        {1, 1, 5, 1, {51, 102, 153, 204, 256}},
        {3, 1, 12, 3, {21, 42, 64, 85, 106, 128, 149, 170, 192, 213, 234, 256}},
        {-1, 1, 5, 0, {51, 102, 153, 204, 256}},
        {0, 0, 0, 1, {256}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.delay << ", " << c.type << ", " << c.param);
        CMessageText t;
        PanelSettings(t);
        t.SetAppearDelay(c.delay);
        t.SetAppearType(c.type);
        t.SetAppearParam(c.param);
        t.SetText(Ten());
        const int32_t count = t.GetGlyphCount(0);
        ASSERT_EQ(count, 10);
        const int length = static_cast<int>(c.factors.size());
        // For delay 3 and 12 steps: the tenth glyph starts in frame 27 and takes its last step in
        // frame 38.
        const int last = c.every * (count - 1) + length - 1; // the frame of the last glyph's last factor
        t.BeginAppear();
        for (int frame = 0; frame <= last + 1; ++frame) {
            SCOPED_TRACE(frame);
            if (frame > 0)
                t.Update();
            if (frame == last + 1) {
                // The update after the last glyph's last step finds none animating.
                EXPECT_TRUE(t.IsActive());
                // The last factor is reached one update earlier, and the text still counts as
                // appearing then; this further update is the one that ends the run.
                EXPECT_FALSE(t.IsAnimating());
                break;
            }
            EXPECT_TRUE(t.IsAppearing());
            for (int32_t g = 0; g < count; ++g) {
                const int start = c.every * g;
                const int k = frame - start;
                // Before its start a glyph is at 0, and after its last step it stays there: glyph
                // 2 in frame 4 has k = 2, its third factor, 153.
                const int32_t expected = k < 0 ? 0 : c.factors[std::min(k, length - 1)];
                ASSERT_EQ(Factor(t.GetAppearSprite(0, g)), expected) << "glyph " << g;
            }
        }
        // The plain sprites stand now.
        EXPECT_TRUE(t.GetChildControl().Contains(t.GetPlainSprite(0, 9)));
        EXPECT_FALSE(t.GetChildControl().Contains(t.GetAppearSprite(0, 9)));
    }
}

TEST_F(MessageText, WaitingGlyphsMakeNoDirtyRectangles)
{
    CDirtyRectSurface target;
    ASSERT_TRUE(target.Create(800, 600, 32, false));
    text.SetPosition(42, 473);
    text.SetAppearDelay(3);
    // Plain sprites reach full strength in one step, so a started glyph has no reason to change
    // again.
    text.SetAppearType(0);
    text.SetText(Ten());
    const std::vector<At> glyphs = Glyphs(text);
    text.BeginAppear();
    // Uses up the rectangles of the first glyph, which BeginAppear has already started.
    text.Draw(&target, RECT{0, 0, 800, 600});
    // The last glyph starts in frame 27; the update after it shows them all.
    for (int frame = 1; frame <= 27; ++frame) {
        SCOPED_TRACE(frame);
        text.Update();
        const std::vector<RECT> dirty = sprite_test::DirtyRects(text);
        // With delay 3, glyph g starts in frame 3 * g, so in two of three frames nothing may
        // change.
        if (frame % 3 != 0) {
            // Between starts: the started glyphs stand still, the others wait.
            EXPECT_TRUE(dirty.empty());
        } else {
            // Only the glyph starting now.
            const RECT started = RectOf(text, glyphs[static_cast<size_t>(frame / 3)]);
            // Without this the loop below would pass when a start makes no rectangle at all.
            ASSERT_FALSE(dirty.empty());
            for (const RECT& r : dirty)
                EXPECT_TRUE(Inside(r, started));
        }
        // Drawing clears the rectangles, so the next frame shows its own changes alone.
        text.Draw(&target, RECT{0, 0, 800, 600});
    }
}

namespace {

// A named value needs all glyphs to show the same kind of sprite and no other kind; anything in
// between is kMixed.
enum class Shows { kNothing, kAppear, kPlain, kDisappear, kMixed };

// Compared as text, so that a failed check prints words instead of a number.
const char* Name(Shows s)
{
    switch (s) {
    case Shows::kNothing:
        return "nothing";
    case Shows::kAppear:
        return "appear sprites";
    case Shows::kPlain:
        return "plain sprites";
    case Shows::kDisappear:
        return "disappear sprites";
    default:
        return "a mixture";
    }
}

// Which sprites of every glyph stand in the child control.
Shows WhatShows(CMessageText& t)
{
    int plain = 0, appear = 0, disappear = 0;
    const std::vector<At> glyphs = Glyphs(t);
    CSpriteControl& control = t.GetChildControl();
    for (At at : glyphs) {
        // Contains counts as 0 or 1, so each sum is the number of glyphs that show this sprite.
        plain += control.Contains(t.GetPlainSprite(at.line, at.index));
        appear += control.Contains(t.GetAppearSprite(at.line, at.index));
        disappear += control.Contains(t.GetDisappearSprite(at.line, at.index));
    }
    const int all = static_cast<int>(glyphs.size());
    // Checked first: a text without glyphs has all = 0 and would otherwise pass as showing its
    // appear sprites.
    if (plain + appear + disappear == 0)
        return Shows::kNothing;
    if (appear == all && plain + disappear == 0)
        return Shows::kAppear;
    if (plain == all && appear + disappear == 0)
        return Shows::kPlain;
    if (disappear == all && plain + appear == 0)
        return Shows::kDisappear;
    return Shows::kMixed;
}

// 0 idle, 1 appearing, 2 shown, 3 disappearing; the numbers used in the state table. Shown is what
// remains when the text is active and neither run is on.
int StateOf(const CMessageText& t)
{
    if (!t.IsActive())
        return 0;
    if (t.IsAppearing())
        return 1;
    if (t.IsDisappearing())
        return 3;
    return 2;
}

// Fading glyphs both ways, one a frame: every run lasts for a while.
void Bring(CMessageText& t, int state)
{
    // Set before SetText, which makes the disappear sprites from these settings.
    t.SetDisappearType(1);
    t.SetDisappearParam(5);
    t.SetDisappearDelay(0);
    t.SetText(Ten());
    if (state == 1)
        t.BeginAppear();
    // Disappearing is reached through shown, because BeginDisappear does nothing in an idle text.
    if (state >= 2)
        t.ShowAll();
    if (state == 3)
        t.BeginDisappear();
    // A failed assertion here leaves this helper alone, so the caller has to check for it and
    // stop.
    ASSERT_EQ(StateOf(t), state);
}

} // namespace

TEST_F(MessageText, StateTable)
{
    using Op = std::function<void(CMessageText&)>;
    const Op beginAppear = [](CMessageText& t) { t.BeginAppear(); };
    const Op beginDisappear = [](CMessageText& t) { t.BeginDisappear(); };
    const Op showAll = [](CMessageText& t) { t.ShowAll(); };
    const Op hide = [](CMessageText& t) { t.Hide(); };
    const Op update = [](CMessageText& t) { t.Update(); };
    const Op setText = [](CMessageText& t) { t.SetText(Sjis("新しい文")); };
    // Each row starts from a fresh text in the given state, makes one call and names the state and
    // the sprites that must follow.
    const struct {
        int from;
        const char* op;
        Op run;
        int to;
        Shows shows;
    } rows[] = {
        {0, "BeginAppear", beginAppear, 1, Shows::kAppear},
        {0, "BeginDisappear", beginDisappear, 0, Shows::kNothing},
        {0, "ShowAll", showAll, 2, Shows::kPlain},
        {0, "Hide", hide, 0, Shows::kNothing},
        {0, "Update", update, 0, Shows::kNothing},
        {1, "BeginAppear", beginAppear, 1, Shows::kAppear},
        {1, "BeginDisappear", beginDisappear, 3, Shows::kDisappear},
        {1, "ShowAll", showAll, 2, Shows::kPlain},
        {1, "Hide", hide, 0, Shows::kNothing},
        {1, "Update", update, 1, Shows::kAppear},
        {1, "SetText", setText, 0, Shows::kNothing},
        // Nothing new to appear: the plain sprites stay until the next update.
        {2, "BeginAppear", beginAppear, 1, Shows::kPlain},
        {2, "BeginDisappear", beginDisappear, 3, Shows::kDisappear},
        {2, "ShowAll", showAll, 2, Shows::kPlain},
        {2, "Hide", hide, 0, Shows::kNothing},
        {2, "Update", update, 2, Shows::kPlain},
        {3, "BeginAppear", beginAppear, 1, Shows::kAppear},
        {3, "BeginDisappear", beginDisappear, 3, Shows::kDisappear},
        {3, "ShowAll", showAll, 2, Shows::kPlain},
        {3, "Hide", hide, 0, Shows::kNothing},
        {3, "Update", update, 3, Shows::kDisappear},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "state " << r.from << ", " << r.op);
        CMessageText t;
        PanelSettings(t);
        Bring(t, r.from);
        if (HasFatalFailure())
            return;
        // State and sprites are read right after the call, before any further update, since some
        // changes take effect with the next one.
        r.run(t);
        EXPECT_EQ(StateOf(t), r.to);
        EXPECT_STREQ(Name(WhatShows(t)), Name(r.shows));
        // Every run ends, in its own state: appearing in shown, disappearing in idle.
        for (int frame = 0; frame < 100 && t.IsAnimating(); ++frame)
            t.Update();
        // The limit of 100 keeps a run that never ends from hanging the test; a full run of ten
        // glyphs takes 14 updates.
        EXPECT_FALSE(t.IsAnimating());
        if (r.to == 1) {
            EXPECT_EQ(StateOf(t), 2);
        } else if (r.to == 3) {
            EXPECT_EQ(StateOf(t), 0);
        }
    }
}

TEST_F(MessageText, DisappearingAtOnceEndsIdle)
{
    // The defaults: plain disappear sprites, delay -1.
    text.SetText(Ten());
    text.ShowAll();
    text.BeginDisappear();
    // The sprites are all at 0 already, yet the state changes with the next update, not inside
    // BeginDisappear.
    EXPECT_TRUE(text.IsDisappearing());
    for (int32_t g = 0; g < 10; ++g)
        EXPECT_EQ(Factor(text.GetDisappearSprite(0, g)), 0) << g;
    text.Update();
    EXPECT_FALSE(text.IsActive());
    EXPECT_STREQ(Name(WhatShows(text)), Name(Shows::kNothing));
}

TEST_F(MessageText, AppendText)
{
    // The second text is always "CD". The layout goes on where the first one stopped, counting its
    // bytes: after 47 of 48, C still fits and D wraps.
    const struct {
        const char* name;
        std::string first;
        std::vector<std::string> lines;
    } cases[] = {
        {"after a line feed: line 1, column 0", "AB\n", {"AB", "CD"}},
        {"after two: line 2", "AB\n\n", {"AB", "", "CD"}},
        {"else the same line, at column 2", "AB", {"ABCD"}},
        {"wrapping at the line's width", std::string(47, 'A'), {std::string(47, 'A') + "C", "D"}},
        {"after nothing: line 0", "", {"CD"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMessageText t;
        PanelSettings(t);
        t.SetText(c.first);
        t.AppendText("CD");
        Lines expected;
        for (const std::string& line : c.lines)
            expected.push_back(Chars(line));
        EXPECT_EQ(LaidOut(t), expected);
        // The same as the whole text set at once.
        CMessageText whole;
        PanelSettings(whole);
        whole.SetText(c.first + "CD");
        EXPECT_EQ(LaidOut(whole), expected);
        // Places are compared too, since the appended part must join the line's spacing and bottom
        // row.
        for (At at : Glyphs(whole)) {
            POINT a{}, b{};
            t.GetGlyphPosition(at.line, at.index, a);
            whole.GetGlyphPosition(at.line, at.index, b);
            EXPECT_EQ(a.x, b.x);
            EXPECT_EQ(a.y, b.y);
        }
    }
}

TEST_F(MessageText, AppendTextPlacesOldGlyphsAgainAndHidesTheNewOnes)
{
    CFont big = text.GetFont();
    big.SetSize(40, 0);
    text.SetText(Sjis("あい"));
    text.ShowAll();
    POINT before{};
    text.GetGlyphPosition(0, 0, before);
    // Index 2 is the first glyph to be appended; the record waits for that layout.
    text.SetFontAt(0, 2, big);
    text.AppendText(Sjis("漢字"));
    ASSERT_EQ(text.GetGlyphCount(0), 4);
    // The tall new glyph lowers the line's bottom row, old glyphs included.
    POINT after{}, tall{};
    SIZE small{}, large{};
    text.GetGlyphPosition(0, 0, after);
    text.GetGlyphPosition(0, 2, tall);
    text.GetGlyphSize(0, 0, small);
    text.GetGlyphSize(0, 2, large);
    EXPECT_EQ(after.x, before.x);
    // Both glyphs end on the same bottom row although their pictures differ in height.
    EXPECT_EQ(after.y + small.cy, tall.y + large.cy);
    EXPECT_GT(after.y, before.y);
    // The sprite on screen has moved along, not just the stored place.
    EXPECT_EQ(text.GetPlainSprite(0, 0)->GetDestRect().top, after.y);
    // Still shown; the new glyphs wait for BeginAppear.
    EXPECT_EQ(StateOf(text), 2);
    CSpriteControl& control = text.GetChildControl();
    EXPECT_TRUE(control.Contains(text.GetPlainSprite(0, 1)));
    for (int32_t g : {2, 3}) {
        EXPECT_FALSE(control.Contains(text.GetPlainSprite(0, g)));
        EXPECT_FALSE(control.Contains(text.GetAppearSprite(0, g)));
    }
    text.ShowAll(); // no effect while shown
    EXPECT_FALSE(control.Contains(text.GetPlainSprite(0, 2)));

    // BeginAppear: the old glyphs stay, the new ones appear.
    text.BeginAppear();
    EXPECT_TRUE(text.IsAppearing());
    EXPECT_TRUE(control.Contains(text.GetPlainSprite(0, 0)));
    EXPECT_TRUE(control.Contains(text.GetAppearSprite(0, 2)));
    // The old glyphs take no turn: the first new one starts inside BeginAppear and has its first
    // step, 51, while the second waits a frame.
    EXPECT_EQ(Factor(text.GetAppearSprite(0, 2)), 51);
    EXPECT_EQ(Factor(text.GetAppearSprite(0, 3)), 0);
    for (int frame = 0; frame < 100 && text.IsAnimating(); ++frame)
        text.Update();
    EXPECT_EQ(StateOf(text), 2);
    EXPECT_STREQ(Name(WhatShows(text)), Name(Shows::kPlain));
}

TEST_F(MessageText, AppendTextPastTheLastLineAddsNothing)
{
    const struct {
        const char* name;
        std::string first;
        int32_t maxLines;
        int32_t lowered; // the maximum when appending
        std::vector<std::string> lines;
    } cases[] = {
        {"the last line ended with a line feed", "A\nB\nC\n", 3, 3, {"A", "B", "C"}},
        {"the maximum lowered since", "A\nB", 3, 1, {"A", "B"}},
        {"the maximum lowered to the line count", "A\nB", 3, 2, {"A", "BCD"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMessageText t;
        PanelSettings(t);
        t.SetMaxLines(c.maxLines);
        t.SetText(c.first);
        t.ShowAll();
        t.SetMaxLines(c.lowered);
        t.AppendText("CD");
        // A second append shows that the place to continue from is still sound after text was
        // refused.
        t.AppendText("\nEF");
        Lines expected;
        for (const std::string& line : c.lines)
            expected.push_back(Chars(line));
        EXPECT_EQ(LaidOut(t), expected);
        // Still a working text.
        t.BeginAppear();
        for (int frame = 0; frame < 100 && t.IsAnimating(); ++frame)
            t.Update();
        EXPECT_EQ(StateOf(t), 2);
    }
}

TEST_F(MessageText, ShowAllDuringAnAppearanceLetsTheNextOneEnd)
{
    text.SetText(Ten());
    text.BeginAppear();
    // BeginAppear started glyph 0, and each update starts one more.
    text.Update();
    text.Update(); // glyphs 0 to 2 are fading
    ASSERT_TRUE(text.GetAppearSprite(0, 1)->IsAnimating());
    // Has to finish the fades it interrupts. The sprites leave the child control, so one left
    // running would keep the next appearance from ending.
    text.ShowAll(); // the player's click
    EXPECT_EQ(StateOf(text), 2);
    text.AppendText(Sjis("さし"));
    text.BeginAppear();
    int frames = 0;
    // Counts updates until the run ends; the limit turns an endless run into a failed check.
    while (text.IsAnimating() && frames < 100) {
        text.Update();
        ++frames;
    }
    EXPECT_EQ(StateOf(text), 2);
    // It is at full strength after the fifth update, and the sixth finds nothing left to do.
    EXPECT_EQ(frames, 6); // the second new glyph starts a frame later and fades over 5
    EXPECT_STREQ(Name(WhatShows(text)), Name(Shows::kPlain));
}

TEST_F(MessageText, HideDuringADisappearanceFinishesItsSprites)
{
    text.SetDisappearType(1);
    text.SetDisappearParam(5);
    text.SetDisappearDelay(0);
    text.SetText(Ten());
    text.ShowAll();
    text.BeginDisappear();
    text.Update();
    text.Update(); // glyphs 0 to 2 are fading out
    ASSERT_TRUE(text.GetDisappearSprite(0, 1)->IsAnimating());
    text.Hide(); // the player's click
    EXPECT_EQ(StateOf(text), 0);
    EXPECT_STREQ(Name(WhatShows(text)), Name(Shows::kNothing));
    // Out of the child control a fading sprite would never step again.
    for (int32_t g = 0; g < 10; ++g) {
        EXPECT_FALSE(text.GetDisappearSprite(0, g)->IsAnimating()) << g;
        // These three had started, so finishing them means factor 0; for the others it is enough
        // that they are not animating.
        if (g <= 2) {
            EXPECT_EQ(Factor(text.GetDisappearSprite(0, g)), 0) << g;
        }
    }
    // The next disappearance runs its full course.
    text.ShowAll();
    text.BeginDisappear();
    int frames = 0;
    while (text.IsAnimating() && frames < 100) {
        text.Update();
        ++frames;
    }
    EXPECT_EQ(StateOf(text), 0);
    // The last step falls on update 13, and the one after it ends the run.
    EXPECT_EQ(frames, 14); // the last glyph starts 9 frames in and fades over 5
    EXPECT_STREQ(Name(WhatShows(text)), Name(Shows::kNothing));
}

TEST_F(MessageText, ClearEmptiesEverything)
{
    // Style 0 has origin 0, so a record that outlived Clear would show in the origin below.
    text.SetTextStyleAt(0, 0, 0);
    text.Clear();
    text.SetText("AB");
    POINT o{};
    text.GetGlyphOrigin(0, 0, o);
    EXPECT_EQ(o.x, 2); // the record went with Clear
    text.BeginAppear();
    // Called in the middle of an appearance: the run, the lines and the sprites go together.
    text.Clear();
    EXPECT_FALSE(text.IsActive());
    EXPECT_EQ(text.GetLineCount(), 0);
    EXPECT_STREQ(Name(WhatShows(text)), Name(Shows::kNothing));
    text.AppendText("C"); // after Clear: line 0, column 0
    EXPECT_EQ(LaidOut(text), (Lines{{"C"}}));
}

// Writes <build>/screenshots/message_text.png for a person to look at.
TEST_F(MessageText, DrawnPixels)
{
    // Far from both the white letters and the black outline, so neither can be mistaken for
    // untouched background.
    constexpr uint32_t kGrey = 0x808080;
    CDirtyRectSurface target;
    ASSERT_TRUE(target.Create(800, 600, 32, false));
    target.FillAll(kGrey);
    text.SetPosition(42, 473);
    text.SetText(Sjis("あいうえお漢字 ABC"));
    text.ShowAll();
    CSpriteControl screen;
    screen.PushTop(&text);
    screen.DrawDirty(&target);
    screen.Remove(&text);

    // The extent runs from the position; the outline's margin above the
    // letters (the text origin's y) lies above it.
    int32_t ew = 0, eh = 0, ox = 0, oy = 0;
    text.GetExtent(ew, eh);
    text.GetTextOrigin(ox, oy);
    ASSERT_EQ(oy, 2);
    // The top edge is moved up by the outline's margin, to 471, because the extent starts at the
    // text's position.
    const RECT extent{42, 473 - oy, 42 + ew, 473 + eh};
    // For every pixel the last glyph drawn over it decides: where its picture
    // is opaque the target shows its pixel, where no glyph covers it the grey.
    std::vector<int> top(800 * 600, -1);
    std::vector<uint8_t> topAlpha(800 * 600, 0);
    const std::vector<At> glyphs = Glyphs(text);
    for (size_t g = 0; g < glyphs.size(); ++g) {
        const RECT r = RectOf(text, glyphs[g]);
        CSurface* picture = text.GetPlainSprite(glyphs[g].line, glyphs[g].index)->GetSurface();
        for (int32_t y = r.top; y < r.bottom; ++y) {
            for (int32_t x = r.left; x < r.right; ++x) {
                const uint8_t a = picture->GetAlpha(x - r.left, y - r.top);
                // A half-transparent pixel also takes the place over. It is blended with what lies
                // below, so the comparison further down leaves it out.
                if (a > 0) {
                    top[y * 800 + x] = static_cast<int>(g);
                    topAlpha[y * 800 + x] = a;
                }
            }
        }
    }
    int white = 0, outline = 0, outside = 0, changed = 0, wrong = 0;
    for (int32_t y = 0; y < 600; ++y) {
        for (int32_t x = 0; x < 800; ++x) {
            const uint32_t p = target.GetPixel(x, y) & 0xFFFFFF;
            const bool inExtent = x >= extent.left && x < extent.right && y >= extent.top && y < extent.bottom;
            outside += !inExtent && p != kGrey;
            const int g = top[y * 800 + x];
            if (g < 0) {
                // Covered by no glyph, so the grey must still be there.
                changed += p != kGrey;
                continue;
            }
            if (topAlpha[y * 800 + x] != 255)
                continue;
            const RECT r = RectOf(text, glyphs[static_cast<size_t>(g)]);
            CSurface* picture = text.GetPlainSprite(glyphs[g].line, glyphs[g].index)->GetSurface();
            // The blend kernels round an opaque pixel to within 1 of the source.
            const uint32_t q = picture->GetPixel(x - r.left, y - r.top);
            // The channels are compared one at a time, so a small difference in one can't carry
            // into the next.
            for (int shift : {0, 8, 16})
                wrong += std::abs(int(p >> shift & 0xFF) - int(q >> shift & 0xFF)) > 1;
            // The darkest channel decides for white and the brightest for the outline, so a
            // strongly coloured pixel counts as neither.
            const uint32_t lo = std::min({p >> 16, p >> 8 & 0xFF, p & 0xFF});
            const uint32_t hi = std::max({p >> 16, p >> 8 & 0xFF, p & 0xFF});
            white += lo >= 0xE0;
            outline += hi <= 0x20;
        }
    }
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(wrong, 0);
    // The zero counts above would also hold if the pictures had no opaque pixels; these two show
    // that letters and outline were really drawn.
    EXPECT_GT(white, 200);
    EXPECT_GT(outline, 100);

    graphics_test::PngDesc png;
    // The image shows a border of 10 pixels on each side of the text, hence 20 in all.
    png.width = static_cast<uint32_t>(extent.right - extent.left + 20);
    png.height = static_cast<uint32_t>(extent.bottom - extent.top + 20);
    for (int32_t y = extent.top - 10; y < extent.bottom + 10; ++y) {
        graphics_test::Bytes row;
        for (int32_t x = extent.left - 10; x < extent.right + 10; ++x) {
            const uint32_t p = target.GetPixel(x, y);
            // The rows are written red, green, blue, three bytes a pixel; the unused top byte is
            // dropped.
            row.push_back(static_cast<uint8_t>(p >> 16));
            row.push_back(static_cast<uint8_t>(p >> 8));
            row.push_back(static_cast<uint8_t>(p));
        }
        png.rows.push_back(row);
    }
    const graphics_test::Bytes bytes = graphics_test::MakePng(png);
    const std::filesystem::path folder = VELKARO_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    std::ofstream out(folder / "message_text.png", std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    EXPECT_TRUE(out.good());
}
