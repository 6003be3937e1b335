#include "engine/platform/Font.h"
#include "engine/platform/Gdi.h"
#include "engine/platform/Window.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// The four face names in code page 932 and the files they must open.
const char kGothic[] = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";          // ＭＳ ゴシック
const char kPGothic[] = "\x82\x6c\x82\x72\x20\x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e"; // ＭＳ Ｐゴシック
const char kMincho[] = "\x82\x6c\x82\x72\x20\x96\xbe\x92\xa9";                          // ＭＳ 明朝
const char kPMincho[] = "\x82\x6c\x82\x72\x20\x82\x6f\x96\xbe\x92\xa9";                 // ＭＳ Ｐ明朝

const char kHiraganaA[] = "\x82\xa0"; // あ

HFONT MakeFont(int32_t height, const char* face = kGothic, int32_t width = 0, uint32_t quality = 3, int32_t weight = 0,
    uint32_t italic = 0, uint32_t underline = 0, uint32_t strikeOut = 0, int32_t escapement = 0)
{
    return platform::CreateFont(height, width, escapement, escapement, weight, italic, underline, strikeOut,
        SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, quality, 0, face);
}

// A font that is deleted with the test.
struct FontHandle {
    explicit FontHandle(HFONT f) : font(f) {}
    ~FontHandle() { platform::DeleteObject(font); }
    FontHandle(const FontHandle&) = delete;
    FontHandle& operator=(const FontHandle&) = delete;
    HFONT font;
};

platform::TextExtent Measure(HFONT font, const std::string& text)
{
    HDC screen = platform::GetDC(nullptr);
    HFONT previous = platform::SelectObject(screen, font);
    platform::TextExtent extent{-1, -1};
    platform::GetTextExtentPoint32(screen, text.data(), static_cast<int32_t>(text.size()), &extent);
    platform::SelectObject(screen, previous);
    platform::ReleaseDC(nullptr, screen);
    return extent;
}

// A DIB selected into a memory device context, filled with one raw pixel
// value. bpp 15 and 16 are 5-5-5 and 5-6-5.
class Canvas {
public:
    Canvas(int32_t width, int32_t height, int32_t bpp, uint32_t fill = 0) : m_Width(width), m_Height(height), m_Bpp(bpp)
    {
        platform::BitmapInfo info{};
        info.size = 40;
        info.width = width;
        info.height = -height;
        info.planes = 1;
        info.bitCount = static_cast<uint16_t>(bpp == 15 ? 16 : bpp);
        info.compression = bpp == 24 ? platform::kBiRgb : platform::kBiBitFields;
        const uint32_t masks[][3] = {{0x7C00, 0x03E0, 0x001F}, {0xF800, 0x07E0, 0x001F}, {0xFF0000, 0xFF00, 0xFF}};
        const int m = bpp == 15 ? 0 : bpp == 16 ? 1 : 2;
        std::memcpy(info.masks, masks[m], sizeof info.masks);
        void* bits = nullptr;
        m_Bitmap = platform::CreateDIBSection(info, &bits);
        m_Bits = static_cast<uint8_t*>(bits);
        m_Pitch = (width * Bytes() + 3) & ~3;
        m_DC = platform::CreateCompatibleDC(nullptr);
        platform::SelectObject(m_DC, m_Bitmap);
        Fill(fill);
    }
    ~Canvas()
    {
        platform::DeleteDC(m_DC);
        platform::DeleteObject(m_Bitmap);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC DC() const { return m_DC; }
    int32_t Bytes() const { return m_Bpp == 15 ? 2 : m_Bpp / 8; }
    uint8_t* Row(int32_t y) const { return m_Bits + static_cast<ptrdiff_t>(y) * m_Pitch; }
    int32_t Pitch() const { return m_Pitch; }

    uint32_t Get(int32_t x, int32_t y) const
    {
        uint32_t v = 0;
        std::memcpy(&v, Row(y) + x * Bytes(), Bytes());
        return v;
    }
    void Fill(uint32_t value)
    {
        for (int32_t y = 0; y < m_Height; ++y)
            for (int32_t x = 0; x < m_Width; ++x)
                std::memcpy(Row(y) + x * Bytes(), &value, Bytes());
    }
    // Pixels (x, y) whose value differs from `value`, inside [x0, x1) x [y0, y1).
    int Count(uint32_t value, int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool equal = false) const
    {
        int n = 0;
        for (int32_t y = y0; y < y1; ++y)
            for (int32_t x = x0; x < x1; ++x)
                n += (Get(x, y) == value) == equal;
        return n;
    }
    int Differing(uint32_t value) const { return Count(value, 0, 0, m_Width, m_Height); }
    std::vector<uint32_t> Pixels() const
    {
        std::vector<uint32_t> out;
        for (int32_t y = 0; y < m_Height; ++y)
            for (int32_t x = 0; x < m_Width; ++x)
                out.push_back(Get(x, y));
        return out;
    }

    int32_t m_Width;
    int32_t m_Height;
    int32_t m_Bpp;

private:
    HBITMAP m_Bitmap = nullptr;
    HDC m_DC = nullptr;
    uint8_t* m_Bits = nullptr;
    int32_t m_Pitch = 0;
};

bool Draw(const Canvas& canvas, HFONT font, int32_t x, int32_t y, const std::string& text, uint32_t colour,
    int32_t mode = TRANSPARENT, uint32_t back = 0xFFFFFF)
{
    HFONT previous = platform::SelectObject(canvas.DC(), font);
    platform::SetTextColor(canvas.DC(), colour);
    platform::SetBkColor(canvas.DC(), back);
    platform::SetBkMode(canvas.DC(), mode);
    const bool ok = platform::TextOut(canvas.DC(), x, y, text.data(), static_cast<int32_t>(text.size()));
    platform::SelectObject(canvas.DC(), previous);
    return ok;
}

std::string BaseName(const std::string& path)
{
    return path.substr(path.rfind('/') + 1);
}

bool FontsMissing()
{
    return std::getenv("VELKARO_NO_FONTS") != nullptr;
}

} // namespace

