/*
 * Draws mask-ordered wipes and fades by turning each mask level into a blend weight through a
 * table built once per call. BltRule trims the source rect to the mask, clips it and picks a
 * routine by blit type; that routine locks both surfaces through LockWipe, builds the table and
 * runs RuleKernel. TransRuleFade prepares two pictures in the same way for RuleFadeKernel. The
 * unclipped destination point travels along as origin, so that clipping does not shift the mask.
 * Where a source overlaps the destination's own pixels, its rows come from copies that must
 * outlive the kernel.
 */
#include "engine/pixel/CRuleBlitter.h"

#include "engine/graphics/ISurface.h"
#include "engine/pixel/BlendPixel.h"
#include "engine/pixel/BltClip.h"
#include "engine/pixel/CRuleMask.h"
#include "engine/pixel/CSurfaceLockGuard.h"
#include "engine/pixel/CrossFadePixel.h"
#include "engine/pixel/CrossFadeSimd.h"
#include "engine/pixel/PixelTraits.h"
#include "engine/pixel/SourceCopy.h"
#include "engine/pixel/Sse2.h"
#include "engine/pixel/TransitionClip.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>

namespace {

inline int32_t ClampProgress(int32_t d)
{
    // With softness 0, a progress of 1023 taken as it is would give F = 256 * 1023 / 1024 = 255 in
    // BuildLevels and leave mask level 255 at weight 0. Counted as 1024 it gives F = 256, and
    // every level finishes.
    return d < 0 ? 0 : d >= 1023 ? 1024 : d;
}

// A template argument of RuleKernel, so the pixel loop carries no run-time test for the kind of
// source.
enum class Source { Opaque, Key, Alpha };

// The clipped rows of one wipe, with the mask row of the first one.
struct WipeRows {
    uint8_t* dst;
    ptrdiff_t dstPitch;
    const uint8_t* src;
    ptrdiff_t srcPitch;
    const uint8_t* srcAlpha; // the source's plane, for alpha sources
    ptrdiff_t srcAlphaPitch;
    const uint8_t* mask;
    ptrdiff_t maskStride;
    int32_t width;
    int32_t height;
};

// colorKey counts for Source::Key only; it compares every stored byte.
template <class T, Source Kind>
void RuleKernel(const WipeRows& r, const uint8_t (&levels)[256], uint32_t colorKey)
{
    const pixel::ColourKey<T> key(colorKey);
    uint8_t* d = r.dst;
    const uint8_t* s = r.src;
    const uint8_t* sa = r.srcAlpha;
    const uint8_t* m = r.mask;
    for (int32_t y = 0; y < r.height; ++y) {
        for (int32_t x = 0; x < r.width; ++x) {
            // The table already contains the opacity, so an alpha source only adds its distance
            // from 255: a level weight of 200 and a source alpha of 155 give 200 + 155 - 255 =
            // 100.
            int w = levels[m[x]];
            if constexpr (Kind == Source::Alpha)
                w += sa[x] - 255;
            // The alpha term can push the weight below 0, so the test is not for 0 alone. Such
            // pixels keep what the destination holds.
            if (w <= 0)
                continue;
            const uint8_t* sp = s + x * T::kBytes;
            if constexpr (Kind == Source::Key) {
                if (key.Matches(sp))
                    continue;
            }
            pixel::BlendPixel<T>(d + x * T::kBytes, sp, w);
        }
        d += r.dstPitch;
        s += r.srcPitch;
        if constexpr (Kind == Source::Alpha)
            sa += r.srcAlphaPitch;
        m += r.maskStride;
    }
}

// The row pointers stand on the first clipped pixel of each picture. The pitches are kept apart
// because a copy taken for an overlap brings its own.
struct FadeRows {
    uint8_t* dst;
    const uint8_t* oldRow;
    const uint8_t* newRow;
    ptrdiff_t dstPitch;
    ptrdiff_t oldPitch;
    ptrdiff_t newPitch;
    const uint8_t* mask;
    ptrdiff_t maskStride;
    int32_t width;
    int32_t height;
};

// Unlike RuleKernel this skips no pixel: weight 0 still writes the old picture's pixel, since the
// destination need not hold it yet. At 32 bits the vector loop takes groups of four and leaves the
// rest to the scalar loop, so a width of 10 makes two groups and two single pixels.
template <class T>
void RuleFadeKernel(const FadeRows& r, const uint8_t (&levels)[256])
{
    uint8_t* d = r.dst;
    const uint8_t* o = r.oldRow;
    const uint8_t* n = r.newRow;
    const uint8_t* m = r.mask;
    for (int32_t y = 0; y < r.height; ++y) {
        int32_t x = 0;
#if defined(__SSE2__)
        if constexpr (T::kBytes == 4) {
            for (; x + 4 <= r.width; x += 4) {
                // Byte k holds the weight of pixel x + k, which lets one comparison test all four.
                // The last weight is widened to unsigned first, because 128 or more shifted by 24
                // does not fit a signed int.
                const uint32_t weights = levels[m[x]] | (levels[m[x + 1]] << 8) | (levels[m[x + 2]] << 16) |
                    (static_cast<uint32_t>(levels[m[x + 3]]) << 24);
                const auto load = [x](const uint8_t* row) { return pixel::sse2::Load128(row + x * 4); };
                // Four weights 0 give the old pixels, four weights 255 the new ones.
                __m128i out;
                if (weights == 0)
                    out = load(o);
                else if (weights == 0xFFFFFFFFu)
                    out = load(n);
                else
                    out = pixel::sse2::CrossFade4x32(load(o), load(n), load(d), weights);
                // The store follows all loads of its group; this order lets a picture be the
                // destination itself at the same place.
                pixel::sse2::Store128(d + x * 4, out);
            }
        }
#endif
        for (; x < r.width; ++x)
            pixel::CrossFadePixel<T>(d + x * T::kBytes, o + x * T::kBytes, n + x * T::kBytes, levels[m[x]]);
        d += r.dstPitch;
        o += r.oldPitch;
        n += r.newPitch;
        m += r.maskStride;
    }
}

uint8_t* PixelAt(uint8_t* bits, int32_t pitch, int32_t x, int32_t y, int bytes)
{
    // Both products are formed in ptrdiff_t, so on 64-bit builds a large row times the pitch does
    // not overflow 32 bits.
    return bits + static_cast<ptrdiff_t>(y) * pitch + static_cast<ptrdiff_t>(x) * bytes;
}

// The mask byte under clipped destination point p for a mask anchored at
// origin.
const uint8_t* MaskAt(const CRuleMask& mask, const POINT& p, const POINT& origin)
{
    // With the origin at (100, 50), the clipped point (110, 53) reads column 10 of mask row 3. p
    // must not lie left of or above origin, where the mask has no levels.
    return mask.GetMap() + (static_cast<ptrdiff_t>(p.x) - origin.x) +
        (static_cast<ptrdiff_t>(p.y) - origin.y) * mask.GetStride();
}

// The two locks of a wipe, released source first, and the copies of the
// source a wipe of a surface onto itself reads.
struct WipeLocks {
    // Declared before src because members are destroyed in reverse order. Both are optionals
    // because a guard locks in its constructor and cannot be assigned, so LockWipe has to build
    // them in place.
    std::optional<CSurfaceLockGuard> dest;
    std::optional<CSurfaceLockGuard> src;
    bool fromCopy = false;
    // Kept beside the locks because the rows may point into these buffers until the kernel has
    // finished.
    pixel::SourceCopy pixels;
    pixel::SourceCopy plane;
};

// Locks the destination, then the source, and finds the rows of the area
// (without the source's alpha plane) and the source's depth; false draws
// nothing (depths of different widths, a failed lock, no pixels). When the
// source rect meets the area drawn on the same pixels, the rows come from a
// copy of it.
bool LockWipe(const CRuleMask& mask, ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect,
    const POINT& origin, WipeLocks& locks, WipeRows& rows, int& bpp)
{
    bpp = src->GetBpp();
    const int bytes = pixel::BytesPerPixel(bpp);
    // A kernel of the source's width would run past the destination's rows.
    if (bytes == 0 || bytes != pixel::BytesPerPixel(dest->GetBpp()))
        return false;
    locks.dest.emplace(dest);
    if (!locks.dest->IsLocked())
        return false;
    locks.src.emplace(src);
    if (!locks.src->IsLocked())
        return false;
    // The pointers are fetched under the locks, and rows keeps them raw, so the caller must hold
    // locks for as long as it uses rows.
    uint8_t* destBits = dest->GetBits();
    uint8_t* srcBits = src->GetBits();
    if (!destBits || !srcBits)
        return false;
    rows = WipeRows{PixelAt(destBits, dest->GetPitch(), dstPt.x, dstPt.y, bytes), dest->GetPitch(),
        PixelAt(srcBits, src->GetPitch(), srcRect.left, srcRect.top, bytes), src->GetPitch(), nullptr, 0,
        MaskAt(mask, dstPt, origin), mask.GetStride(), srcRect.right - srcRect.left, srcRect.bottom - srcRect.top};
    const RECT drawn{dstPt.x, dstPt.y, dstPt.x + rows.width, dstPt.y + rows.height};
    // Equal base pointers mean shared pixels. Without a copy the kernel could read source pixels
    // that it has already blended over.
    locks.fromCopy = destBits == srcBits && pixel::Overlaps(drawn, srcRect);
    if (locks.fromCopy) {
        // Take needs the surface's pitch to walk the original rows, so srcPitch changes only
        // afterwards.
        rows.src = locks.pixels.Take(rows.src, rows.srcPitch, rows.width * bytes, rows.height);
        rows.srcPitch = locks.pixels.Pitch();
    }
    return true;
}

} // namespace

