#pragma once

#include "engine/graphics/CDirtyRectList.h"
#include "engine/graphics/ISprite.h"

#include <cstdint>

// A rectangle filled with one colour, always opaque and always drawable.
// Every setter marks the old and the new rectangle.
class CColorSprite : public ISprite {
public:
    CColorSprite();
    ~CColorSprite() override;

    // Nothing.
    void Update() override;
    // Fills the part of rect inside the sprite's rectangle; nothing, the
    // dirty list kept, for a null or not created target.
    void Draw(CSurface* target, RECT rect) override;
    void Invalidate() override;
    void PostDraw() override;
    int32_t GetDirtyRectCount() override;
    RECT& GetDirtyRect(RECT& out, int32_t index) override;
    // The same as SetRect; GetClipRect gives the rectangle.
    void SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    RECT& GetClipRect(RECT& out) override;
    // false.
    bool IsClipped() override;
    // true.
    bool IsDrawable() override;

    // Keeps the size.
    virtual void SetPosition(int32_t x, int32_t y);
    // Nothing: the sprite is always opaque.
    virtual void SetAlpha(int32_t alpha);
    virtual void GetSize(int32_t& width, int32_t& height);
    virtual void GetPosition(int32_t& x, int32_t& y);
    // 256.
    virtual int32_t GetAlpha();
    // Keeps the position.
    virtual void SetSize(int32_t width, int32_t height);
    virtual void SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // A COLORREF (0x00BBGGRR); marks the rectangle.
    virtual void SetColor(COLORREF color);

private:
    COLORREF m_Color = 0;
    RECT m_Rect = {0, 0, 0, 0};
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    CDirtyRectList m_DirtyList;
};
