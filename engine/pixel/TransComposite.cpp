/*
 * Shared helpers for the transition steps: region arithmetic that cannot wrap, the depth check,
 * and the final notification.
 */
#include "engine/pixel/TransComposite.h"

#include "engine/graphics/ISurface.h"
#include "engine/pixel/TransitionClip.h"

#include <algorithm>
#include <limits>

namespace pixel {

int32_t Clamp32(int64_t v)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

RECT RegionRect(const POINT& pt, const SIZE& size)
{
    // The sum is made in 64 bits, then held: x = 2147483600 with width 100 gives right =
    // 2147483647 instead of a negative edge.
    return RECT{pt.x, pt.y, Clamp32(int64_t{pt.x} + size.cx), Clamp32(int64_t{pt.y} + size.cy)};
}

bool SameDepth(ISurface* dest, ISurface* oldPicture, ISurface* newPicture)
{
    // Tested first because GetBpp is then called on all three.
    if (!dest || !oldPicture || !newPicture)
        return false;
    const int32_t bpp = dest->GetBpp();
    return oldPicture->GetBpp() == bpp && newPicture->GetBpp() == bpp;
}

RECT RegionWithin(ISurface* dest, const POINT& dstPt, const SIZE& size, const RECT& clip)
{
    int32_t w = 0, h = 0;
    dest->GetSize(w, h);
    // dest must not be null here. For example, dstPt.x = -10, width 100, a clip from 0 to 640 and
    // a destination 50 wide give left 0 and right 50.
    const int64_t left = std::max<int64_t>({dstPt.x, clip.left, 0});
    const int64_t top = std::max<int64_t>({dstPt.y, clip.top, 0});
    const int64_t right = std::min<int64_t>({int64_t{dstPt.x} + size.cx, clip.right, w});
    const int64_t bottom = std::min<int64_t>({int64_t{dstPt.y} + size.cy, clip.bottom, h});
    if (right <= left || bottom <= top)
        return RECT{0, 0, 0, 0};
    // The casts cannot lose bits: left and top are at least 0, and right and bottom are at most
    // the destination's size.
    return RECT{static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right),
        static_cast<int32_t>(bottom)};
}

void TellTransition(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt, const POINT& oldPt,
    const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress)
{
    if (!dest)
        return;
    // progress is passed on as the caller gave it, unclamped, and plays no part in the touched
    // rect.
    const RECT touched = CalcTransitionRect(dest, oldPicture, newPicture, dstPt, oldPt, newPt, size, clip);
    dest->OnTransitionBlt(oldPicture, newPicture, &dstPt, &oldPt, &newPt, &size, &clip, progress, touched);
}

} // namespace pixel
