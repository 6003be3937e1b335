#pragma once

#include "engine/graphics/CButtonSprite.h"

#include <cstdint>

// A button that leaves the pressed state by itself: a release delay
// (frames) after the press, once the pressed look has been drawn, it goes
// to hover when the last mouse position given to OnMouse is over it and to
// normal otherwise, with OnClicked. Without a draw in between the release
// waits, marking the button dirty each Update so that the press is shown.
class CTimedButtonSprite : public CButtonSprite {
public:
    CTimedButtonSprite();
    ~CTimedButtonSprite() override;

    void Update() override;
    void Draw(CSurface* target, RECT rect) override;
    // Each starts the release countdown when it presses the button and
    // cancels a pending release otherwise.
    void SetStateSilent(int32_t state) override;
    void ChangeState(int32_t state) override;
    void BeginState(int32_t state) override;

    // Frames from the press to the release (the game's buttons use 6);
    // applies from the next press.
    virtual void SetReleaseDelay(int32_t frames);

private:
    void _AfterChange(bool wasPressed);

    bool m_ReleasePending = false;
    bool m_DrawnSincePress = false;
    int32_t m_Countdown = 0;
    int32_t m_ReleaseDelay = 0;
};
