/*
 * Gives a button a press that ends by itself. Each state setter notes whether the button was
 * pressed, lets the base class change the state, then passes the old answer to _AfterChange, which
 * arms or cancels the countdown. Update runs it down and releases through ChangeState, so the
 * release disarms itself the same way.
 */
#include "engine/graphics/CTimedButtonSprite.h"

CTimedButtonSprite::CTimedButtonSprite() = default;

CTimedButtonSprite::~CTimedButtonSprite() = default;

void CTimedButtonSprite::_AfterChange(bool wasPressed)
{
    if (!wasPressed && IsPressed()) {
        m_ReleasePending = true;
        m_DrawnSincePress = false;
        m_Countdown = m_ReleaseDelay;
    } else {
        m_ReleasePending = false;
        m_DrawnSincePress = false;
        m_Countdown = 0;
    }
}

void CTimedButtonSprite::SetStateSilent(int32_t state)
{
    const bool wasPressed = IsPressed();
    CButtonSprite::SetStateSilent(state);
    _AfterChange(wasPressed);
}

void CTimedButtonSprite::ChangeState(int32_t state)
{
    const bool wasPressed = IsPressed();
    CButtonSprite::ChangeState(state);
    _AfterChange(wasPressed);
}

void CTimedButtonSprite::BeginState(int32_t state)
{
    const bool wasPressed = IsPressed();
    CButtonSprite::BeginState(state);
    _AfterChange(wasPressed);
}

void CTimedButtonSprite::Draw(CSurface* target, RECT rect)
{
    CButtonSprite::Draw(target, rect);
    m_DrawnSincePress = true;
}

void CTimedButtonSprite::Update()
{
    // With a delay of 3 and a draw in between, the third Update after the press reaches 0 and
    // releases in that same call.
    if (m_Countdown > 0)
        --m_Countdown;
    if (m_Countdown <= 0 && m_ReleasePending) {
        if (m_DrawnSincePress) {
            m_ReleasePending = false;
            ChangeState(HitTest(m_LastX, m_LastY) ? 1 : 0);
        } else {
            Invalidate();
        }
    }
    CButtonSprite::Update();
}

void CTimedButtonSprite::SetReleaseDelay(int32_t frames)
{
    m_ReleaseDelay = frames;
}