// Example with softness 255, progress 512 and alpha 255: F = 511 * 512 / 1024 = 255 and p = 65280.
// Level 0 gets 65280 / 256 = 255, level 128 gets 32512 / 256 = 127 and level 255 gets 0, so dark
// mask areas are done while bright ones have not begun.
void CRuleBlitter::BuildLevels(uint8_t (&levels)[256], int softness, int32_t d, int32_t alpha)
{
    const int s = std::clamp(softness, 0, 255);
    const int progress = ClampProgress(d);
    const int opacity = std::clamp(alpha, 0, 255);
    // F runs from 0 to 256 + s. At the top, level 255 gets 256 * (s + 1) / (s + 1) = 256 before
    // the opacity is applied, so at alpha 255 every softness ends with full weights. At 0 no entry
    // rises above 0 and a wipe draws nothing.
    const int f = (256 + s) * progress / 1024;
    const int p = f * 256;
    for (int i = 0; i < 256; ++i) {
        const int q = (p - 256 * i) / (s + 1);
        // Opacity shifts the weight instead of scaling it: at alpha 200 a q of 127 becomes 72, and
        // a q of 40 becomes -15 and is clamped to 0.
        levels[i] = static_cast<uint8_t>(std::clamp(q + opacity - 255, 0, 255));
    }
}

