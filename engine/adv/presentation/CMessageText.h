#pragma once

#include "engine/graphics/CFont.h"
#include "engine/graphics/CSpriteControl.h"
#include "engine/graphics/ISprite.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CAnimSprite;
class CImageSprite;

// A Shift-JIS text shown as one small picture per character (a glyph), the
// characters appearing one after another. The text is laid out into lines of
// a width counted in bytes (a double-byte character takes 2); '\n' is the
// only character with a meaning of its own. Every glyph has its own text
// surface and three sprites that borrow it: the appear sprite, the disappear
// sprite and a plain sprite that shows it once the whole text stands. Only
// the sprites of the current state stand in the child control, which the
// text draws through.
//
// States: 0 idle (nothing shown), 1 appearing, 2 shown, 3 disappearing.
// SetText leaves the text idle; BeginAppear or ShowAll shows it.
//
// Settings given for a position (line, glyph index within the line, both
// from 0; the index counts characters) apply to the glyph the next SetText
// or AppendText lays out there; each layout deletes them all when it ends.
// Application thread only.
class CMessageText : public ISprite {
public:
    // Style 8, depth 0 (the desktop's), shadow black at (2, 2), opacity 255,
    // spacing 0, line gap 4, 20 bytes a line, 3 lines, plain appear and
    // disappear sprites with parameters 0 and -1, appear delay 0, disappear
    // delay -1; position (0, 0), alpha 256, the font's defaults.
    CMessageText();
    CMessageText(const CMessageText&) = delete;
    CMessageText& operator=(const CMessageText&) = delete;
    ~CMessageText() override;

    // Starts waiting glyphs, ends the run once all have started and none is
    // animating; then the child control's Update. Once per frame.
    void Update() override;
    void Draw(CSurface* target, RECT rect) override;
    void Invalidate() override;
    void PostDraw() override;
    int32_t GetDirtyRectCount() override;
    RECT& GetDirtyRect(RECT& out, int32_t index) override;
    void SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    RECT& GetClipRect(RECT& out) override;
    // False; IsChildClipped gives the child control's.
    bool IsClipped() override;
    bool IsDrawable() override;

    // The top-left of the text on the target; every glyph's sprites follow.
    void SetPosition(int32_t x, int32_t y);
    // 0..256, given to every glyph sprite.
    void SetAlpha(int32_t alpha);
    // The largest right and bottom edges of the glyphs' plain sprites (each
    // at least 0) minus the position.
    void GetExtent(int32_t& width, int32_t& height);
    void GetPosition(int32_t& x, int32_t& y) const;
    int32_t GetAlpha() const { return m_Alpha; }

    // The settings act on the next SetText or AppendText.
    // 0..8 as CTextSurface's styles.
    void SetTextStyle(int32_t style) { m_TextStyle = style; }
    // 0: the desktop depth.
    void SetSurfaceDepth(int32_t depth) { m_SurfaceDepth = depth; }
    void SetShadowOffset(int32_t x, int32_t y);
    void SetShadowColor(COLORREF color) { m_ShadowColor = color; }
    // 0..255.
    void SetShadowOpacity(int32_t opacity) { m_ShadowOpacity = opacity; }
    // Pixels, kept for the owner: the layout does not use it.
    void SetCharSpacing(int32_t pixels) { m_CharSpacing = pixels; }
    // Pixels between lines.
    void SetLineGap(int32_t pixels) { m_LineGap = pixels; }
    // Bytes a line.
    void SetLineWidth(int32_t bytes) { m_LineWidth = bytes; }
    // Lines laid out; text beyond the last is kept but not shown.
    void SetMaxLines(int32_t lines) { m_MaxLines = lines; }
    // 1: fading glyphs; any other value: plain.
    void SetAppearType(int32_t type) { m_AppearType = type; }
    void SetDisappearType(int32_t type) { m_DisappearType = type; }
    // The glyph sprites' user value: frames of a fade.
    void SetAppearParam(int32_t value) { m_AppearParam = value; }
    void SetDisappearParam(int32_t value) { m_DisappearParam = value; }
    // Frames from the start of one glyph to the next (0 and 1: a glyph a
    // frame); -1 starts the glyph at once with the text.
    void SetAppearDelay(int32_t frames) { m_AppearDelay = frames; }
    void SetDisappearDelay(int32_t frames) { m_DisappearDelay = frames; }
    int32_t GetCharSpacing() const { return m_CharSpacing; }
    int32_t GetLineGap() const { return m_LineGap; }
    int32_t GetLineWidth() const { return m_LineWidth; }
    int32_t GetMaxLines() const { return m_MaxLines; }
    // Where the character sits inside a glyph picture of the current style:
    // (0, 0) for 0..2, the shadow offset for 3..5, (2, 2) for 6..8.
    void GetTextOrigin(int32_t& x, int32_t& y) const;
    // The default font of every glyph, changed in place.
    CFont& GetFont() { return m_Font; }

