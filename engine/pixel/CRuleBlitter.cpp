#include "engine/pixel/CRuleBlitter.h"

#include "engine/graphics/ISurface.h"
#include "engine/pixel/BlendPixel.h"
#include "engine/pixel/BltClip.h"
#include "engine/pixel/CRuleMask.h"
#include "engine/pixel/CSurfaceLockGuard.h"
#include "engine/pixel/CrossFadePixel.h"
#include "engine/pixel/CrossFadeSimd.h"
#include "engine/pixel/PixelAccess.h"
#include "engine/pixel/PixelFormat.h"
#include "engine/pixel/TransitionClip.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>
#include <type_traits>

namespace {

using pixel::Load16;
using pixel::Store16;

inline int32_t ClampProgress(int32_t d)
{
    return d < 0 ? 0 : d >= 1023 ? 1024 : d;
}

// Per-depth pixel operations of the rule kernels. Key is the colour key in
// the kernel's form (packed at 15 and 16 bits; at 24 bits its low 24 bits are
// compared, at 32 bits the whole pixel).
template <uint16_t* (*BlendFn)(uint16_t*, const uint16_t*, int),
    uint16_t* (*FadeFn)(uint16_t*, const uint16_t*, const uint16_t*, int), uint16_t (*PackFn)(uint32_t)>
struct R16 {
    static constexpr int kBytes = 2;
    static void Blend(uint8_t* d, const uint8_t* s, int w)
    {
        uint16_t dv = Load16(d), sv = Load16(s);
        BlendFn(&dv, &sv, w);
        Store16(d, dv);
    }
    static void Fade(uint8_t* d, const uint8_t* o, const uint8_t* n, int w)
    {
        uint16_t dv, ov = Load16(o), nv = Load16(n);
        FadeFn(&dv, &ov, &nv, w);
        Store16(d, dv);
    }
    static bool IsKey(const uint8_t* s, uint32_t key) { return Load16(s) == key; }
    static uint32_t KeyOf(uint32_t key) { return PackFn(key); }
};

using R555 = R16<BlendPixel555, CrossFadePixel555, PackKey555>;
using R565 = R16<BlendPixel565, CrossFadePixel565, PackKey565>;

struct R24 {
    static constexpr int kBytes = 3;
    static void Blend(uint8_t* d, const uint8_t* s, int w) { BlendPixel24(d, s, w); }
    static void Fade(uint8_t* d, const uint8_t* o, const uint8_t* n, int w) { CrossFadePixel24(d, o, n, w); }
    static bool IsKey(const uint8_t* s, uint32_t key)
    {
        return (s[0] | (s[1] << 8) | (static_cast<uint32_t>(s[2]) << 16)) == (key & 0xFFFFFF);
    }
    static uint32_t KeyOf(uint32_t key) { return key; }
};

struct R32 {
    static constexpr int kBytes = 4;
    static void Blend(uint8_t* d, const uint8_t* s, int w) { BlendPixel32(d, s, w); }
    static void Fade(uint8_t* d, const uint8_t* o, const uint8_t* n, int w) { CrossFadePixel32(d, o, n, w); }
    static bool IsKey(const uint8_t* s, uint32_t key)
    {
        uint32_t v;
        std::memcpy(&v, s, 4);
        return v == key;
    }
    static uint32_t KeyOf(uint32_t key) { return key; }
};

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

template <class D, Source Kind>
void RuleKernel(const WipeRows& r, const uint8_t (&levels)[256], uint32_t key)
{
    uint8_t* d = r.dst;
    const uint8_t* s = r.src;
    const uint8_t* sa = r.srcAlpha;
    const uint8_t* m = r.mask;
    for (int32_t y = 0; y < r.height; ++y) {
        for (int32_t x = 0; x < r.width; ++x) {
            int w = levels[m[x]];
            if constexpr (Kind == Source::Alpha)
                w += sa[x] - 255;
            if (w <= 0)
                continue;
            const uint8_t* sp = s + x * D::kBytes;
            if constexpr (Kind == Source::Key) {
                if (D::IsKey(sp, key))
                    continue;
            }
            D::Blend(d + x * D::kBytes, sp, w);
        }
        d += r.dstPitch;
        s += r.srcPitch;
        if constexpr (Kind == Source::Alpha)
            sa += r.srcAlphaPitch;
        m += r.maskStride;
    }
}

template <class D>
void RuleKernelOpaque(const WipeRows& r, const uint8_t (&levels)[256])
{
    RuleKernel<D, Source::Opaque>(r, levels, 0);
}

template <class D>
void RuleKernelKey(const WipeRows& r, const uint8_t (&levels)[256], uint32_t key)
{
    RuleKernel<D, Source::Key>(r, levels, D::KeyOf(key));
}

template <class D>
void RuleKernelAlpha(const WipeRows& r, const uint8_t (&levels)[256])
{
    RuleKernel<D, Source::Alpha>(r, levels, 0);
}

// Calls body with the pixel operations of a depth; other depths draw nothing.
template <class Body>
void ByDepth(int bpp, Body body)
{
    switch (bpp) {
    case 15:
        body(R555{});
        break;
    case 16:
        body(R565{});
        break;
    case 24:
        body(R24{});
        break;
    case 32:
        body(R32{});
        break;
    default:
        break;
    }
}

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

template <class D>
void RuleFadeKernel(const FadeRows& r, const uint8_t (&levels)[256])
{
    uint8_t* d = r.dst;
    const uint8_t* o = r.oldRow;
    const uint8_t* n = r.newRow;
    const uint8_t* m = r.mask;
    for (int32_t y = 0; y < r.height; ++y) {
        int32_t x = 0;
#if defined(__SSE2__)
        if constexpr (std::is_same_v<D, R32>) {
            for (; x + 4 <= r.width; x += 4) {
                const uint32_t weights = levels[m[x]] | (levels[m[x + 1]] << 8) | (levels[m[x + 2]] << 16)
                    | (static_cast<uint32_t>(levels[m[x + 3]]) << 24);
                const auto load = [x](const uint8_t* row) {
                    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x * 4));
                };
                // Four weights 0 give the old pixels, four weights 255 the new ones.
                __m128i out;
                if (weights == 0)
                    out = load(o);
                else if (weights == 0xFFFFFFFFu)
                    out = load(n);
                else
                    out = pixel_simd::CrossFade4x32(load(o), load(n), load(d), weights);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x * 4), out);
            }
        }
