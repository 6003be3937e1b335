#pragma once

#include "engine/graphics/CButtonSprite.h"

#include <cstdint>

// A button whose press switches it between off (states 0, 1) and on (2, 3):
// switching on gives OnPressed, switching off OnClicked, and moving onto it
// OnHover; leaving it keeps on or off without a notification.
class CToggleButtonSprite : public CButtonSprite {
public:
    CToggleButtonSprite();
    ~CToggleButtonSprite() override;

    void MouseEvent(int32_t x, int32_t y, bool pressed) override;
    void OnMouse(int32_t x, int32_t y, bool pressed) override;
};