void CRuleBlitter::BltRule(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect,
    int32_t alpha, int32_t d) const
{
    if (!dest || !src || !m_Mask || !m_Mask->GetMap())
        return;
    int maskW = 0, maskH = 0;
    m_Mask->GetSize(&maskW, &maskH);
    POINT p = dstPt;
    RECT s = srcRect;
    // Trimming has to come before clipping, while the rect's corner still matches the mask's. With
    // a mask 100 wide, a source 160 wide and 30 columns clipped at the left, 70 columns remain;
    // trimming afterwards would keep 100 and read 30 past the mask's row. The widths are compared
    // in 64 bits so that extreme edges cannot overflow.
    if (maskW < static_cast<int64_t>(s.right) - s.left)
        s.right = s.left + maskW;
    if (maskH < static_cast<int64_t>(s.bottom) - s.top)
        s.bottom = s.top + maskH;
    ClipBlt(dest, src, p, s, clipRect, alpha, d);
    if (s.right - s.left <= 0 || s.bottom - s.top <= 0)
        return;
    const int32_t opacity = std::clamp(alpha, 0, 255);
    const int32_t progress = ClampProgress(d);
    // A value of 3 in the low two bits matches no kind and draws nothing.
    switch (src->GetBlitType() & 3) {
    case 0:
        // p is the clipped point to draw at; dstPt goes along unclipped as the mask's anchor.
        BltRuleOpaque(dest, src, p, s, dstPt, opacity, progress);
        break;
    case 1:
        BltRuleKey(dest, src, p, s, dstPt, opacity, progress);
        break;
    case 2:
        BltRuleAlpha(dest, src, p, s, dstPt, opacity, progress);
        break;
    default:
        break;
    }
}

