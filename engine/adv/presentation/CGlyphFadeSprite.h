#pragma once

#include "engine/graphics/CAnimSprite.h"
#include "engine/graphics/CLinearCounter.h"

// A glyph sprite that fades in and out over n frames, n the user value (0
// counts as 1, a negative value as its size): the k-th update of a run shows
// fade factor 256 k / n on the way in, 256 - 256 k / n on the way out, and
// the n-th ends the run at 256 or 0.
class CGlyphFadeSprite : public CAnimSprite {
public:
    void OnAppearBegin() override;
    void OnAppearEnd() override;
    void OnDisappearBegin() override;
    void OnDisappearEnd() override;
    bool AppearStep() override;
    bool DisappearStep() override;

private:
    // One step of the fade; true at its end.
    bool _Step();

    CLinearCounter m_Counter;
};
