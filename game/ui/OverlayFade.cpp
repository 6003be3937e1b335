/*
 * Builds a cross-fade from two off-screen pictures, one for each sprite's look. Draw copies the
 * target's pixels into both, draws the linked sprite into one and the own sprite into the other,
 * and blends the pair back onto the target. To draw into a picture, a sprite is moved to the
 * origin for a moment and then put back, so both sprites are changed during the call and must not
 * be in use elsewhere.
 */
#include "game/ui/OverlayFade.h"

#include "engine/graphics/CImageSprite.h"
#include "engine/graphics/CSurface.h"
#include "engine/graphics/SpriteRect.h"
#include "engine/pixel/CSurfaceLockGuard.h"

#include <cstring>

namespace overlay_fade {

namespace {

constexpr int32_t kCrossFade = 1;

int32_t Width(const RECT& r)
{
    return r.right - r.left;
}

int32_t Height(const RECT& r)
{
    return r.bottom - r.top;
}

// Larger pictures count as fitting, so extra pixels cause no remake: 210 x 110 serves 200 x 100.
// Another depth does not fit, since CopyUnder copies raw bytes.
bool Fits(CSurface& picture, int32_t width, int32_t height, int32_t bpp)
{
    if (!picture.IsCreated() || picture.GetBpp() != bpp)
        return false;
    int32_t w = 0, h = 0;
    picture.GetSize(w, h);
    return w >= width && h >= height;
}

// Copies the target's pixels at (x, y), the size of the picture's
// width x height, into the picture at (0, 0) as they are (no key, no
// alpha). Same depths only. Parts outside the target are left black.
void CopyUnder(CSurface& target, int32_t x, int32_t y, int32_t width, int32_t height, CSurface& picture)
{
    int32_t tw = 0, th = 0;
    target.GetSize(tw, th);
    const RECT wanted{x, y, x + width, y + height};
    const RECT inside = sprite_rect::Intersect(wanted, RECT{0, 0, tw, th});
    // Black is needed only where the copy will not reach; a rectangle wholly inside the target is
    // overwritten completely.
    if (!sprite_rect::Equal(inside, wanted))
        picture.FillAll(0);
    if (sprite_rect::IsEmpty(inside))
        return;
    CSurfaceLockGuard targetLock(&target);
    CSurfaceLockGuard pictureLock(&picture);
    if (!targetLock.IsLocked() || !pictureLock.IsLocked())
        return;
    const uint8_t* from = target.GetBits();
    uint8_t* to = picture.GetBits();
    // Rounds up to whole bytes: 15 and 16 bits give 2, 24 gives 3.
    const int32_t bytes = (target.GetBpp() + 7) / 8;
    if (!from || !to || bytes <= 0)
        return;
    const int32_t fromPitch = target.GetPitch(), toPitch = picture.GetPitch();
    const size_t rowBytes = size_t(Width(inside)) * size_t(bytes);
    // Rows and columns keep their place relative to (x, y): with x = -10 the target's column 0
    // lands in the picture's column 10.
    for (int32_t row = inside.top; row < inside.bottom; ++row)
        std::memcpy(to + ptrdiff_t(row - y) * toPitch + ptrdiff_t(inside.left - x) * bytes,
            from + ptrdiff_t(row) * fromPitch + ptrdiff_t(inside.left) * bytes, rowBytes);
}

// The sprite's look drawn into the picture as if the sprite stood at (0, 0):
// destination and clip moved there for the draw and put back after. plain
// takes the image sprite's own drawing (the overlay's look of itself).
void DrawAtOrigin(CImageSprite& sprite, CSurface& picture, bool plain)
{
    const RECT dest = sprite.GetDestRect();
    const bool clipped = sprite.IsClipped();
    RECT clip{0, 0, 0, 0};
    sprite.GetClipRect(clip);
    sprite.SetDestRect(0, 0, Width(dest), Height(dest));
    // The clip moves with the sprite, so the same part shows: a clip left of 320 on a destination
    // at 300 becomes 20.
    if (clipped)
        sprite.SetClipRect(clip.left - dest.left, clip.top - dest.top, clip.right - dest.left, clip.bottom - dest.top);
    const RECT whole{0, 0, Width(dest), Height(dest)};
    // The qualified call skips virtual dispatch. An overlay sprite's own Draw makes the cross-fade
    // while linked, so a virtual call here would start the fade again from inside itself.
    if (plain)
        sprite.CImageSprite::Draw(&picture, whole);
    else
        sprite.Draw(&picture, whole);
    if (clipped)
        sprite.SetClipRect(clip.left, clip.top, clip.right, clip.bottom);
    sprite.SetDestRect(dest.left, dest.top, dest.right, dest.bottom);
}

} // namespace

bool MakePictures(CSurface& from, CSurface& to, int32_t width, int32_t height, int32_t bpp)
{
    if (width > 0 && height > 0 && from.Create(width, height, bpp, false) && to.Create(width, height, bpp, false))
        return true;
    // Either both pictures exist or neither does, also when only the second one failed.
    from.Release();
    to.Release();
    return false;
}

void Draw(CSurface& target, RECT rect, CImageSprite& own, CImageSprite& linked, CSurface& from, CSurface& to,
    int32_t progress)
{
    const RECT o = own.GetDestRect();
    const RECT l = linked.GetDestRect();
    const int32_t width = Width(o), height = Height(o);
    RECT clip = sprite_rect::Intersect(rect, o);
    if (linked.IsClipped()) {
        RECT linkedClip{0, 0, 0, 0};
        // Own's clip is not part of this; it takes effect inside own's picture, in DrawAtOrigin.
        // With rect 0 to 640, own 100 to 300 and a linked clip from 150 to 640, the blend covers
        // 150 to 300.
        clip = sprite_rect::Intersect(clip, linked.GetClipRect(linkedClip));
    }
    const int32_t bpp = target.GetBpp();
    const bool pictures = width > 0 && height > 0 &&
        ((Fits(from, width, height, bpp) && Fits(to, width, height, bpp)) ||
            MakePictures(from, to, width, height, bpp));
    if (!pictures) {
        linked.Draw(&target, rect);
    } else if (!sprite_rect::IsEmpty(clip)) {
        // The backgrounds go in before the looks, because the copy overwrites the picture while
        // the sprites draw over it.
        CopyUnder(target, l.left, l.top, width, height, from);
        CopyUnder(target, o.left, o.top, width, height, to);
        DrawAtOrigin(linked, from, false);
        DrawAtOrigin(own, to, true);
        target.BltTransition(kCrossFade, &from, &to, o.left, o.top, 0, 0, 0, 0, width, height, clip, progress);
    }
    // Reached on every path, also when the clip was empty and nothing was drawn.
    own.GetDirtyList().Clear();
    linked.GetDirtyList().Clear();
}

} // namespace overlay_fade