TEST(Font, TheFourFaceNamesOpenTheIpaFilesOncePerProcess)
{
    const struct {
        const char* name;
        const char* file;
        const char* family;
    } faces[] = {
        {kGothic, "ipag.ttf", "IPAGothic"},
        {kPGothic, "ipagp.ttf", "IPAPGothic"},
        {kMincho, "ipam.ttf", "IPAMincho"},
        {kPMincho, "ipamp.ttf", "IPAPMincho"},
    };
    std::set<std::string> files;
    for (const auto& face : faces) {
        FontHandle font(MakeFont(24, face.name));
        ASSERT_NE(font.font, nullptr) << face.file;
        platform::FontFaceInfo info{};
        ASSERT_TRUE(platform::GetFontFaceInfo(font.font, &info));
        EXPECT_EQ(BaseName(info.file), face.file);
        EXPECT_EQ(info.file.rfind("/usr/share/fonts/", 0), 0u) << info.file;
        EXPECT_EQ(info.family, face.family);
        EXPECT_EQ(info.index, 0);
        files.insert(info.file);
    }
    EXPECT_EQ(files.size(), 4u);

    // Fonts at other sizes and styles share the open faces.
    const size_t open = platform::GetGlyphCacheStats().openFaces;
    for (const auto& face : faces) {
        FontHandle a(MakeFont(10, face.name, 0, 4, 700, 1));
        FontHandle b(MakeFont(-96, face.name));
        EXPECT_NE(a.font, nullptr);
        EXPECT_NE(b.font, nullptr);
    }
    EXPECT_EQ(platform::GetGlyphCacheStats().openFaces, open);

    // Any other name resolves to a face for Japanese.
    FontHandle other(MakeFont(24, "No Such Face"));
    ASSERT_NE(other.font, nullptr);
    EXPECT_EQ(Measure(other.font, kHiraganaA).cy, 24);
}

