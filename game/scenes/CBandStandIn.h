#pragma once

#include "engine/graphics/ISprite.h"

// The menus' band image until the band itself is in: a sprite with nothing
// to draw and no dirty areas.
class CBandStandIn : public ISprite {
public:
    void Update() override {}
    void Draw(CSurface* /*target*/, RECT /*rect*/) override {}
    void Invalidate() override {}
    void PostDraw() override {}
    int32_t GetDirtyRectCount() override { return 0; }
    RECT& GetDirtyRect(RECT& out, int32_t /*index*/) override
    {
        out = RECT{0, 0, 0, 0};
        return out;
    }
    bool IsDrawable() override { return false; }
};
