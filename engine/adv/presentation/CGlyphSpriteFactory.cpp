/*
 * Turns a type number into a new sprite; CMessageText makes and frees its glyph sprites through
 * this pair.
 */
#include "engine/adv/presentation/CGlyphSpriteFactory.h"

#include "engine/adv/presentation/CGlyphFadeSprite.h"
#include "engine/adv/presentation/CGlyphSprite.h"

CAnimSprite* CGlyphSpriteFactory::Create(int32_t type)
{
    if (type == 1)
        return new CGlyphFadeSprite;
    return new CGlyphSprite;
}

void CGlyphSpriteFactory::Release(CAnimSprite* sprite)
{
    delete sprite;
}
