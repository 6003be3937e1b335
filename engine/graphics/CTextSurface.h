#pragma once

#include "engine/graphics/CFont.h"
#include "engine/graphics/CSurface.h"

#include <string>

// A surface whose picture is a rendered Shift-JIS text: the colour plane is
// one colour and the letters' shape lives in the alpha plane, so that drawing
// it with alpha blends them onto anything. Made by CreateText only.
//
// Styles: 0, 1, 2 render at one, two or four times the size and average 1 x
// 1, 2 x 2 or 4 x 4 samples into alpha levels (0 or 255; steps of 64, 255
// at full; floor(255 n / 16)); 3, 4, 5 add a drop shadow to them, and 6, 7,
// 8 an outline, both in the shadow colour at the shadow opacity. How smooth
// style 0 is depends on the font's quality alone.
//
// Blit types 64 + depth class (15: 0, 16: 4, 24: 8, 32: 12) + kind; -1 when
// not created. Every operation not named here forwards to the picture.
class CTextSurface : public ISurface {
public:
    // The font with its defaults, style 0, shadow colour black at offset (2,
    // 2) and opacity 255, restore flag set.
    CTextSurface();
    CTextSurface(const CTextSurface&) = delete;
    CTextSurface& operator=(const CTextSurface&) = delete;
    ~CTextSurface() override;

    // False: a text surface is made by CreateText.
    bool Create(int32_t width, int32_t height, int32_t bpp, bool needDC) override;
    bool Load(const std::string& path, int32_t bpp, bool needDC) override;
    bool ReservedOp(int32_t value) override;
    // Leaves the surface registry and frees the picture; text empty, style,
    // margin and needDC 0.
    void Release() override;
    void SetColorKeyEnable(bool on) override;
    void SetAlphaEnable(bool on) override;
    bool IsColorKey() override;
    bool IsAlpha() override;
    void SetColorKey(COLORREF color) override;
    uint32_t GetColorKey() override;
    bool IsCreated() override;
    bool HasAlphaPlane() override;
    int32_t GetBlitType() override;
    void GetSize(int32_t& width, int32_t& height) override;
    int32_t GetBpp() override;
    HBITMAP GetBitmap() override;
    HDC GetDC() override;
    void ReleaseDC() override;
    bool Lock() override;
    void Unlock() override;
    uint8_t* GetBits() override;
    int32_t GetPitch() override;
    uint8_t* GetAlphaBits() override;
    int32_t GetAlphaPitch() override;
    void FillAll(COLORREF color) override;
    void Fill(COLORREF color, const RECT& rect) override;
    void FillAlphaAll(uint8_t alpha) override;
    void FillAlpha(uint8_t alpha, const RECT& rect) override;
    void CopyAlpha(ISurface* source, const RECT& destRect, const RECT& sourceRect) override;
    // Renders the same text again at the desktop depth of the moment,
    // keeping the colour key and both switches; true without doing anything
    // when never created, false when the rendering fails.
    bool Restore() override;
    // The text surface's own flag: with it set, CreateText enters the surface
    // in the surface registry under the picture's owner.
    void SetRestoreFlag(bool on) override { m_RestoreFlag = on; }
    bool GetRestoreFlag() override { return m_RestoreFlag; }
    void SetOwner(HWND owner) override;
    HWND GetOwner() override;

    // Renders the text (Shift-JIS, lines split as CFont splits them) in the
    // style at bpp (0: the desktop depth), with a device context when needDC.
    // False, with the surface empty, for a style outside 0..8, an empty text
    // or a failed rendering. The font and shadow settings apply here.
    bool CreateText(const std::string& text, int32_t style, int32_t bpp, bool needDC);
    // The font's text colour, and the picture's colour plane filled with it at
    // once (the shape stays in the alpha plane; suits the base styles).
    void SetTextColor(COLORREF color);
    COLORREF GetTextColor() const { return m_Font.GetTextColor(); }
    void SetShadowOffset(int32_t x, int32_t y);
    void GetShadowOffset(int32_t& x, int32_t& y) const;
    void SetShadowColor(COLORREF color) { m_ShadowColor = color; }
    COLORREF GetShadowColor() const { return m_ShadowColor; }
    // 0..255; values outside are clamped.
    void SetShadowOpacity(int32_t opacity);
    int32_t GetShadowOpacity() const { return m_ShadowOpacity; }
    // For the owner to set face, size and colours before CreateText.
    CFont& GetFont() { return m_Font; }
    // By how much the picture exceeds the text itself: (0, 0) for the base
    // styles, the shadow offset's size for 3..5, (2, 2) for the outlines.
    void GetTextMargin(int32_t& x, int32_t& y) const;

    const std::string& GetText() const { return m_Text; }
    int32_t GetStyle() const { return m_Style; }

private:
    // Styles 0..2 at factor 1, 2 or 4.
    bool RenderBase(const std::string& text, int32_t factor, int32_t bpp, bool needDC);
    // Styles 3..8.
    bool RenderDecorated(const std::string& text, int32_t style, int32_t bpp, bool needDC);

    CFont m_Font;
    std::string m_Text;
    int32_t m_Style = 0;
    COLORREF m_ShadowColor = 0;
    int32_t m_ShadowX = 2;
    int32_t m_ShadowY = 2;
    int32_t m_ShadowOpacity = 255;
    int32_t m_MarginX = 0;
    int32_t m_MarginY = 0;
    CSurface m_Picture;
    bool m_RestoreFlag = true;
    bool m_NeedDC = false;
};
