/*
 * Draws a wipe as a series of opacity blits, one for each strip of the source rect that is at
 * least partly revealed. The public functions only fix a direction and an optional held source;
 * DrawWipe does the work for all four directions by treating rows and columns as one axis. BltWipe
 * runs DrawWipe and then sends one more notification for the whole blit. When source and
 * destination may share pixels, the source has to be held before the first strip is drawn, because
 * later strips would otherwise read pixels already changed.
 */
#include "engine/pixel/BltWipe.h"

#include "engine/graphics/ISurface.h"
#include "engine/pixel/BltClip.h"
#include "engine/pixel/DissolvePattern.h"
#include "engine/pixel/HeldSource.h"
#include "engine/pixel/SurfaceDraw.h"

#include <algorithm>
#include <limits>

namespace {

// Guards the narrowing casts in DrawWipe, whose sums are formed in 64 bits.
bool FitsInt32(int64_t v)
{
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

// The rect and point arithmetic in 64 bits: len may reach 2^32 - 1.
void DrawWipe(const HeldSource* held, WipeDirection direction, ISurface* dest, ISurface* src, const POINT& dstPt,
    const RECT& srcRect, const RECT& clipRect, int32_t opacity, int32_t progress)
{
    if (!dest || !src)
        return;
    const int64_t p = pixel::ClampProgress(progress);
    const bool rows = direction == WipeDirection::Down || direction == WipeDirection::Up;
    const bool fromStart = direction == WipeDirection::Down || direction == WipeDirection::Right;
    const int64_t first = rows ? srcRect.top : srcRect.left;
    const int64_t len = (rows ? srcRect.bottom : srcRect.right) - first;
    const int64_t c = len >> 4;
    // c is the divisor below, so a length of 1 to 15, where len >> 4 is 0, must leave here.
    if (len <= 0 || c == 0)
        return;
    // With len 100, c is 6 and the bracket is 6 + 400 / 6 = 72. Progress 512 gives off 36: strips
    // 0 to 7 are full, strip 8 shows 4 and strip 9 none. Progress 1024 gives 72, leaving 8 for
    // strip 16, which needs only 4.
    const int64_t off = (p * (c + 4 * len / c)) >> 10;
    CHeldSourceCopy own;
    // No copy is tried when the caller supplied one or when no strip will be drawn. own is
    // declared outside this condition because held may refer to it throughout the loop.
    if (!held && off > 0 && own.Hold(dest, src, srcRect, CalcBltRect(dest, src, dstPt, srcRect, clipRect, opacity, 0)))
        held = own.Get();
    const int64_t at = rows ? dstPt.y : dstPt.x;
    for (int64_t k = 0; k * c < len; ++k) {
        // Falls by 4 with each strip, so the first one with nothing to show ends the loop.
        const int64_t shown = off - 4 * k;
        if (shown <= 0)
            break;
        const int64_t n = std::min({shown, c, len - k * c});
        // Up and Left count from the far end: with len 100 and c 6, strip 0 showing 4 starts at 96
        // and grows towards 94. The same offset goes to source and destination, so the picture is
        // uncovered in place and does not slide.
        const int64_t start = fromStart ? k * c : len - k * c - n;
        // A strip wholly past the 32-bit coordinates meets no destination.
        if (!FitsInt32(at + start))
            continue;
        const auto stripAt = static_cast<int32_t>(at + start);
        // Needs no range check: start and start + n lie within 0..len, so both edges stay inside
        // the source rect.
        const auto stripStart = static_cast<int32_t>(first + start);
        const auto stripEnd = static_cast<int32_t>(first + start + n);
        const POINT point = rows ? POINT{dstPt.x, stripAt} : POINT{stripAt, dstPt.y};
        const RECT strip = rows ? RECT{srcRect.left, stripStart, srcRect.right, stripEnd}
                                : RECT{stripStart, srcRect.top, stripEnd, srcRect.bottom};
        BltNormalFrom(held, dest, src, point, strip, clipRect, opacity, 0);
    }
}

void BltWipe(const HeldSource* held, WipeDirection direction, ISurface* dest, ISurface* src, const POINT& dstPt,
    const RECT& srcRect, const RECT& clipRect, int32_t opacity, int32_t progress)
{
    DrawWipe(held, direction, dest, src, dstPt, srcRect, clipRect, opacity, progress);
    // Sent with the full srcRect and the caller's progress, even if no strip was drawn, whereas
    // the strip blits are passed 0 for progress.
    if (dest)
        dest->OnBlt(src, &dstPt, &srcRect, &clipRect, opacity, progress,
            CalcBltRect(dest, src, dstPt, srcRect, clipRect, opacity, progress));
}

} // namespace

void DrawWipeDown(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect,
    int32_t opacity, int32_t progress)
{
    DrawWipe(nullptr, WipeDirection::Down, dest, src, dstPt, srcRect, clipRect, opacity, progress);
}

void DrawWipeUp(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect,
    int32_t opacity, int32_t progress)
{
    DrawWipe(nullptr, WipeDirection::Up, dest, src, dstPt, srcRect, clipRect, opacity, progress);
}

void DrawWipeRight(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect,
    int32_t opacity, int32_t progress)
{
    DrawWipe(nullptr, WipeDirection::Right, dest, src, dstPt, srcRect, clipRect, opacity, progress);
}

void DrawWipeLeft(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect,
    int32_t opacity, int32_t progress)
{
    DrawWipe(nullptr, WipeDirection::Left, dest, src, dstPt, srcRect, clipRect, opacity, progress);
}

void BltWipeDown(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect,
    int32_t opacity, int32_t progress)
{
    BltWipe(nullptr, WipeDirection::Down, dest, src, dstPt, srcRect, clipRect, opacity, progress);
}

void BltWipeUp(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect,
    int32_t opacity, int32_t progress)
{
    BltWipe(nullptr, WipeDirection::Up, dest, src, dstPt, srcRect, clipRect, opacity, progress);
}

void BltWipeRight(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect,
    int32_t opacity, int32_t progress)
{
    BltWipe(nullptr, WipeDirection::Right, dest, src, dstPt, srcRect, clipRect, opacity, progress);
}

void BltWipeLeft(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect,
    int32_t opacity, int32_t progress)
{
    BltWipe(nullptr, WipeDirection::Left, dest, src, dstPt, srcRect, clipRect, opacity, progress);
}

// A non-null held stops DrawWipe from taking its own copy, which would come too late once the
// caller has drawn over the source.
void BltWipeFrom(const HeldSource* held, WipeDirection direction, ISurface* dest, ISurface* src, const POINT& dstPt,
    const RECT& srcRect, const RECT& clipRect, int32_t opacity, int32_t progress)
{
    BltWipe(held, direction, dest, src, dstPt, srcRect, clipRect, opacity, progress);
}
