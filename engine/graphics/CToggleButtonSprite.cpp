/*
 * Turns mouse reports into toggle states: the next state is worked out from the old one and the
 * hit test, entered through BeginState, and announced only when the pointer is on the button.
 */
#include "engine/graphics/CToggleButtonSprite.h"

CToggleButtonSprite::CToggleButtonSprite() = default;

CToggleButtonSprite::~CToggleButtonSprite() = default;

void CToggleButtonSprite::MouseEvent(int32_t x, int32_t y, bool pressed)
{
    OnMouse(x, y, pressed);
}

void CToggleButtonSprite::OnMouse(int32_t x, int32_t y, bool pressed)
{
    // Stored before the early return, so the position stays current while the button is disabled.
    m_LastX = x;
    m_LastY = y;
    if (m_State == 4 || !IsEnabled())
        return;
    const int32_t old = m_State;
    int32_t next = old;
    bool notify = true;
    if (HitTest(x, y)) {
        if (pressed)
            next = old == 0 || old == 1 ? 3 : old == 2 || old == 3 ? 1 : old;
        else
            next = old == 0 ? 1 : old == 2 ? 3 : old;
    } else {
        next = old == 1 ? 0 : old == 3 ? 2 : old;
        notify = false;
    }
    if (next == old)
        return;
    BeginState(next);
    if (notify)
        Notify(next, old);
}
