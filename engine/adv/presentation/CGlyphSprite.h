#pragma once

#include "engine/graphics/CAnimSprite.h"

// The plain glyph sprite: a run ends on its first update, the character
// shown whole after an appearance (fade factor 256) and gone after a
// disappearance (0).
class CGlyphSprite : public CAnimSprite {
public:
    void OnAppearBegin() override;
    void OnAppearEnd() override;
    void OnDisappearBegin() override;
    void OnDisappearEnd() override;
};