TEST(Font, ExtentsAndBaselineOfTheGothicFace)
{
    for (int32_t h : {10, 22, 24, 96}) {
        SCOPED_TRACE(h);
        FontHandle font(MakeFont(h));
        ASSERT_NE(font.font, nullptr);
        const struct {
            std::string text;
            int32_t cx;
        } cases[] = {
            {"A", h / 2},
            {" ", h / 2},
            {kHiraganaA, h},
            {std::string("A") + kHiraganaA + "A", 2 * h},
            {"", 0},
        };
        for (const auto& c : cases) {
            const platform::TextExtent e = Measure(font.font, c.text);
            EXPECT_EQ(e.cx, c.cx) << c.text;
            EXPECT_EQ(e.cy, h) << c.text;
        }
        platform::FontFaceInfo info{};
        ASSERT_TRUE(platform::GetFontFaceInfo(font.font, &info));
        EXPECT_EQ(info.cellHeight, h);
        // IPA faces: hhea ascender 1802, descender -246.
        EXPECT_EQ(info.baseline, (h * 1802 + 1024) / 2048);

        // A negative height asks for the em, the same as the cell here.
        FontHandle em(MakeFont(-h));
        EXPECT_EQ(Measure(em.font, kHiraganaA).cx, h);
        EXPECT_EQ(Measure(em.font, kHiraganaA).cy, h);

        // A width makes a half-width character advance that much.
        FontHandle narrow(MakeFont(h, kGothic, 3));
        EXPECT_EQ(Measure(narrow.font, "AA").cx, 6);
        EXPECT_EQ(Measure(narrow.font, kHiraganaA).cx, 6);
        EXPECT_EQ(Measure(narrow.font, kHiraganaA).cy, h);
    }
}

TEST(Font, ProportionalFacesVaryTheirAdvances)
{
    for (const char* face : {kGothic, kMincho, kPGothic, kPMincho}) {
        FontHandle font(MakeFont(24, face));
        const bool proportional = face == kPGothic || face == kPMincho;
        const int32_t i = Measure(font.font, "i").cx, w = Measure(font.font, "W").cx;
        EXPECT_EQ(proportional, i < w) << face;
        if (!proportional) {
            EXPECT_EQ(i, 12);
        }
    }
}

TEST(Font, DrawsEachFormatInTheExactTextColour)
{
    FontHandle font(MakeFont(24));
    // COLORREF 0x0040A0E0: red E0, green A0, blue 40.
    const uint32_t colour = 0x0040A0E0;
    const struct {
        int32_t bpp;
        uint32_t text;
        uint32_t back;
    } formats[] = {
        {15, (0xE0 >> 3) << 10 | (0xA0 >> 3) << 5 | (0x40 >> 3), 0x1234},
        {16, (0xE0 >> 3) << 11 | (0xA0 >> 2) << 5 | (0x40 >> 3), 0x1234},
        {24, 0xE0A040, 0x123456},
        {32, 0xE0A040, 0xFF123456},
    };
    for (const auto& f : formats) {
        SCOPED_TRACE(f.bpp);
        Canvas canvas(40, 30, f.bpp, f.back);
        ASSERT_TRUE(Draw(canvas, font.font, 2, 3, kHiraganaA, colour));
        const int ink = canvas.Count(f.text, 0, 0, 40, 30, true);
        EXPECT_GT(ink, 20);
        // Binary coverage: every pixel is the text colour or untouched.
        EXPECT_EQ(ink + canvas.Count(f.back, 0, 0, 40, 30, true), 40 * 30);
        // Nothing outside the cell (2, 3) to (26, 27).
        EXPECT_EQ(canvas.Count(f.back, 0, 0, 40, 3), 0);
        EXPECT_EQ(canvas.Count(f.back, 0, 27, 40, 30), 0);
        EXPECT_EQ(canvas.Count(f.back, 0, 0, 2, 30), 0);
        EXPECT_EQ(canvas.Count(f.back, 26, 0, 40, 30), 0);
    }
}

TEST(Font, OpaqueFillsTheCellBoxAndNothingOutside)
{
    FontHandle font(MakeFont(22));
    Canvas canvas(60, 40, 32, 0x00777777);
    ASSERT_TRUE(Draw(canvas, font.font, 5, 7, std::string("A") + kHiraganaA, 0x000000FF, OPAQUE, 0x00FF0000));
    // The box is (5, 7) to (5 + 33, 7 + 22): each pixel text (red) or back (blue).
    const int text = canvas.Count(0xFF0000, 5, 7, 38, 29, true);
    const int back = canvas.Count(0x0000FF, 5, 7, 38, 29, true);
    EXPECT_GT(text, 20);
    EXPECT_GT(back, text);
    EXPECT_EQ(text + back, 33 * 22);
    EXPECT_EQ(canvas.Count(0x777777, 0, 0, 60, 40, true), 60 * 40 - 33 * 22);
}

