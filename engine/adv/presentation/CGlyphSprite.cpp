#include "engine/adv/presentation/CGlyphSprite.h"

void CGlyphSprite::OnAppearBegin()
{
    // Appear has finished any run already: this finds the sprite idle.
    Finish();
}

void CGlyphSprite::OnAppearEnd()
{
    SetFadeFactor(256);
}

void CGlyphSprite::OnDisappearBegin()
{
    Finish();
}

void CGlyphSprite::OnDisappearEnd()
{
    SetFadeFactor(0);
}
