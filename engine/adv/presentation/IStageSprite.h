#pragma once

#include "engine/graphics/ISprite.h"

#include <cstdint>

// A drawable that the picture layer can place: the layer moves it, sets its
// alpha (0..256, 256 opaque) and reads its size to centre characters.
class IStageSprite : public ISprite {
public:
    virtual void SetPosition(int32_t x, int32_t y) = 0;
    virtual void SetAlpha(int32_t alpha) = 0;
    // The size the layer places the sprite by (characters are centred on
    // its width). An image's is its surface's, 0, 0 without one; the loop
    // overlay's is fixed at 800 x 600, also while stopped.
    virtual void GetSize(int32_t& width, int32_t& height) = 0;
};

// An IStageSprite over a sprite with the same three operations (an image or
// colour sprite, say), which it forwards to. The sprite is not owned.
template <class Sprite>
class TStageSpriteAdapter : public IStageSprite {
public:
    explicit TStageSpriteAdapter(Sprite& sprite) : m_Sprite(sprite) {}

    void Update() override { m_Sprite.Update(); }
    void Draw(CSurface* target, RECT rect) override { m_Sprite.Draw(target, rect); }
    void Invalidate() override { m_Sprite.Invalidate(); }
    void PostDraw() override { m_Sprite.PostDraw(); }
    int32_t GetDirtyRectCount() override { return m_Sprite.GetDirtyRectCount(); }
    RECT& GetDirtyRect(RECT& out, int32_t index) override { return m_Sprite.GetDirtyRect(out, index); }
    void SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override
    {
        m_Sprite.SetClipRect(left, top, right, bottom);
    }
    RECT& GetClipRect(RECT& out) override { return m_Sprite.GetClipRect(out); }
    bool IsClipped() override { return m_Sprite.IsClipped(); }
    bool IsDrawable() override { return m_Sprite.IsDrawable(); }

    void SetPosition(int32_t x, int32_t y) override { m_Sprite.SetPosition(x, y); }
    void SetAlpha(int32_t alpha) override { m_Sprite.SetAlpha(alpha); }
    void GetSize(int32_t& width, int32_t& height) override { m_Sprite.GetSize(width, height); }

private:
    Sprite& m_Sprite;
};
