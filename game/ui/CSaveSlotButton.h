#pragma once

#include "engine/graphics/CAccelCounter.h"
#include "engine/graphics/CButtonSprite.h"

#include <cstdint>

// The page tab of the save/load screen: no glow; its cell changes at once and
// its image slides right by up to 8 pixels over 10 frames (fast at first)
// while it is hovered, pressed or selected, and back when it returns to
// normal. State i shows cell (0, i).
class CSaveSlotButton : public CButtonSprite {
public:
    CSaveSlotButton();
    ~CSaveSlotButton() override;

    // States 0..2 show their cell at once; 3 and 4 nothing.
    void OnEnterState0(int32_t previous) override;
    void OnEnterState1(int32_t previous) override;
    void OnEnterState2(int32_t previous) override;
    void OnEnterState3(int32_t previous) override;
    void OnEnterState4(int32_t previous) override;
    // 0 and 4: the base look with the slide back at step 0; 1..3: the
    // state's cell at the slide's current offset.
    void ShowState0() override;
    void ShowState1() override;
    void ShowState2() override;
    void ShowState3() override;
    void ShowState4() override;
    // One slide step back (0) or out (1..3); 4 is done at once.
    bool StepState0() override;
    bool StepState1() override;
    bool StepState2() override;
    bool StepState3() override;
    bool StepState4() override;

    // The slide in pixels, 0..8.
    int32_t GetSlide() { return m_Slide.Get(); }

private:
    void _ShowSlid(int32_t state);
    bool _SlideOut();

    CAccelCounter m_Slide;
};