void CRuleBlitter::BltRuleOpaque(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect,
    const POINT& origin, int32_t alpha, int32_t d) const
{
    WipeLocks locks;
    WipeRows rows{};
    int bpp = 0;
    if (!LockWipe(*m_Mask, dest, src, dstPt, srcRect, origin, locks, rows, bpp))
        return;
    uint8_t levels[256];
    BuildLevels(levels, m_Mask->GetSoftness(), d, alpha);
    pixel::WithPixelTraits(bpp, [&]<class T>() { RuleKernel<T, Source::Opaque>(rows, levels, 0); });
}

void CRuleBlitter::BltRuleKey(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect,
    const POINT& origin, int32_t alpha, int32_t d) const
{
    WipeLocks locks;
    WipeRows rows{};
    int bpp = 0;
    if (!LockWipe(*m_Mask, dest, src, dstPt, srcRect, origin, locks, rows, bpp))
        return;
    const uint32_t key = src->GetColorKey();
    uint8_t levels[256];
    BuildLevels(levels, m_Mask->GetSoftness(), d, alpha);
    pixel::WithPixelTraits(bpp, [&]<class T>() { RuleKernel<T, Source::Key>(rows, levels, key); });
}

void CRuleBlitter::BltRuleAlpha(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect,
    const POINT& origin, int32_t alpha, int32_t d) const
{
    WipeLocks locks;
    WipeRows rows{};
    int bpp = 0;
    if (!LockWipe(*m_Mask, dest, src, dstPt, srcRect, origin, locks, rows, bpp))
        return;
    const uint8_t* plane = src->GetAlphaBits();
    // Both surfaces are locked by now; the guards in locks release them on this return too.
    if (!plane)
        return;
    const int32_t planePitch = src->GetAlphaPitch();
    uint8_t levels[256];
    BuildLevels(levels, m_Mask->GetSoftness(), d, alpha);
    // The plane has one byte per pixel, so left is added without the pixel size.
    rows.srcAlpha = plane + static_cast<ptrdiff_t>(srcRect.top) * planePitch + srcRect.left;
    rows.srcAlphaPitch = planePitch;
    // The plane follows the decision LockWipe made for the pixels, with rows of width bytes
    // instead of width * bytes.
    if (locks.fromCopy) {
        rows.srcAlpha = locks.plane.Take(rows.srcAlpha, rows.srcAlphaPitch, rows.width, rows.height);
        rows.srcAlphaPitch = locks.plane.Pitch();
    }
    pixel::WithPixelTraits(bpp, [&]<class T>() { RuleKernel<T, Source::Alpha>(rows, levels, 0); });
}

