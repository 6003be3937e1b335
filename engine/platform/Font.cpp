/*
 * Measures and draws code page 932 text with the font and colours held by a device context.
 * CreateFont ties a shared scale to style flags, and SelectObject puts the font into a context.
 * GetTextExtentPoint32 and TextOut both run Layout, which turns bytes into code points, glyphs and
 * advances, so the measured width is the drawn one. TextOut then writes the cell, the glyphs and
 * the lines in the bitmap's own pixel format. Context state is guarded by windowing::g_Lock and
 * font data by fonts::Lock(); a call that needs both takes the window lock first.
 */
#include "engine/platform/Font.h"

#include "engine/pixel/PixelTraits.h"
#include "engine/platform/FontInternal.h"
#include "engine/platform/GdiInternal.h"
#include "engine/platform/TextEncoding.h"
#include "engine/platform/WindowInternal.h"

#include <algorithm>
#include <climits>
#include <new>
#include <utility>
#include <vector>

namespace platform {

namespace {

// 0xA1 to 0xDF, the half-width katakana, are single bytes and so lie outside both ranges.
bool IsLeadByte(uint8_t b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Code page 932 characters to Unicode code points, through the engine's text
// conversion (iconv's "CP932", with the NEC and IBM rows), tabled once.
// 0 stands for a character the code page does not define.
class Cp932Decoder {
public:
    // The language runs the initialiser once even when threads arrive together. The first call
    // pays for decoding all the tables; later calls only read them.
    static const Cp932Decoder& Get()
    {
        // Lives until the process ends, as the fonts do.
        static const Cp932Decoder* decoder = new Cp932Decoder;
        return *decoder;
    }

    // Gives 0 for a lead byte, which has no meaning without its trail byte.
    uint32_t Single(uint8_t b) const { return m_Single[b]; }
    // For a lead byte only.
    uint32_t Pair(uint8_t lead, uint8_t trail) const { return m_Pairs[LeadIndex(lead) * 256 + trail]; }

private:
    // 31 lead bytes from 0x81 to 0x9F and 29 from 0xE0 to 0xFC.
    static constexpr int kLeads = 60;

    Cp932Decoder() : m_Pairs(kLeads * 256, 0)
    {
        std::vector<std::string> singles;
        // Lead bytes are skipped, so a position in the batch is not the byte value; this list maps
        // one back to the other.
        std::vector<uint8_t> singleBytes;
        for (int b = 0; b < 256; ++b) {
            m_Single[b] = 0;
            if (!IsLeadByte(static_cast<uint8_t>(b))) {
                singles.emplace_back(1, static_cast<char>(b));
                singleBytes.push_back(static_cast<uint8_t>(b));
            }
        }
        const std::vector<uint32_t> singleCodes = Decode(singles);
        for (size_t i = 0; i < singleBytes.size(); ++i)
            m_Single[singleBytes[i]] = singleCodes[i];
        for (int lead = 0; lead < 256; ++lead) {
            if (!IsLeadByte(static_cast<uint8_t>(lead)))
                continue;
            std::vector<std::string> pairs;
            for (int trail = 0; trail < 256; ++trail)
                pairs.push_back(std::string{static_cast<char>(lead), static_cast<char>(trail)});
            const std::vector<uint32_t> codes = Decode(pairs);
            std::copy(codes.begin(), codes.end(), m_Pairs.begin() + LeadIndex(static_cast<uint8_t>(lead)) * 256);
        }
    }

    // Closes the gap between the two ranges: 0x9F gives 30, 0xE0 gives 31 and 0xFC gives 59. Other
    // bytes would index outside the table or into another lead's row.
    static int LeadIndex(uint8_t lead) { return lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 31; }

    // The code point of a UTF-8 text that holds exactly one, else 0.
    static uint32_t OneCodePoint(const std::string& utf8)
    {
        if (utf8.empty())
            return 0;
        const auto* p = reinterpret_cast<const uint8_t*>(utf8.data());
        size_t length;
        uint32_t code;
        if (p[0] < 0x80) {
            length = 1;
            code = p[0];
        } else if ((p[0] & 0xE0) == 0xC0) {
            length = 2;
            code = p[0] & 0x1F;
        } else if ((p[0] & 0xF0) == 0xE0) {
            length = 3;
            code = p[0] & 0x0F;
        } else if ((p[0] & 0xF8) == 0xF0) {
            length = 4;
            code = p[0] & 0x07;
        } else {
            return 0;
        }
        // A length other than the one the first byte announces means a cut sequence or several
        // characters, and a table slot holds just one code point.
        if (utf8.size() != length)
            return 0;
        // Each further byte adds six bits: E3 81 82 gives 3, then 3 << 6 | 1, then 0x3042.
        for (size_t i = 1; i < length; ++i)
            code = code << 6 | (p[i] & 0x3F);
        return code;
    }

    // Converts the characters in one call, each followed by a line feed
    // (kept as it is), so that the output splits into one result per
    // character: the conversion gives one code point for a defined character
    // and one '?' for an undefined one, a pair with any trail (0x0A among
    // them) taken whole. When the output does not split so, each character
    // is converted alone.
    static std::vector<uint32_t> Decode(const std::vector<std::string>& characters)
    {
        std::vector<uint32_t> codes(characters.size(), 0);
        std::string joined;
        // A line feed as a character would add a split of its own, so a space holds its place here
        // and the loop below sets its code directly.
        for (const std::string& c : characters)
            joined += (c == "\n" ? std::string(" ") : c) + '\n';
        const std::string out = Cp932ToUtf8(joined);
        std::vector<std::string> parts;
        size_t start = 0;
        for (size_t i = 0; i < out.size(); ++i) {
            if (out[i] == '\n') {
                parts.push_back(out.substr(start, i - start));
                start = i + 1;
            }
        }
        // The second test makes sure that nothing follows the last line feed. If either fails, a
        // part could belong to the wrong character.
        const bool aligned = parts.size() == characters.size() && start == out.size();
        for (size_t i = 0; i < characters.size(); ++i) {
            const std::string& c = characters[i];
            if (c == "\n") {
                codes[i] = '\n';
                continue;
            }
            const std::string utf8 = aligned ? parts[i] : Cp932ToUtf8(c);
            const uint32_t code = OneCodePoint(utf8);
            // A '?' counts as a result only when the input was '?'; from any other character it
            // marks an undefined one.
            codes[i] = code == '?' && c != "?" ? 0 : code;
        }
        return codes;
    }

    uint32_t m_Single[256];
    std::vector<uint32_t> m_Pairs;
};

// One character laid out: its glyph (null for none) and its advance.
struct Placed {
    std::shared_ptr<const fonts::GlyphImage> image;
    // Kept apart from the image, since a missing glyph advances by the font's metrics and a glyph
    // that failed to render has no image.
    int32_t advance;
};

// Lays the characters out with the font: the sum of the advances, and each
// character's glyph in `placed` when given. Called with the fonts' lock held.
int64_t Layout(const Cp932Decoder& decoder, Font& font, const char* text, int32_t length, std::vector<Placed>* placed)
{
    int64_t cx = 0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text);
    for (int32_t i = 0; i < length;) {
        const uint8_t b = bytes[i];
        uint32_t code;
        bool pair = false;
        // A lead byte at the end of the text goes to Single, which gives 0, so it shows as a
        // missing glyph of half width.
        if (IsLeadByte(b) && i + 1 < length) {
            code = decoder.Pair(b, bytes[i + 1]);
            pair = true;
            i += 2;
        } else {
            code = decoder.Single(b);
            i += 1;
        }
        // Glyph 0 is the face's missing glyph. An undefined character goes there without asking
        // the face.
        const uint32_t glyph = code ? fonts::GlyphIndex(*font.scale, code) : 0;
        std::shared_ptr<const fonts::GlyphImage> image = fonts::GetGlyph(*font.scale, glyph, font.binary, font.style);
        int32_t advance;
        // The missing glyph's own advance is not used: the byte count decides, so with an em of 16
        // pixels a single byte takes 8 and a pair 16.
        if (glyph == 0)
            advance = pair ? font.metrics.fullAdvance : font.metrics.halfAdvance;
        else
            advance = image ? image->advance : 0;
        cx += advance;
        if (placed)
            placed->push_back(Placed{std::move(image), advance});
    }
    return cx;
}

// A COLORREF (0x00BBGGRR) as a pixel value (blue in the low byte).
uint32_t FromColorRef(uint32_t c)
{
    // Swaps the outer bytes: 0x00112233, with blue 0x11 and red 0x33, becomes 0x00332211.
    return (c >> 16 & 0xFF) | (c & 0xFF00) | (c & 0xFF) << 16;
}

// The part of [x0, x1) x [y0, y1) inside the bitmap, or false when empty.
bool ClipToBitmap(const Bitmap& bitmap, int64_t& x0, int64_t& y0, int64_t& x1, int64_t& y1)
{
    // The corners are 64-bit, so that a position near the 32-bit limit plus a width does not wrap
    // before it is clipped.
    x0 = std::max<int64_t>(x0, 0);
    y0 = std::max<int64_t>(y0, 0);
    x1 = std::min<int64_t>(x1, bitmap.width);
    y1 = std::min<int64_t>(y1, bitmap.height);
    return x0 < x1 && y0 < y1;
}

template <class T>
void FillBox(Bitmap& bitmap, int64_t x0, int64_t y0, int64_t x1, int64_t y1, typename T::Storage packed)
{
    // Also ends the call for a box without width, as the cell of an empty text is.
    if (!ClipToBitmap(bitmap, x0, y0, x1, y1))
        return;
    for (int64_t y = y0; y < y1; ++y) {
        uint8_t* p = bitmap.bits + y * bitmap.pitch + x0 * T::kBytes;
        for (int64_t x = x0; x < x1; ++x, p += T::kBytes)
            T::Store(p, packed);
    }
}

// Binary coverage stores the packed colour; grey coverage blends the colour
// (a pixel value) into the pixel, read through T::Expand, by coverage / 255.
template <class T, bool kBinary>
void DrawGlyph(
    Bitmap& bitmap, int64_t gx, int64_t gy, const fonts::GlyphImage& glyph, uint32_t colour, typename T::Storage packed)
{
    int64_t x0 = gx, y0 = gy, x1 = gx + glyph.width, y1 = gy + glyph.rows;
    if (!ClipToBitmap(bitmap, x0, y0, x1, y1))
        return;
    for (int64_t y = y0; y < y1; ++y) {
        // Starts at the first visible pixel: a glyph at gx = -3 is clipped to x0 = 0 and skips
        // three coverage columns. Coverage rows are glyph.width bytes apart, without padding.
        const uint8_t* coverage = glyph.coverage.data() + (y - gy) * glyph.width + (x0 - gx);
        uint8_t* p = bitmap.bits + y * bitmap.pitch + x0 * T::kBytes;
        for (int64_t x = x0; x < x1; ++x, p += T::kBytes, ++coverage) {
            const uint32_t a = *coverage;
            if (a == 0)
                continue;
            // Full coverage replaces the pixel, so the old value need not be read and the text
            // colour is stored as packed.
            if (kBinary || a == 255) {
                T::Store(p, packed);
                continue;
            }
            const uint32_t d = T::Expand(T::Load(p));
            const auto mix = [a, colour, d](int shift) {
                const int32_t s = static_cast<int32_t>(colour >> shift & 0xFF);
                const int32_t t = static_cast<int32_t>(d >> shift & 0xFF);
                // Rounds to the nearest value. The sum equals t * (255 - a) + s * a and so is not
                // negative: t = 100, s = 200, a = 128 gives (25500 + 12800 + 127) / 255 = 150.
                return static_cast<uint32_t>((t * 255 + (s - t) * int32_t(a) + 127) / 255);
            };
            T::Store(p, T::FromBgr(mix(0), mix(8), mix(16)));
        }
    }
}

} // namespace

HFONT CreateFont(int32_t height, int32_t width, int32_t, int32_t, int32_t weight, uint32_t italic, uint32_t underline,
    uint32_t strikeOut, uint32_t, uint32_t, uint32_t, uint32_t quality, uint32_t, const char* faceName)
{
    Font* font = new (std::nothrow) Font;
    if (!font)
        return nullptr;
    {
        // OpenScale works on the shared face and scale tables. A null face name becomes the empty
        // one, for which fontconfig picks a face that covers Japanese.
        std::lock_guard<std::mutex> lock(fonts::Lock());
        font->scale = fonts::OpenScale(faceName ? faceName : "", height, width, font->metrics);
    }
    if (!font->scale) {
        delete font;
        return nullptr;
    }
    font->binary = quality <= NONANTIALIASED_QUALITY;
    // The style bits go into the glyph cache key, so fonts of one scale but different styles do
    // not share glyphs.
    font->style = static_cast<uint8_t>((weight >= 600 ? fonts::kBold : 0) | (italic ? fonts::kItalic : 0));
    font->underline = underline != 0;
    font->strikeOut = strikeOut != 0;
    return font;
}

bool DeleteObject(HFONT font)
{
    // selections counts the contexts holding this font; deleting it earlier would leave them a
    // dangling pointer.
    if (!font || font->selections > 0)
        return false;
    delete font;
    return true;
}

HFONT SelectObject(HDC dc, HFONT font)
{
    std::lock_guard<std::recursive_mutex> lock(windowing::g_Lock);
    DeviceContext* context = FindDeviceContext(dc);
    if (!context)
        return nullptr;
    Font* previous = context->font;
    // The old font is counted down before the new one is counted up, so selecting the same font
    // again leaves its count as it was. A null font only detaches the old one.
    if (previous)
        --previous->selections;
    if (font)
        ++font->selections;
    context->font = font;
    return previous;
}

// The value is kept as a COLORREF; TextOut converts it when it draws.
uint32_t SetTextColor(HDC dc, uint32_t colour)
{
    std::lock_guard<std::recursive_mutex> lock(windowing::g_Lock);
    DeviceContext* context = FindDeviceContext(dc);
    return context ? std::exchange(context->textColour, colour) : 0;
}

uint32_t SetBkColor(HDC dc, uint32_t colour)
{
    std::lock_guard<std::recursive_mutex> lock(windowing::g_Lock);
    DeviceContext* context = FindDeviceContext(dc);
    return context ? std::exchange(context->backColour, colour) : 0;
}

int32_t SetBkMode(HDC dc, int32_t mode)
{
    std::lock_guard<std::recursive_mutex> lock(windowing::g_Lock);
    DeviceContext* context = FindDeviceContext(dc);
    // 0 can report failure because it is neither of the two modes.
    if (!context || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    return std::exchange(context->backMode, mode);
}

bool GetTextExtentPoint32(HDC dc, const char* text, int32_t length, TextExtent* extent)
{
    // Cleared before the checks, so that each failing path leaves 0 x 0.
    if (extent)
        *extent = TextExtent{0, 0};
    std::lock_guard<std::recursive_mutex> contextLock(windowing::g_Lock);
    const DeviceContext* context = FindDeviceContext(dc);
    if (!context || !context->font || !extent || length < 0 || (length > 0 && !text))
        return false;
    Font& font = *context->font;
    // Fetched before the fonts' lock is taken, so that a first call does not build the tables
    // under it.
    const Cp932Decoder& decoder = Cp932Decoder::Get();
    // Summed in 64 bits and cut to INT32_MAX when stored, as the advances of a very long text can
    // pass 32 bits.
    int64_t cx;
    {
        std::lock_guard<std::mutex> lock(fonts::Lock());
        cx = Layout(decoder, font, text, length, nullptr);
    }
    *extent = TextExtent{static_cast<int32_t>(std::min<int64_t>(cx, INT32_MAX)), font.metrics.cellHeight};
    return true;
}

// The window layer's lock is held throughout (contexts and bitmaps are
// guarded by it), then the fonts' lock while the line is laid out.
bool TextOut(HDC dc, int32_t x, int32_t y, const char* text, int32_t length)
{
    std::lock_guard<std::recursive_mutex> contextLock(windowing::g_Lock);
    const DeviceContext* context = FindDeviceContext(dc);
    // A null text is accepted with length 0, since no byte of it is read.
    if (!context || !context->font || !context->selected || length < 0 || (length > 0 && !text))
        return false;
    Bitmap& bitmap = *context->selected;
    Font& font = *context->font;
    const Cp932Decoder& decoder = Cp932Decoder::Get();
    std::vector<Placed> placed;
    // A character takes at least one byte, so the byte length is enough room and the vector does
    // not grow under the fonts' lock.
    placed.reserve(static_cast<size_t>(length));
    int64_t cx;
    {
        std::lock_guard<std::mutex> lock(fonts::Lock());
        cx = Layout(decoder, font, text, length, &placed);
    }
    const fonts::Metrics& m = font.metrics;
    const uint32_t colour = FromColorRef(context->textColour);
    const uint32_t back = FromColorRef(context->backColour);
    const bool opaque = context->backMode == OPAQUE;
    // A 32-bit pixel written gets its fourth byte 0 (the colours have none).
    return pixel::WithPixelTraits(PixelDepth(bitmap), [&]<class T>() {
        // The colour is packed once per call, since it is the same for the glyphs and both lines.
        const typename T::Storage packed = T::Pack(colour);
        // The background goes first, as it would cover the glyphs. It spans the summed advances,
        // so ink that reaches past the cell lies outside the filled box.
        if (opaque)
            FillBox<T>(bitmap, x, y, int64_t(x) + cx, int64_t(y) + m.cellHeight, T::Pack(back));
        int64_t pen = x;
        for (const Placed& p : placed) {
            if (p.image) {
                const int64_t gx = pen + p.image->left;
                // The image's top counts upwards from the baseline, so it is subtracted: y = 10,
                // baseline 14 and top 12 put the first row at 12.
                const int64_t gy = int64_t(y) + m.baseline - p.image->top;
                if (font.binary)
                    DrawGlyph<T, true>(bitmap, gx, gy, *p.image, colour, packed);
                else
                    DrawGlyph<T, false>(bitmap, gx, gy, *p.image, colour, packed);
            }
            // Moves on without an image too, which keeps the pen in step with the sum Layout
            // returned.
            pen += p.advance;
        }
        // The line runs over the whole advance width, spaces included, and is drawn after the
        // glyphs.
        if (font.underline) {
            const int64_t top = int64_t(y) + m.underlineTop;
            FillBox<T>(bitmap, x, top, int64_t(x) + cx, top + m.underlineHeight, packed);
        }
        if (font.strikeOut) {
            const int64_t top = int64_t(y) + m.strikeTop;
            FillBox<T>(bitmap, x, top, int64_t(x) + cx, top + m.strikeHeight, packed);
        }
    });
}

bool GetFontFaceInfo(HFONT font, FontFaceInfo* info)
{
    if (!font || !info)
        return false;
    std::lock_guard<std::mutex> lock(fonts::Lock());
    fonts::DescribeFace(*font->scale, info->file, info->index, info->family);
    info->cellHeight = font->metrics.cellHeight;
    info->baseline = font->metrics.baseline;
    return true;
}

GlyphCacheStats GetGlyphCacheStats()
{
    // One lock covers all the reads, so the numbers describe the same moment.
    std::lock_guard<std::mutex> lock(fonts::Lock());
    return GlyphCacheStats{fonts::CachedGlyphs(), fonts::CachedBytes(), fonts::CacheLimit(), fonts::CacheHits(),
        fonts::CacheMisses(), fonts::OpenFaces()};
}

size_t SetGlyphCacheLimit(size_t bytes)
{
    std::lock_guard<std::mutex> lock(fonts::Lock());
    return fonts::SetCacheLimit(bytes);
}

} // namespace platform