    void ClearFormats();
    void SetFontAt(int32_t line, int32_t index, const CFont& font);
    void SetTextStyleAt(int32_t line, int32_t index, int32_t style);
    void SetShadowOffsetAt(int32_t line, int32_t index, int32_t x, int32_t y);
    void SetShadowColorAt(int32_t line, int32_t index, COLORREF color);
    void SetShadowOpacityAt(int32_t line, int32_t index, int32_t opacity);
    void SetAppearAt(int32_t line, int32_t index, int32_t type, int32_t param);
    void SetDisappearAt(int32_t line, int32_t index, int32_t type, int32_t param);
    void SetAppearDelayAt(int32_t line, int32_t index, int32_t frames);
    void SetDisappearDelayAt(int32_t line, int32_t index, int32_t frames);

    // Hide, then no glyphs, no formats, no text.
    void Clear();
    // Replaces the text and lays it out; the text is idle afterwards. Nothing
    // is kept while the maximum lines is 0 or less.
    void SetText(const std::string& text);
    // Lays the text out after the glyphs there, on the line and column where
    // the text so far ended, and places every glyph again; the new glyphs
    // are hidden until BeginAppear. Nothing is laid out once the text has
    // reached the maximum lines; nothing happens at all while it is 0 or less.
    void AppendText(const std::string& text);
    // From idle or shown: glyphs not shown yet start one after another (the
    // first within this call); from disappearing: Hide first.
    void BeginAppear();
    // From appearing (ShowAll first) or shown: the glyphs go one after
    // another.
    void BeginDisappear();
    // Every glyph shown whole, at once.
    void ShowAll();
    // Nothing shown.
    void Hide();

    // False, with (0, 0), an empty size or an empty string, when there is no
    // glyph at (line, index).
    bool GetGlyphPosition(int32_t line, int32_t index, POINT& out) const;
    bool GetGlyphSize(int32_t line, int32_t index, SIZE& out) const;
    // Its picture's text margin.
    bool GetGlyphOrigin(int32_t line, int32_t index, POINT& out) const;
    bool GetGlyphText(int32_t line, int32_t index, std::string& out) const;
    // The largest line index of a glyph + 1; 0 without glyphs.
    int32_t GetLineCount() const;
    int32_t GetGlyphCount(int32_t line) const;
    int32_t GetByteCount(int32_t line) const;
    bool IsActive() const { return m_State != kIdle; }
    bool IsAnimating() const { return m_State == kAppearing || m_State == kDisappearing; }
    bool IsAppearing() const { return m_State == kAppearing; }
    bool IsDisappearing() const { return m_State == kDisappearing; }
    bool IsChildClipped();

    // For looking inside (tests, tools): a glyph's sprites, null when there
    // is no glyph at (line, index), and the control that shows them. The
    // text keeps them in step with its state; change nothing through them.
    CImageSprite* GetPlainSprite(int32_t line, int32_t index);
    CAnimSprite* GetAppearSprite(int32_t line, int32_t index);
    CAnimSprite* GetDisappearSprite(int32_t line, int32_t index);
    CSpriteControl& GetChildControl() { return m_Control; }

private:
    enum State : int32_t { kIdle = 0, kAppearing = 1, kShown = 2, kDisappearing = 3 };
    struct Glyph;
    struct Format;

    Glyph* _FindGlyph(int32_t line, int32_t index) const;
    Format& _FormatAt(int32_t line, int32_t index);
    const Format* _FindFormat(int32_t line, int32_t index) const;
    void _DeleteGlyphs();
    // Walks the bytes of text from (line, column, index), adding glyphs;
    // heights holds the lines reached (height above the text's bottom).
    void _Layout(const std::string& text, int32_t line, int32_t column, int32_t index, std::vector<int32_t>& heights);
    void _AddGlyph(const std::string& character, int32_t line, const Format* format, std::vector<int32_t>& heights);
    // Offsets of every glyph from the line heights; the sprites follow.
    void _Place(const std::vector<int32_t>& heights);
    void _MoveSprites(Glyph& glyph);
    // One frame of an appearance or disappearance.
    void _StepRun(bool appearing);
    // The first glyph not in either state, or the glyph count when none.
    int32_t _FirstGlyphNotIn(int32_t a, int32_t b) const;

    CSpriteControl m_Control;
    std::vector<std::unique_ptr<Glyph>> m_Glyphs;
    std::vector<Format> m_Formats;
    int32_t m_TrailingNewlines = 0;
    std::string m_Text;
    int32_t m_X = 0;
    int32_t m_Y = 0;
    int32_t m_Alpha = 256;
    CFont m_Font;

    int32_t m_TextStyle = 8;
    int32_t m_SurfaceDepth = 0;
    COLORREF m_ShadowColor = 0;
    int32_t m_ShadowX = 2;
    int32_t m_ShadowY = 2;
    int32_t m_ShadowOpacity = 255;
    int32_t m_CharSpacing = 0;
    int32_t m_LineGap = 4;
    int32_t m_LineWidth = 20;
    int32_t m_MaxLines = 3;
    int32_t m_AppearType = 0;
    int32_t m_DisappearType = 0;
    int32_t m_AppearParam = 0;
    int32_t m_DisappearParam = -1;
    int32_t m_AppearDelay = 0;
    int32_t m_DisappearDelay = -1;

    int32_t m_State = kIdle;
    // The glyph the walk goes on from; -1 when none waits.
    int32_t m_NextIndex = 0;
    // 0: a glyph starts at the next step; above 0: frames since the last
    // start; -1: all started.
    int32_t m_Wait = 0;
    int32_t m_CurrentDelay = 0;
};
