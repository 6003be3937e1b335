#pragma once

#include "engine/graphics/CAccelCounter.h"
#include "engine/graphics/CAnimSprite.h"
#include "engine/graphics/CLinearCounter.h"

#include <cstdint>

// The choice panel's picture: Appear opens it out of its own centre to full
// size over 16 frames, the width fast at first and slowing, the height slow
// at first and speeding up, the picture stretched into the growing
// destination while it fades in. Disappear runs the same backwards, closing
// into the centre while it fades out. The owner places the sprite (its
// position is the full picture's top-left corner) and gives it its surface
// before Appear.
class CSlideSprite : public CAnimSprite {
public:
    static constexpr int32_t kSteps = 16;

    void OnAppearBegin() override;
    void OnAppearEnd() override;
    void OnDisappearBegin() override;
    void OnDisappearEnd() override;
    bool AppearStep() override;
    bool DisappearStep() override;

    // For looking inside (tests, tools).
    CAccelCounter& GetXOpening() { return m_XOpening; }
    CAccelCounter& GetYOpening() { return m_YOpening; }
    CLinearCounter& GetFade() { return m_Fade; }

private:
    // One step of the three counters and the geometry from them; true when
    // all three are at their ends.
    bool _Step();

    // Both run between -(size / 2) and 0: the half of the width or height
    // still closed.
    CAccelCounter m_XOpening;
    CAccelCounter m_YOpening;
    // The fade factor, 0..256.
    CLinearCounter m_Fade;
};
