#pragma once

#include "engine/graphics/ISprite.h"

#include <cstdint>

// The band image the title and the menu screens share, as the application
// holds it: the game's own band is made above the application (see
// IGameBuilder).
class IBandImage : public ISprite {
public:
    // Loads the picture again at a brightness of 0..256 (256: as loaded;
    // outside the range clamped, above 254 counting as 256) and starts over
    // at the first panel. False when the picture does not load, which leaves
    // the band empty.
    virtual bool Load(int32_t brightness) = 0;
    // Back to empty: no picture, brightness 0, no clip, the first panel.
    virtual void Release() = 0;
    // Freezes the picture where it is (a fade stops part-way) until Resume.
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    // Whether a clip rectangle was set; IsClipped answers false regardless.
    virtual bool GetClipFlag() = 0;
};
