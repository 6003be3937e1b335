/*
 * Measures and draws multi-line Shift-JIS text through short-lived GDI fonts. GetTextExtent and
 * DrawString follow the same path: create a font from the settings, select it, split the text into
 * lines, step down by a common line advance, then restore the context and delete the font. Sharing
 * SplitLines and LineAdvance keeps the measured size in agreement with what is drawn. The cached
 * font is separate from this path and is handled by RecreateFont and DeleteFont alone.
 */
#include "engine/graphics/CFont.h"

#include "engine/platform/Font.h"
#include "engine/platform/Window.h"
#include "engine/system/StringUtil.h"

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

namespace {

// The faces of SetFace, in Shift-JIS.
const char* const kFaceNames[] = {
    "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e",         // ＭＳ ゴシック
    "\x82\x6c\x82\x72\x20\x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e", // ＭＳ Ｐゴシック
    "\x82\x6c\x82\x72\x20\x96\xbe\x92\xa9",                         // ＭＳ 明朝
    "\x82\x6c\x82\x72\x20\x82\x6f\x96\xbe\x92\xa9",                 // ＭＳ Ｐ明朝
};

// A view into the caller's string: it is not null-terminated, so length must go along, and it is
// valid only while that string lives unchanged.
struct Line {
    const char* text;
    int32_t length;
};

// Scans bytes and cuts at each line break, leaving the break itself out. "AB\nC" gives "AB" and
// "C"; "AB\n" gives "AB" and an empty line, which still counts towards the height.
std::vector<Line> SplitLines(const std::string& text)
{
    std::vector<Line> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<uint8_t>(text[i]);
        if (IsShiftJisLeadByte(b)) {
            // Skips the trail byte. A lead byte at the very end moves i past the text, which just
            // ends the loop.
            ++i;
        } else if (b == '\n') {
            lines.push_back(Line{text.data() + start, static_cast<int32_t>(i - start)});
            start = i + 1;
        }
    }
    const size_t end = std::min(start, text.size());
    lines.push_back(Line{text.data() + end, static_cast<int32_t>(text.size() - end)});
    return lines;
}

// The height of " " plus the gap, with the context's font.
int32_t LineAdvance(HDC dc, int32_t gap)
{
    // Depends on the font being selected into dc beforehand; otherwise it measures whatever font
    // the context holds.
    platform::TextExtent space{0, 0};
    platform::GetTextExtentPoint32(dc, " ", 1, &space);
    return space.cy + gap;
}

} // namespace

CFont::CFont() : m_FaceName(kFaceNames[0])
{
}

CFont::CFont(const CFont& other)
{
    CopySettings(other);
}

CFont& CFont::operator=(const CFont& other)
{
    // Without this test, assigning a font to itself would delete its cached font.
    if (this != &other) {
        DeleteFont();
        CopySettings(other);
    }
    return *this;
}

CFont::~CFont()
{
    DeleteFont();
}

void CFont::CopySettings(const CFont& other)
{
    // m_Cached is left out on purpose: two objects holding one handle would both delete it. A new
    // setting has to be added here, or copies lose it.
    m_FaceName = other.m_FaceName;
    m_Width = other.m_Width;
    m_Height = other.m_Height;
    m_Weight = other.m_Weight;
    m_Escapement = other.m_Escapement;
    m_Italic = other.m_Italic;
    m_Underline = other.m_Underline;
    m_StrikeOut = other.m_StrikeOut;
    m_Quality = other.m_Quality;
    m_LineGap = other.m_LineGap;
    m_TextColor = other.m_TextColor;
    m_BackColor = other.m_BackColor;
    m_Transparent = other.m_Transparent;
}

void CFont::SetSize(int32_t height, int32_t width)
{
    m_Height = height;
    m_Width = width;
}

void CFont::GetSize(int32_t& height, int32_t& width) const
{
    height = m_Height;
    width = m_Width;
}

void CFont::SetFace(int32_t index)
{
    if (index >= 0 && index < static_cast<int32_t>(std::size(kFaceNames)))
        m_FaceName = kFaceNames[index];
}

HFONT CFont::CreateFont() const
{
    // The escapement is passed twice, for the text line and for the single characters, so both
    // have the same angle.
    return platform::CreateFont(m_Height, m_Width, m_Escapement, m_Escapement, m_Weight, m_Italic, m_Underline,
        m_StrikeOut, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, static_cast<uint32_t>(m_Quality), 0,
        m_FaceName.c_str());
}

bool CFont::RecreateFont()
{
    // The old font goes first, so after a failure there is no cached font at all.
    DeleteFont();
    m_Cached = CreateFont();
    return m_Cached != nullptr;
}

void CFont::DeleteFont()
{
    if (m_Cached)
        platform::DeleteObject(m_Cached);
    // Resetting the handle lets the destructor run after an explicit DeleteFont without deleting
    // twice.
    m_Cached = nullptr;
}

void CFont::GetTextExtent(const std::string& text, int32_t& width, int32_t& height) const
{
    width = 0;
    height = 0;
    if (text.empty())
        return;
    HFONT font = CreateFont();
    if (!font)
        return;
    HDC dc = platform::GetDC(nullptr);
    if (dc) {
        HFONT previous = platform::SelectObject(dc, font);
        const int64_t advance = LineAdvance(dc, m_LineGap);
        const std::vector<Line> lines = SplitLines(text);
        for (const Line& line : lines) {
            platform::TextExtent extent{0, 0};
            platform::GetTextExtentPoint32(dc, line.text, line.length, &extent);
            width = std::max(width, extent.cx);
        }
        // The gap is counted after the last line too: a 12 pixel space with gap 2 advances 14, so
        // three lines give 42. The product is formed in 64 bits and clamped.
        height = static_cast<int32_t>(std::clamp<int64_t>(advance * int64_t(lines.size()), INT32_MIN, INT32_MAX));
        // A font cannot be deleted while a context has it selected, so the previous one goes back
        // first.
        platform::SelectObject(dc, previous);
        platform::ReleaseDC(nullptr, dc);
    }
    platform::DeleteObject(font);
}

bool CFont::DrawString(HDC dc, int32_t x, int32_t y, const std::string& text) const
{
    if (text.empty() || !dc)
        return true;
    HFONT font = CreateFont();
    if (!font)
        return true;
    HFONT previousFont = platform::SelectObject(dc, font);
    const uint32_t previousText = platform::SetTextColor(dc, m_TextColor);
    const uint32_t previousBack = platform::SetBkColor(dc, m_BackColor);
    const int32_t previousMode = platform::SetBkMode(dc, m_Transparent ? TRANSPARENT : OPAQUE);
    const int64_t advance = LineAdvance(dc, m_LineGap);
    // Kept in 64 bits so that many lines cannot wrap the position back to the top.
    int64_t top = y;
    for (const Line& line : SplitLines(text)) {
        // Both ends are tested because a strongly negative line gap makes the advance negative and
        // the lines climb.
        if (top < INT32_MIN || top > INT32_MAX)
            break;
        platform::TextOut(dc, x, static_cast<int32_t>(top), line.text, line.length);
        top += advance;
    }
    // The caller's context gets its state back before the font is deleted, as it may go on drawing
    // with it.
    platform::SetBkMode(dc, previousMode);
    platform::SetBkColor(dc, previousBack);
    platform::SetTextColor(dc, previousText);
    platform::SelectObject(dc, previousFont);
    platform::DeleteObject(font);
    return true;
}