TEST(Font, GreyQualityBlendsWithThePixel)
{
    FontHandle font(MakeFont(24, kGothic, 0, ANTIALIASED_QUALITY));
    Canvas canvas(40, 30, 24, 0x000000);
    ASSERT_TRUE(Draw(canvas, font.font, 0, 0, kHiraganaA, 0x00FFFFFF));
    int grey = 0, full = 0;
    for (uint32_t v : canvas.Pixels()) {
        const uint32_t r = v >> 16, g = (v >> 8) & 0xFF, b = v & 0xFF;
        EXPECT_TRUE(r == g && g == b) << std::hex << v; // white over black stays grey
        grey += r > 0 && r < 255;
        full += r == 255;
    }
    EXPECT_GT(grey, 10);
    EXPECT_GT(full, 10);
}

// A 16-bit pixel blends as its fields widened to 8 bits with their top bits,
// so that grey text over white gives, packed, what it gives over 24-bit
// white (255 - coverage in each byte).
TEST(Font, GreyQualityBlendsSixteenBitPixelsFromTheirFullValue)
{
    FontHandle font(MakeFont(24, kGothic, 0, ANTIALIASED_QUALITY));
    Canvas wide(40, 30, 24, 0xFFFFFF);
    ASSERT_TRUE(Draw(wide, font.font, 0, 0, kHiraganaA, 0x00000000));
    const struct {
        int32_t bpp;
        uint32_t white;
        int redShift, greenBits;
    } formats[] = {{15, 0x7FFF, 10, 5}, {16, 0xFFFF, 11, 6}};
    for (const auto& f : formats) {
        SCOPED_TRACE(f.bpp);
        Canvas canvas(40, 30, f.bpp, f.white);
        ASSERT_TRUE(Draw(canvas, font.font, 0, 0, kHiraganaA, 0x00000000));
        const std::vector<uint32_t> reference = wide.Pixels(), drawn = canvas.Pixels();
        int grey = 0, wrong = 0;
        for (size_t i = 0; i < drawn.size(); ++i) {
            const uint32_t r = reference[i] >> 16, g = (reference[i] >> 8) & 0xFF, b = reference[i] & 0xFF;
            grey += r > 0 && r < 255;
            const uint32_t packed = (r >> 3) << f.redShift | (g >> (8 - f.greenBits)) << 5 | b >> 3;
            wrong += drawn[i] != packed;
        }
        EXPECT_GT(grey, 10);
        EXPECT_EQ(wrong, 0);
    }
}

TEST(Font, CodePage932CharactersAndUndefinedOnes)
{
    const int32_t h = 24;
    FontHandle font(MakeFont(h));
    const std::string missingPair = "\x85\x40"; // not in code page 932
    const std::string missingSingle = "\x80";   // likewise
    auto render = [&](const std::string& text, int32_t x) {
        Canvas canvas(120, h, 32);
        Draw(canvas, font.font, x, 0, text, 0xFFFFFF);
        return canvas.Pixels();
    };
    const auto missingFull = render(missingPair, 0);

    // NEC row 13, a JIS row-1 symbol, half-width katakana and an IBM
    // extension draw real glyphs, unlike the missing glyph.
    const struct {
        const char* name;
        std::string text;
        int32_t cx;
    } defined[] = {
        {"circled one 0x8740", "\x87\x40", h},
        {"fullwidth reverse solidus 0x815F", "\x81\x5f", h},
        {"half-width katakana A 0xB1", "\xb1", h / 2},
        {"IBM small roman one 0xFA40", "\xfa\x40", h},
    };
    for (const auto& c : defined) {
        EXPECT_EQ(Measure(font.font, c.text).cx, c.cx) << c.name;
        const auto pixels = render(c.text, 0);
        EXPECT_NE(pixels, missingFull) << c.name;
        EXPECT_NE(pixels, render("", 0)) << c.name;
    }

    // The missing glyph: an em for a pair, half an em for one byte, and the
    // characters after it keep their places.
    EXPECT_NE(missingFull, render("", 0));
    EXPECT_EQ(Measure(font.font, missingPair).cx, h);
    EXPECT_EQ(Measure(font.font, missingSingle).cx, h / 2);
    EXPECT_EQ(Measure(font.font, missingPair + "A" + missingSingle + "A").cx, h + 3 * (h / 2));
    auto withMissing = render(missingPair + "A", 0);
    auto alone = render("A", h);
    auto both = render(missingPair, 0);
    for (size_t i = 0; i < both.size(); ++i)
        both[i] |= alone[i];
    EXPECT_EQ(withMissing, both);
    // A lead byte at the end stands alone.
    EXPECT_EQ(Measure(font.font, std::string("A") + "\x82").cx, h);
}