#endif
        for (; x < r.width; ++x)
            D::Fade(d + x * D::kBytes, o + x * D::kBytes, n + x * D::kBytes, levels[m[x]]);
        d += r.dstPitch;
        o += r.oldPitch;
        n += r.newPitch;
        m += r.maskStride;
    }
}

uint8_t* PixelAt(uint8_t* bits, int32_t pitch, int32_t x, int32_t y, int bytes)
{
    return bits + static_cast<ptrdiff_t>(y) * pitch + static_cast<ptrdiff_t>(x) * bytes;
}

// The mask byte under clipped destination point p for a mask anchored at
// origin.
const uint8_t* MaskAt(const CRuleMask& mask, const POINT& p, const POINT& origin)
{
    return mask.GetMap() + (static_cast<ptrdiff_t>(p.x) - origin.x)
        + (static_cast<ptrdiff_t>(p.y) - origin.y) * mask.GetStride();
}

// The two locks of a wipe, released source first.
struct WipeLocks {
    std::optional<CSurfaceLockGuard> dest;
    std::optional<CSurfaceLockGuard> src;
};

// Locks the destination, then the source, and finds the rows of the area
// (without the source's alpha plane) and the source's depth; false draws
// nothing (depths of different widths, a failed lock, no pixels).
bool LockWipe(const CRuleMask& mask, ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect,
    const POINT& origin, WipeLocks& locks, WipeRows& rows, int& bpp)
{
    bpp = src->GetBpp();
    const int bytes = BytesPerPixel(bpp);
    // A kernel of the source's width would run past the destination's rows.
    if (bytes == 0 || bytes != BytesPerPixel(dest->GetBpp()))
        return false;
    locks.dest.emplace(dest);
    if (!locks.dest->IsLocked())
        return false;
    locks.src.emplace(src);
    if (!locks.src->IsLocked())
        return false;
    uint8_t* destBits = dest->GetBits();
    uint8_t* srcBits = src->GetBits();
    if (!destBits || !srcBits)
        return false;
    rows = WipeRows{PixelAt(destBits, dest->GetPitch(), dstPt.x, dstPt.y, bytes), dest->GetPitch(),
        PixelAt(srcBits, src->GetPitch(), srcRect.left, srcRect.top, bytes), src->GetPitch(), nullptr, 0,
        MaskAt(mask, dstPt, origin), mask.GetStride(), srcRect.right - srcRect.left, srcRect.bottom - srcRect.top};
    return true;
}

} // namespace

