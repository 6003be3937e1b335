/*
 * Default clip handling: setting is ignored and the rectangle reads all zero.
 */
#include "engine/graphics/ISprite.h"

void ISprite::SetClipRect(int32_t, int32_t, int32_t, int32_t)
{
}

RECT& ISprite::GetClipRect(RECT& out)
{
    out = RECT{0, 0, 0, 0};
    return out;
}

bool ISprite::IsClipped()
{
    return false;
}