TEST(Font, ClipsToTheBitmap)
{
    FontHandle font(MakeFont(24));
    // 5 pixels of 24 bits leave one padding byte per row: a canary.
    for (int32_t bpp : {15, 16, 24, 32}) {
        SCOPED_TRACE(bpp);
        Canvas canvas(5, 6, bpp, 0);
        const int32_t used = 5 * canvas.Bytes();
        for (int32_t y = 0; y < 6; ++y)
            std::memset(canvas.Row(y) + used, 0xA5, canvas.Pitch() - used);
        const std::string text = std::string(kHiraganaA) + kHiraganaA;
        for (const auto& [x, y] : std::vector<std::pair<int32_t, int32_t>>{
                 {-10, -10}, {-30, 0}, {3, 2}, {0, -20}, {INT32_MAX - 8, 0}, {INT32_MIN + 1, INT32_MIN + 1}}) {
            EXPECT_TRUE(Draw(canvas, font.font, x, y, text, 0xFFFFFF, OPAQUE, 0x00808080));
        }
        for (int32_t y = 0; y < 6; ++y)
            for (int32_t i = used; i < canvas.Pitch(); ++i)
                EXPECT_EQ(canvas.Row(y)[i], 0xA5) << "row " << y;
        EXPECT_GT(canvas.Differing(0), 0);

        // Rows of 32 bits have no padding to hold a canary: there a write
        // past a side edge would land in the next or the previous row. The
        // opaque box (48 x 24) is cut at each edge and fills exactly the
        // part inside; text and back colour are both non-zero.
        const struct {
            int32_t x, y;
            int32_t left, top, right, bottom;
        } cuts[] = {
            {30, 3, 30, 3, 40, 27},   // right edge
            {-38, 3, 0, 3, 10, 27},   // left edge
            {8, -10, 8, 0, 40, 14},   // top edge
            {-20, 20, 0, 20, 28, 30}, // bottom and left edges
        };
        for (const auto& c : cuts) {
            SCOPED_TRACE(testing::Message() << "at " << c.x << ", " << c.y);
            Canvas cut(40, 30, bpp, 0);
            EXPECT_TRUE(Draw(cut, font.font, c.x, c.y, text, 0xFFFFFF, OPAQUE, 0x00808080));
            EXPECT_EQ(cut.Count(0, c.left, c.top, c.right, c.bottom, true), 0);
            EXPECT_EQ(cut.Differing(0), (c.right - c.left) * (c.bottom - c.top));
        }
    }
}

