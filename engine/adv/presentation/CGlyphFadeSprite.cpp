/*
 * Takes the fade factor from a linear counter: the begin hooks load it with the range and the user
 * value, both step methods share _Step, and the end hooks set the exact final factor.
 */
#include "engine/adv/presentation/CGlyphFadeSprite.h"

void CGlyphFadeSprite::OnAppearBegin()
{
    m_Counter.Set(0, 256, GetUserValue());
    SetFadeFactor(0);
}

void CGlyphFadeSprite::OnAppearEnd()
{
    SetFadeFactor(256);
}

void CGlyphFadeSprite::OnDisappearBegin()
{
    m_Counter.Set(256, 0, GetUserValue());
    SetFadeFactor(256);
}

void CGlyphFadeSprite::OnDisappearEnd()
{
    SetFadeFactor(0);
}

bool CGlyphFadeSprite::AppearStep()
{
    return _Step();
}

bool CGlyphFadeSprite::DisappearStep()
{
    return _Step();
}

bool CGlyphFadeSprite::_Step()
{
    m_Counter.Next();
    SetFadeFactor(m_Counter.Get());
    return m_Counter.IsAtEnd();
}
