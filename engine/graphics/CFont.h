#pragma once

#include "engine/platform/Handles.h"
#include "engine/system/Types.h"

#include <cstdint>
#include <string>

// The description of a font, and the measuring and drawing of multi-line
// Shift-JIS text with it. No font object is kept between calls: every
// measurement and every draw creates the font with the Shift-JIS character
// set, uses it and deletes it, so callers measure and draw once per change
// of text, not per frame.
//
// Lines end at each '\n' byte; a Shift-JIS lead byte takes the byte after it
// along, so a trail byte 0x0A never ends a line. The last line is what
// follows the last '\n' and may be empty. The line advance is the height of
// " " plus the line gap.
class CFont {
public:
    // Face "ＭＳ ゴシック", height 12, width 0, weight 0, escapement 0, no
    // italic, underline or strike-out, quality NONANTIALIASED_QUALITY, line
    // gap 0, text colour black, back colour white, opaque.
    CFont();
    // Copies every setting; the copy has no cached font of its own.
    CFont(const CFont& other);
    // Copies every setting. The cached font is not taken over: this font's
    // own is deleted, as it was made from the settings replaced.
    CFont& operator=(const CFont& other);
    virtual ~CFont();

    // Pixels; width 0 keeps the face's proportions.
    void SetSize(int32_t height, int32_t width);
    void GetSize(int32_t& height, int32_t& width) const;
    // 0 is the default weight; 600 and up draw bold.
    void SetWeight(int32_t weight) { m_Weight = weight; }
    int32_t GetWeight() const { return m_Weight; }
    // Tenths of a degree; the platform draws every text unrotated.
    void SetEscapement(int32_t tenths) { m_Escapement = tenths; }
    int32_t GetEscapement() const { return m_Escapement; }
    void SetItalic(bool on) { m_Italic = on; }
    bool GetItalic() const { return m_Italic != 0; }
    void SetUnderline(bool on) { m_Underline = on; }
    bool GetUnderline() const { return m_Underline != 0; }
    void SetStrikeOut(bool on) { m_StrikeOut = on; }
    bool GetStrikeOut() const { return m_StrikeOut != 0; }
    // A GDI output quality: 3 (NONANTIALIASED_QUALITY) and below draw binary
    // coverage, 4 and up smoothed.
    void SetQuality(int32_t quality) { m_Quality = quality; }
    int32_t GetQuality() const { return m_Quality; }
    // Pixels added between lines.
    void SetLineGap(int32_t gap) { m_LineGap = gap; }
    int32_t GetLineGap() const { return m_LineGap; }
    void SetTextColor(COLORREF color) { m_TextColor = color; }
    COLORREF GetTextColor() const { return m_TextColor; }
    void SetBackColor(COLORREF color) { m_BackColor = color; }
    COLORREF GetBackColor() const { return m_BackColor; }
    // True draws without a background, false fills each line's cell box with
    // the back colour first.
    void SetTransparent(bool on) { m_Transparent = on; }
    bool GetTransparent() const { return m_Transparent != 0; }

    // 0 "ＭＳ ゴシック", 1 "ＭＳ Ｐゴシック", 2 "ＭＳ 明朝", 3 "ＭＳ Ｐ明朝";
    // any other index changes nothing.
    void SetFace(int32_t index);
    // Any face name, in Shift-JIS.
    void SetFaceName(const std::string& name) { m_FaceName = name; }
    const std::string& GetFaceName() const { return m_FaceName; }

    // A new font from the settings, released by the caller with
    // platform::DeleteObject; null when no usable face exists.
    HFONT CreateFont() const;
    // Replaces the cached font by a new one (false when none could be made)
    // or deletes it. Nothing in the engine uses the cached font.
    bool RecreateFont();
    void DeleteFont();
    HFONT GetCachedFont() const { return m_Cached; }

    // Width of the widest line and the line advance times the number of
    // lines, measured on the screen's device context; 0 x 0 for an empty
    // text or when no font can be made.
    void GetTextExtent(const std::string& text, int32_t& width, int32_t& height) const;
    // Writes each line from (x, y) down, one line advance apart, with the
    // font's colours and background mode; the context's font, colours and
    // mode are restored afterwards. Nothing for an empty text. Always true.
    bool DrawString(HDC dc, int32_t x, int32_t y, const std::string& text) const;

private:
    void CopySettings(const CFont& other);

    std::string m_FaceName;
    int32_t m_Width = 0;
    int32_t m_Height = 12;
    int32_t m_Weight = 0;
    int32_t m_Escapement = 0;
    uint8_t m_Italic = 0;
    uint8_t m_Underline = 0;
    uint8_t m_StrikeOut = 0;
    int32_t m_Quality = 3; // NONANTIALIASED_QUALITY
    int32_t m_LineGap = 0;
    COLORREF m_TextColor = 0;
    COLORREF m_BackColor = 0xFFFFFF;
    uint8_t m_Transparent = 0;
    HFONT m_Cached = nullptr;
};