void CRuleBlitter::TransRuleFade(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt,
    const POINT& oldPt, const POINT& newPt, const SIZE& size, const RECT& clip, int32_t d) const
{
    if (!dest || !oldPicture || !newPicture || !m_Mask || !m_Mask->GetMap())
        return;
    const int bpp = dest->GetBpp();
    // One pixel format serves all three surfaces in RuleFadeKernel, so depths of 15 and 16 bits do
    // not mix here even though both take two bytes. The wipe compares only the byte widths.
    if (oldPicture->GetBpp() != bpp || newPicture->GetBpp() != bpp)
        return;
    int maskW = 0, maskH = 0;
    m_Mask->GetSize(&maskW, &maskH);
    POINT dp = dstPt, op = oldPt, np = newPt;
    // The size is cut to the mask before clipping for the same reason as in BltRule.
    SIZE sz{std::min(size.cx, maskW), std::min(size.cy, maskH)};
    ClipTransition(dest, oldPicture, newPicture, dp, op, np, sz, clip);
    if (sz.cx <= 0 || sz.cy <= 0)
        return;
    const int32_t progress = ClampProgress(d);
    if ((dest->GetBlitType() & 3) != 0)
        return;
    TransRuleFadeDraw(dest, oldPicture, newPicture, dp, op, np, dstPt, sz, progress);
}

void CRuleBlitter::TransRuleFadeDraw(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt,
    const POINT& oldPt, const POINT& newPt, const POINT& origin, const SIZE& size, int32_t d) const
{
    // If a later lock fails, the guards already built release the earlier ones.
    CSurfaceLockGuard destLock(dest);
    if (!destLock.IsLocked())
        return;
    CSurfaceLockGuard oldLock(oldPicture);
    if (!oldLock.IsLocked())
        return;
    CSurfaceLockGuard newLock(newPicture);
    if (!newLock.IsLocked())
        return;
    const int bpp = oldPicture->GetBpp();
    const int bytes = pixel::BytesPerPixel(bpp);
    uint8_t* destBits = dest->GetBits();
    uint8_t* oldBits = oldPicture->GetBits();
    uint8_t* newBits = newPicture->GetBits();
    if (bytes == 0 || !destBits || !oldBits || !newBits)
        return;

    uint8_t levels[256];
    // At opacity 255 the opacity term in BuildLevels is 0, leaving weights that depend on progress
    // and softness alone.
    BuildLevels(levels, m_Mask->GetSoftness(), d, 255);
    ptrdiff_t oldPitch = oldPicture->GetPitch(), newPitch = newPicture->GetPitch();
    const uint8_t* oldRow = PixelAt(oldBits, oldPicture->GetPitch(), oldPt.x, oldPt.y, bytes);
    const uint8_t* newRow = PixelAt(newBits, newPicture->GetPitch(), newPt.x, newPt.y, bytes);
    // A picture that is the destination itself, at a region that meets the
    // one drawn elsewhere, is read from a copy. At the same place every pixel
    // is read before it is written, so it needs none.
    const RECT drawn{dstPt.x, dstPt.y, dstPt.x + size.cx, dstPt.y + size.cy};
    // Declared outside the branches because oldRow and newRow may point into them until the kernel
    // has run.
    pixel::SourceCopy oldCopy, newCopy;
    // Drawing at (0, 10) from (0, 0) of the same surface would overwrite picture row 10 while
    // drawing row 0, ten rows before it is read.
    if (oldBits == destBits && pixel::ShiftedOverlap(drawn, oldPt)) {
        oldRow = oldCopy.Take(oldRow, oldPitch, size.cx * bytes, size.cy);
        oldPitch = oldCopy.Pitch();
    }
    if (newBits == destBits && pixel::ShiftedOverlap(drawn, newPt)) {
        newRow = newCopy.Take(newRow, newPitch, size.cx * bytes, size.cy);
        newPitch = newCopy.Pitch();
    }
    const FadeRows rows{PixelAt(destBits, dest->GetPitch(), dstPt.x, dstPt.y, bytes), oldRow, newRow, dest->GetPitch(),
        oldPitch, newPitch, MaskAt(*m_Mask, dstPt, origin), m_Mask->GetStride(), size.cx, size.cy};
    pixel::WithPixelTraits(bpp, [&]<class T>() { RuleFadeKernel<T>(rows, levels); });
}