void CRuleBlitter::BuildLevels(uint8_t (&levels)[256], int softness, int32_t d, int32_t alpha)
{
    const int s = std::clamp(softness, 0, 255);
    const int progress = ClampProgress(d);
    const int opacity = std::clamp(alpha, 0, 255);
    const int f = (256 + s) * progress / 1024;
    const int p = f * 256;
    for (int i = 0; i < 256; ++i) {
        const int q = (p - 256 * i) / (s + 1);
        levels[i] = static_cast<uint8_t>(std::clamp(q + opacity - 255, 0, 255));
    }
}

void CRuleBlitter::BltRule(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect,
    const RECT& clipRect, int32_t alpha, int32_t d) const
{
    if (!dest || !src || !m_Mask || !m_Mask->GetMap())
        return;
    int maskW = 0, maskH = 0;
    m_Mask->GetSize(&maskW, &maskH);
    POINT p = dstPt;
    RECT s = srcRect;
    if (maskW < static_cast<int64_t>(s.right) - s.left)
        s.right = s.left + maskW;
    if (maskH < static_cast<int64_t>(s.bottom) - s.top)
        s.bottom = s.top + maskH;
    ClipBlt(dest, src, p, s, clipRect, alpha, d);
    if (s.right - s.left <= 0 || s.bottom - s.top <= 0)
        return;
    const int32_t opacity = std::clamp(alpha, 0, 255);
    const int32_t progress = ClampProgress(d);
    switch (src->GetBlitType() & 3) {
    case 0:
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
    ByDepth(bpp, [&](auto depth) { RuleKernelOpaque<decltype(depth)>(rows, levels); });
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
    ByDepth(bpp, [&](auto depth) { RuleKernelKey<decltype(depth)>(rows, levels, key); });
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
    if (!plane)
        return;
    const int32_t planePitch = src->GetAlphaPitch();
    uint8_t levels[256];
    BuildLevels(levels, m_Mask->GetSoftness(), d, alpha);
    rows.srcAlpha = plane + static_cast<ptrdiff_t>(srcRect.top) * planePitch + srcRect.left;
    rows.srcAlphaPitch = planePitch;
    ByDepth(bpp, [&](auto depth) { RuleKernelAlpha<decltype(depth)>(rows, levels); });
}

void CRuleBlitter::TransRuleFade(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt,
    const POINT& oldPt, const POINT& newPt, const SIZE& size, const RECT& clip, int32_t d) const
{
    if (!dest || !oldPicture || !newPicture || !m_Mask || !m_Mask->GetMap())
        return;
    const int bpp = dest->GetBpp();
    if (oldPicture->GetBpp() != bpp || newPicture->GetBpp() != bpp)
        return;
    int maskW = 0, maskH = 0;
    m_Mask->GetSize(&maskW, &maskH);
    POINT dp = dstPt, op = oldPt, np = newPt;
    SIZE sz{std::min(size.cx, maskW), std::min(size.cy, maskH)};
    ClipTransition(dest, oldPicture, newPicture, dp, op, np, sz, clip);
    if (sz.cx <= 0 || sz.cy <= 0)
        return;
    const int32_t progress = ClampProgress(d);
    if ((dest->GetBlitType() & 3) != 0)
        return;
    TransRuleFadeDraw(dest, oldPicture, newPicture, dp, op, np, dstPt, sz, progress);
}

void CRuleBlitter::TransRuleFadeDraw(ISurface* dest, ISurface* oldPicture, ISurface* newPicture,
    const POINT& dstPt, const POINT& oldPt, const POINT& newPt, const POINT& origin, const SIZE& size,
    int32_t d) const
{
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
    const int bytes = BytesPerPixel(bpp);
    uint8_t* destBits = dest->GetBits();
    uint8_t* oldBits = oldPicture->GetBits();
    uint8_t* newBits = newPicture->GetBits();
    if (bytes == 0 || !destBits || !oldBits || !newBits)
        return;

    uint8_t levels[256];
    BuildLevels(levels, m_Mask->GetSoftness(), d, 255);
    const FadeRows rows{PixelAt(destBits, dest->GetPitch(), dstPt.x, dstPt.y, bytes),
        PixelAt(oldBits, oldPicture->GetPitch(), oldPt.x, oldPt.y, bytes),
        PixelAt(newBits, newPicture->GetPitch(), newPt.x, newPt.y, bytes), dest->GetPitch(), oldPicture->GetPitch(),
        newPicture->GetPitch(), MaskAt(*m_Mask, dstPt, origin), m_Mask->GetStride(), size.cx, size.cy};
    ByDepth(bpp, [&](auto depth) { RuleFadeKernel<decltype(depth)>(rows, levels); });
}
