#pragma once

#include "engine/graphics/CToggleButtonSprite.h"
#include "game/ui/CButtonGlow.h"

#include <cstdint>
#include <string>

// An on/off switch with the glow between off and off-with-hover and between
// on and on-with-hover.
// Its image holds five looks one under the other: state 0 shows cell (0, 0),
// 1 (0, 1), 2 and 3 (0, 2), 4 (0, 4); row 3 is never shown.
class CCellButton : public CToggleButtonSprite {
public:
    CCellButton();
    ~CCellButton() override;

    // The base's, then the overlay's.
    void Update() override;
    // While a glow runs the overlay draws in place of the button.
    void Draw(CSurface* target, RECT rect) override;
    void Invalidate() override;
    void PostDraw() override;
    void SetPosition(int32_t x, int32_t y) override;
    void SetAlpha(int32_t alpha) override;
    // The base's creation with the state cells above; a running glow ends.
    bool CreateFromSurface(CSurface* surface, int32_t columns, int32_t rows) override;
    bool Load(const std::string& path, int32_t columns, int32_t rows, int32_t bpp, bool needDC) override;
    void OnEnterState0(int32_t previous) override;
    void OnEnterState1(int32_t previous) override;
    void OnEnterState2(int32_t previous) override;
    void OnEnterState3(int32_t previous) override;
    void OnEnterState4(int32_t previous) override;
    // The base look, then the glow ends.
    void ShowState0() override;
    void ShowState1() override;
    void ShowState2() override;
    void ShowState3() override;
    void ShowState4() override;
    // 0 and 2 fade towards the plain look, 1 and 3 towards the hover look;
    // 4 is done at once.
    bool StepState0() override;
    bool StepState1() override;
    bool StepState2() override;
    bool StepState3() override;
    bool StepState4() override;

    // The glow's state, for owners and tests.
    CButtonGlow& GetGlow() { return m_Glow; }
    bool IsGlowing() const { return m_Glow.IsRunning(); }

private:
    void _SetStateCells();

    CButtonGlow m_Glow;
};
