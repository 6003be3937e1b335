#pragma once

#include "engine/graphics/CImageSprite.h"
#include "game/ui/COverlaySprite.h"

// The overlay on a plain image sprite: while linked it fades from the linked
// sprite's look to its own whole image.
class CImageOverlaySprite : public COverlaySprite<CImageSprite> {};
