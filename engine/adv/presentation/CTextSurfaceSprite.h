#pragma once

#include "engine/adv/presentation/CTextPicture.h"
#include "engine/graphics/CFont.h"
#include "engine/graphics/CImageSprite.h"

#include <cstdint>
#include <string>

// An image sprite that shows its own rendered text, one picture drawn once
// in one style (a speaker's name, say). It never holds another surface.
// Colours, shadow settings and the font act on the next CreateText.
class CTextSurfaceSprite : public CImageSprite {
public:
    CTextSurfaceSprite();
    ~CTextSurfaceSprite() override;

    // Nothing.
    void Update() override;
    // False, nothing changed: the picture comes from CreateText only.
    bool SetSurface(CSurface* surface) override;
    bool Create(int32_t width, int32_t height, int32_t bpp, bool needDC) override;
    bool Load(const std::string& path, int32_t bpp, bool needDC) override;
    // The image sprite part, then the text surface.
    void Release() override;

    // Renders the text (CTextSurface::CreateText) and shows it whole at (0,
    // 0) with alpha 256, whatever position and alpha the sprite had: owners
    // place it afterwards. False, showing nothing, when the rendering fails
    // (a style outside 0..8, an empty text).
    bool CreateText(const std::string& text, int32_t style, int32_t depth, bool needDC);
    void SetTextColor(COLORREF color);
    COLORREF GetTextColor() const;
    void SetShadowOffset(int32_t x, int32_t y);
    void GetShadowOffset(int32_t& x, int32_t& y) const;
    void SetShadowColor(COLORREF color);
    COLORREF GetShadowColor() const;
    // 0..255, clamped.
    void SetShadowOpacity(int32_t opacity);
    int32_t GetShadowOpacity() const;
    // Changed in place.
    CFont& GetFont();

private:
    CTextPicture m_Picture;
};