TEST(Font, SyntheticStylesAndLines)
{
    const int32_t h = 24;
    auto ink = [&](HFONT font, const std::string& text, std::vector<uint32_t>* pixels = nullptr) {
        Canvas canvas(80, h, 32);
        Draw(canvas, font, 0, 0, text, 0xFFFFFF);
        if (pixels)
            *pixels = canvas.Pixels();
        return canvas.Differing(0);
    };
    FontHandle plain(MakeFont(h));
    FontHandle bold(MakeFont(h, kGothic, 0, 3, FW_BOLD));
    FontHandle semi(MakeFont(h, kGothic, 0, 3, 599));
    FontHandle italic(MakeFont(h, kGothic, 0, 3, 0, 1));
    FontHandle turned(MakeFont(h, kGothic, 0, 3, 0, 0, 0, 0, 900));
    std::vector<uint32_t> a, b;
    EXPECT_GT(ink(bold.font, "I"), ink(plain.font, "I"));
    ink(plain.font, "I", &a);
    ink(semi.font, "I", &b);
    EXPECT_EQ(a, b);
    ink(italic.font, "I", &b);
    EXPECT_NE(a, b);
    // The escapement is not used.
    ink(turned.font, "I", &b);
    EXPECT_EQ(a, b);

    // Underline and strike-out run across the whole advance, at the face's
    // positions: one full row at least, below and above the baseline.
    FontHandle under(MakeFont(h, kGothic, 0, 3, 0, 0, 1));
    FontHandle strike(MakeFont(h, kGothic, 0, 3, 0, 0, 0, 1));
    platform::FontFaceInfo info{};
    ASSERT_TRUE(platform::GetFontFaceInfo(plain.font, &info));
    for (HFONT font : {under.font, strike.font}) {
        Canvas canvas(80, h, 32);
        Draw(canvas, font, 0, 0, "  ", 0xFFFFFF);
        std::vector<int32_t> full;
        for (int32_t y = 0; y < h; ++y) {
            if (canvas.Count(0xFFFFFF, 0, y, h, y + 1, true) == h)
                full.push_back(y);
            EXPECT_EQ(canvas.Count(0, h, y, 80, y + 1), 0);
        }
        ASSERT_FALSE(full.empty());
        if (font == under.font)
            EXPECT_GE(full.front(), info.baseline);
        else
            EXPECT_LT(full.back(), info.baseline);
    }
}

TEST(Font, DeviceContextState)
{
    Canvas canvas(4, 4, 32);
    HDC dc = canvas.DC();
    EXPECT_EQ(platform::SetTextColor(dc, 0x123456), 0u);
    EXPECT_EQ(platform::SetTextColor(dc, 0), 0x123456u);
    EXPECT_EQ(platform::SetBkColor(dc, 0x010203), 0xFFFFFFu);
    EXPECT_EQ(platform::SetBkColor(dc, 0), 0x010203u);
    EXPECT_EQ(platform::SetBkMode(dc, TRANSPARENT), OPAQUE);
    EXPECT_EQ(platform::SetBkMode(dc, 7), 0);
    EXPECT_EQ(platform::SetBkMode(dc, OPAQUE), TRANSPARENT);
    EXPECT_EQ(platform::SetTextColor(nullptr, 1), 0u);
    EXPECT_EQ(platform::SelectObject(nullptr, static_cast<HFONT>(nullptr)), nullptr);

    // Without a font nothing is measured or drawn.
    platform::TextExtent e{};
    EXPECT_FALSE(platform::GetTextExtentPoint32(dc, "A", 1, &e));
    EXPECT_EQ(e.cx, 0);
    EXPECT_FALSE(platform::TextOut(dc, 0, 0, "A", 1));

    HFONT font = MakeFont(12);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(platform::SelectObject(dc, font), nullptr);
    EXPECT_FALSE(platform::TextOut(dc, 0, 0, "A", -1));
    // A selected font is not deleted; deleting the context lets it go.
    EXPECT_FALSE(platform::DeleteObject(font));
    HDC other = platform::CreateCompatibleDC(nullptr);
    platform::SelectObject(other, font);
    EXPECT_EQ(platform::SelectObject(dc, static_cast<HFONT>(nullptr)), font);
    EXPECT_FALSE(platform::DeleteObject(font));
    platform::DeleteDC(other);
    EXPECT_TRUE(platform::DeleteObject(font));
    EXPECT_FALSE(platform::DeleteObject(static_cast<HFONT>(nullptr)));

    // The screen's context measures but has nothing to draw into, as has a
    // memory context without a bitmap.
    FontHandle f(MakeFont(12));
    HDC screen = platform::GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    platform::SelectObject(screen, f.font);
    EXPECT_TRUE(platform::GetTextExtentPoint32(screen, "AB", 2, &e));
    EXPECT_EQ(e.cx, 12);
    EXPECT_FALSE(platform::TextOut(screen, 0, 0, "AB", 2));
    platform::SelectObject(screen, static_cast<HFONT>(nullptr));
    EXPECT_TRUE(platform::ReleaseDC(nullptr, screen));
    HDC bare = platform::CreateCompatibleDC(nullptr);
    platform::SelectObject(bare, f.font);
    EXPECT_FALSE(platform::TextOut(bare, 0, 0, "AB", 2));
    platform::SelectObject(bare, static_cast<HFONT>(nullptr));
    platform::DeleteDC(bare);

    // Sizes beyond the bound fail.
    EXPECT_EQ(MakeFont(5000), nullptr);
    EXPECT_EQ(MakeFont(10, kGothic, -3000), nullptr);
}

