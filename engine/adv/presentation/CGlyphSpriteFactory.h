#pragma once

#include <cstdint>

class CAnimSprite;

// Makes the glyph sprite of a type number: 1 the fading sprite, any other
// value the plain one.
class CGlyphSpriteFactory {
public:
    // Owned by the caller, who gives it back to Release.
    CAnimSprite* Create(int32_t type);
    // Deletes the sprite; null is ignored.
    void Release(CAnimSprite* sprite);
};
