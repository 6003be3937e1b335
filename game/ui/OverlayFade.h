#pragma once

#include "engine/system/Types.h"

#include <cstdint>

class CImageSprite;
class CSurface;

// The cross-fade drawing shared by the overlay sprites.
namespace overlay_fade {

// Both pictures at width x height (extra pixels included) and depth bpp (0:
// the default depth); false, with both released, when either cannot be made.
bool MakePictures(CSurface& from, CSurface& to, int32_t width, int32_t height, int32_t bpp);

// Draws at own's destination, within rect, the fade from linked's look to
// own's at progress 0..1024, over the target's pixels there. The pictures
// are remade at the target's depth when they do not fit; when that fails the
// linked sprite draws as it is. Clears both dirty lists. Needs a created
// target and a linked sprite.
void Draw(CSurface& target, RECT rect, CImageSprite& own, CImageSprite& linked, CSurface& from, CSurface& to,
    int32_t progress);

} // namespace overlay_fade
