/*
 * Runs the panel's opening and closing from three counters. A Begin method loads them with their
 * ranges, then the shared _Step advances them and applies offset, size and fade, so only those
 * ranges decide the direction.
 */
#include "game/story/CSlideSprite.h"

void CSlideSprite::OnAppearBegin()
{
    int32_t width = 0, height = 0;
    GetSize(width, height);
    m_XOpening.Set(-(width >> 1), 0, -kSteps);
    m_YOpening.Set(-(height >> 1), 0, kSteps);
    m_Fade.Set(0, 256, kSteps);
    SetFadeFactor(0);
}

void CSlideSprite::OnAppearEnd()
{
    SetLocalOffset(0, 0);
    SetFadeFactor(256);
}

// The appearance backwards in time: what opened fast at first closes
// slowly at first, and the other way round.
void CSlideSprite::OnDisappearBegin()
{
    int32_t width = 0, height = 0;
    GetSize(width, height);
    m_XOpening.Set(0, -(width >> 1), kSteps);
    m_YOpening.Set(0, -(height >> 1), -kSteps);
    m_Fade.Set(256, 0, kSteps);
    SetFadeFactor(256);
}

void CSlideSprite::OnDisappearEnd()
{
    SetFadeFactor(0);
}

bool CSlideSprite::_Step()
{
    m_XOpening.Next();
    m_YOpening.Next();
    m_Fade.Next();
    int32_t width = 0, height = 0;
    GetSize(width, height);
    const int32_t x = m_XOpening.Get();
    const int32_t y = m_YOpening.Get();
    // x is minus the half still closed. For width 400 and x = -150 the rectangle runs from 150 to
    // 250; at x = 0 it is the full 0 to 400.
    SetLocalRect(-x, -y, x + width, y + height);
    SetFadeFactor(m_Fade.Get());
    return m_XOpening.IsAtEnd() && m_YOpening.IsAtEnd() && m_Fade.IsAtEnd();
}

bool CSlideSprite::AppearStep()
{
    return _Step();
}

bool CSlideSprite::DisappearStep()
{
    return _Step();
}
