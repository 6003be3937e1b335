#pragma once

#include "engine/graphics/CLinearCounter.h"
#include "game/ui/CButtonOverlaySprite.h"

#include <cstdint>

class CButtonSprite;

// The glow that CGameButton, CGlowButton and CCellButton share: a change
// between normal and hover, or pressed and pressed-with-hover, cross-fades
// the new look in over 12 frames through an overlay linked to the button's
// cell sprite. The counter stands at step 0 for the plain look and at step
// 12 (1024) for the hover look; a reversed glow goes back from where it
// stands. The button that holds it forwards its hooks here.
class CButtonGlow {
public:
    CButtonGlow();

    // OnEnterState of a new state 0..3 given the previous one: the pairs
    // 1 -> 0, 0 -> 1, 3 -> 2 and 2 -> 3 start a glow towards the new state's
    // cell; every other change puts the counter at its start (new state 0 or
    // 2) or its end (1 or 3) without a glow.
    void Enter(CButtonSprite& button, int32_t state, int32_t previous);
    // One frame towards the plain look (true at the start) or the hover look
    // (true at the end); true at once when no glow runs.
    bool StepOff(CButtonSprite& button);
    bool StepOn(CButtonSprite& button);
    // After a state's look is shown: the overlay is released, the glow ends.
    // The buttons end it at a Load too, but not at a Release: a button
    // released while glowing keeps IsGlowing until its next Load, with an
    // overlay that draws nothing.
    void End();
    // While the glow runs the overlay follows the button: Move to its
    // position, with new work pictures when it moved; Fade to its alpha.
    void Move(CButtonSprite& button);
    void Fade(CButtonSprite& button);

    bool IsRunning() const { return m_Running; }
    CLinearCounter& GetCounter() { return m_Counter; }
    CButtonOverlaySprite& GetOverlay() { return m_Overlay; }

private:
    void _Start(CButtonSprite& button, int32_t state);

    bool m_Running = false;
    CLinearCounter m_Counter;
    CButtonOverlaySprite m_Overlay;
};
