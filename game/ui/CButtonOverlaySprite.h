#pragma once

#include "engine/graphics/CCellSprite.h"
#include "game/ui/COverlaySprite.h"

// The overlay of a button's glow: while linked it fades from the linked
// sprite's look to its own cell.
class CButtonOverlaySprite : public COverlaySprite<CCellSprite> {};
