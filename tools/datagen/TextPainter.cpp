/*
 * Rasterises a line of text through the platform font layer and blends it onto a Canvas. Render is
 * the core: it converts the text to code page 932, measures it, draws it into a temporary bitmap
 * and copies one colour channel out as a coverage mask. The Draw functions place such a mask, and
 * FitHeight uses the same measurement to choose a height beforehand. Each call makes and releases
 * its own font and device context, so nothing is cached between calls.
 */
#include "tools/datagen/TextPainter.h"

#include "engine/platform/Font.h"
#include "engine/platform/Gdi.h"
#include "engine/platform/TextEncoding.h"

#include <algorithm>
#include <cstring>

namespace {

const char kGothic[] = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e"; // ＭＳ ゴシック

// Antialiasing matters here: Render takes the grey levels at the glyph edges as partial coverage.
HFONT MakeFont(int32_t cellHeight)
{
    return platform::CreateFont(cellHeight, 0, 0, 0, 0, 0, 0, 0, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
        CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, 0, kGothic);
}

// A font selected into a memory device context, released with it.
class FontContext {
public:
    // Either handle may be null afterwards. Measure then reports an empty extent, which Render
    // takes as nothing to draw.
    explicit FontContext(int32_t cellHeight) : m_Font(MakeFont(cellHeight)), m_DC(platform::CreateCompatibleDC(nullptr))
    {
        if (m_Font && m_DC)
            platform::SelectObject(m_DC, m_Font);
    }
    ~FontContext()
    {
        if (m_DC) {
            // Font and bitmap are deselected before anything is deleted, since GDI objects must
            // not be deleted while a device context still holds them.
            platform::SelectObject(m_DC, static_cast<HFONT>(nullptr));
            platform::SelectObject(m_DC, static_cast<HBITMAP>(nullptr));
            platform::DeleteDC(m_DC);
        }
        if (m_Font)
            platform::DeleteObject(m_Font);
    }
    // The object owns both handles; a copy would release them a second time.
    FontContext(const FontContext&) = delete;
    FontContext& operator=(const FontContext&) = delete;

    bool Ok() const { return m_Font && m_DC; }
    HDC DC() const { return m_DC; }

    platform::TextExtent Measure(const std::string& text) const
    {
        platform::TextExtent extent{0, 0};
        if (!Ok() || !platform::GetTextExtentPoint32(m_DC, text.data(), static_cast<int32_t>(text.size()), &extent))
            return {0, 0};
        return extent;
    }

private:
    HFONT m_Font;
    HDC m_DC;
};

} // namespace

TextPainter::Mask TextPainter::Render(const std::string& utf8, int32_t cellHeight)
{
    Mask mask;
    const std::string text = platform::Utf8ToCp932(utf8);
    if (text.empty())
        return mask;
    FontContext context(cellHeight);
    const platform::TextExtent extent = context.Measure(text);
    if (extent.cx <= 0 || extent.cy <= 0)
        return mask;

    platform::BitmapInfo info{};
    info.size = 40;
    info.width = extent.cx;
    // A negative height asks for a top-down bitmap, so row 0 is the top line and the copy below
    // can walk memory forwards. At 32 bits per pixel a row is exactly width * 4 bytes, with no
    // padding.
    info.height = -extent.cy;
    info.planes = 1;
    info.bitCount = 32;
    info.compression = platform::kBiBitFields;
    info.masks[0] = 0xFF0000;
    info.masks[1] = 0x00FF00;
    info.masks[2] = 0x0000FF;
    void* bits = nullptr;
    HBITMAP bitmap = platform::CreateDIBSection(info, &bits);
    if (!bitmap)
        return mask;
    // White text on the black the bitmap starts with: the green channel is
    // the coverage.
    platform::SelectObject(context.DC(), bitmap);
    platform::SetTextColor(context.DC(), 0xFFFFFF);
    // Opaque mode would paint the background colour behind the glyphs, and that could be read as
    // coverage.
    platform::SetBkMode(context.DC(), TRANSPARENT);
    platform::TextOut(context.DC(), 0, 0, text.data(), static_cast<int32_t>(text.size()));
    // GDI may batch drawing calls, so they have to be finished before the pixels are read
    // directly.
    platform::GdiFlush();

    mask.width = extent.cx;
    mask.height = extent.cy;
    mask.coverage.resize(size_t(mask.width) * mask.height);
    const uint8_t* row = static_cast<const uint8_t*>(bits);
    // With the masks above, a pixel lies in memory as blue, green, red and an unused byte, so
    // offset 1 is green.
    for (int32_t y = 0; y < mask.height; ++y, row += size_t(mask.width) * 4)
        for (int32_t x = 0; x < mask.width; ++x)
            mask.coverage[size_t(y) * mask.width + x] = row[x * 4 + 1];
    // The bitmap is released only after the copy, because bits points into its memory, and only
    // once it is out of the device context.
    platform::SelectObject(context.DC(), static_cast<HBITMAP>(nullptr));
    platform::DeleteObject(bitmap);
    return mask;
}

// Tries each height in turn with a new font, so the cost grows with the distance from maxHeight. A
// failed measurement has width 0 and counts as fitting. The result 8 is returned unmeasured, also
// when maxHeight is 8 or less.
int32_t TextPainter::FitHeight(const std::string& utf8, int32_t maxWidth, int32_t maxHeight)
{
    const std::string text = platform::Utf8ToCp932(utf8);
    for (int32_t height = maxHeight; height > 8; --height) {
        FontContext context(height);
        if (context.Measure(text).cx <= maxWidth)
            return height;
    }
    return 8;
}

// Does no clipping of its own: every mask pixel goes to Canvas::Blend, even with coverage 0 or a
// negative position. An empty mask draws nothing.
void TextPainter::DrawMask(Canvas& canvas, const Mask& mask, int32_t x, int32_t y, uint32_t rgb, uint8_t alpha)
{
    for (int32_t my = 0; my < mask.height; ++my)
        for (int32_t mx = 0; mx < mask.width; ++mx)
            canvas.Blend(x + mx, y + my, rgb, mask.coverage[size_t(my) * mask.width + mx], alpha);
}

void TextPainter::Draw(
    Canvas& canvas, const std::string& utf8, int32_t cellHeight, int32_t x, int32_t y, uint32_t rgb, uint8_t alpha)
{
    DrawMask(canvas, Render(utf8, cellHeight), x, y, rgb, alpha);
}

void TextPainter::DrawCentred(
    Canvas& canvas, const std::string& utf8, int32_t cellHeight, int32_t cx, int32_t cy, uint32_t rgb, uint8_t alpha)
{
    const Mask mask = Render(utf8, cellHeight);
    // The halves round down: a mask 15 wide covers cx - 7 to cx + 7, one 14 wide cx - 7 to cx + 6.
    DrawMask(canvas, mask, cx - mask.width / 2, cy - mask.height / 2, rgb, alpha);
}