TEST(Font, GlyphCacheHitsAndStaysWithinItsLimit)
{
    FontHandle font(MakeFont(31));
    Canvas canvas(200, 40, 32);
    const std::string text = "\x8a\xbf\x8e\x9a\x82\xa9\x82\xc8"; // 漢字かな
    Draw(canvas, font.font, 0, 0, text, 0xFFFFFF);
    const platform::GlyphCacheStats before = platform::GetGlyphCacheStats();
    Draw(canvas, font.font, 0, 0, text, 0xFFFFFF);
    const platform::GlyphCacheStats after = platform::GetGlyphCacheStats();
    EXPECT_EQ(after.misses, before.misses);
    EXPECT_EQ(after.hits, before.hits + 4);

    // A small limit drops the least recently used glyphs.
    const size_t limit = platform::SetGlyphCacheLimit(4096);
    EXPECT_LE(platform::GetGlyphCacheStats().bytes, 4096u);
    std::string many;
    for (uint8_t trail = 0x9F; trail < 0xF1; ++trail)
        many += std::string("\x82") + static_cast<char>(trail); // the hiragana
    Draw(canvas, font.font, 0, 0, many, 0xFFFFFF);
    EXPECT_LE(platform::GetGlyphCacheStats().bytes, 4096u);
    const uint64_t misses = platform::GetGlyphCacheStats().misses;
    Draw(canvas, font.font, 0, 0, "\x82\xf0", 0xFFFFFF); // the last one drawn is still there
    EXPECT_EQ(platform::GetGlyphCacheStats().misses, misses);
    Draw(canvas, font.font, 0, 0, "\x82\x9f", 0xFFFFFF); // the first is gone
    EXPECT_EQ(platform::GetGlyphCacheStats().misses, misses + 1);
    platform::SetGlyphCacheLimit(limit);
}

// Fonts made and drawn on several threads at once share the faces and the
// glyph cache behind one lock: each thread's pictures are those of one thread.
TEST(Font, ThreadsDrawAtOnce)
{
    const int32_t sizes[] = {10, 22, 24, 37};
    const std::string text = "\x8a\xbf\x8e\x9a\x82\xa9\x82\xc8"
                             "Ag"; // 漢字かなAg
    auto render = [&](int32_t h) {
        FontHandle font(MakeFont(h, h == 22 ? kMincho : kGothic));
        Canvas canvas(200, 40, 32);
        Draw(canvas, font.font, 1, 1, text, 0xFFFFFF, OPAQUE, 0x203040);
        return canvas.Pixels();
    };
    std::vector<std::vector<uint32_t>> expected;
    for (int32_t h : sizes)
        expected.push_back(render(h));
    std::vector<int> mismatches(std::size(sizes), 0);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < std::size(sizes); ++i) {
        threads.emplace_back([&, i] {
            for (int n = 0; n < 25; ++n)
                mismatches[i] += render(sizes[i]) != expected[i];
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(mismatches, std::vector<int>(std::size(sizes), 0));
}

// Run by CTest with a fontconfig that knows no fonts (VELKARO_NO_FONTS set).
TEST(FontWithoutFaces, CreateFontFailsAndNothingIsMeasuredOrDrawn)
{
    if (!FontsMissing())
        GTEST_SKIP() << "fonts are installed";
    EXPECT_EQ(MakeFont(24), nullptr);
    EXPECT_EQ(MakeFont(24, "No Such Face"), nullptr);
    EXPECT_EQ(Measure(nullptr, "A").cx, 0);
    Canvas canvas(8, 8, 32);
    EXPECT_FALSE(Draw(canvas, nullptr, 0, 0, "A", 0xFFFFFF, OPAQUE));
    EXPECT_EQ(canvas.Differing(0), 0);
}
