#include "engine/pixel/CRuleBlitter.h"

#include "engine/graphics/ISurface.h"
#include "engine/pixel/BlendPixel.h"
#include "engine/pixel/BltClip.h"
#include "engine/pixel/CRuleMask.h"
#include "engine/pixel/CSurfaceLockGuard.h"
#include "engine/pixel/CrossFadePixel.h"
#include "engine/pixel/PixelFormat.h"
#include "engine/pixel/TransitionClip.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

inline uint16_t Load16(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

inline void Store16(uint8_t* p, uint16_t v)
{
    std::memcpy(p, &v, 2);
}

inline int32_t ClampProgress(int32_t d)
{
    return d < 0 ? 0 : d >= 1023 ? 1024 : d;
}

// Per-depth pixel operations of the rule kernels. Key is the colour key in
// the kernel's form (packed at 15 and 16 bits; at 24 bits its low 24 bits are
// compared, at 32 bits the whole pixel).
struct R555 {
    static constexpr int kBytes = 2;
    static void Blend(uint8_t* d, const uint8_t* s, int w)
    {
        uint16_t dv = Load16(d), sv = Load16(s);
        BlendPixel555(&dv, &sv, w);
        Store16(d, dv);
    }
    static void Fade(uint8_t* d, const uint8_t* o, const uint8_t* n, int w)
    {
        uint16_t dv, ov = Load16(o), nv = Load16(n);
        CrossFadePixel555(&dv, &ov, &nv, w);
        Store16(d, dv);
    }
    static bool IsKey(const uint8_t* s, uint32_t key) { return Load16(s) == key; }
    static uint32_t KeyOf(uint32_t key)
    {
        const uint8_t bgr[3] = {uint8_t(key), uint8_t(key >> 8), uint8_t(key >> 16)};
        return PackRgb555(bgr);
    }
};

struct R565 {
    static constexpr int kBytes = 2;
    static void Blend(uint8_t* d, const uint8_t* s, int w)
    {
        uint16_t dv = Load16(d), sv = Load16(s);
        BlendPixel565(&dv, &sv, w);
        Store16(d, dv);
    }
    static void Fade(uint8_t* d, const uint8_t* o, const uint8_t* n, int w)
    {
        uint16_t dv, ov = Load16(o), nv = Load16(n);
        CrossFadePixel565(&dv, &ov, &nv, w);
        Store16(d, dv);
    }
    static bool IsKey(const uint8_t* s, uint32_t key) { return Load16(s) == key; }
    static uint32_t KeyOf(uint32_t key)
    {
        const uint8_t bgr[3] = {uint8_t(key), uint8_t(key >> 8), uint8_t(key >> 16)};
        return PackRgb565(bgr);
    }
};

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

template <Source Kind>
void RunRuleKernel(int bpp, const WipeRows& r, const uint8_t (&levels)[256], uint32_t key)
{
    switch (bpp) {
    case 15:
        RuleKernel<R555, Kind>(r, levels, R555::KeyOf(key));
        break;
    case 16:
        RuleKernel<R565, Kind>(r, levels, R565::KeyOf(key));
        break;
    case 24:
        RuleKernel<R24, Kind>(r, levels, key);
        break;
    case 32:
        RuleKernel<R32, Kind>(r, levels, key);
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
        for (int32_t x = 0; x < r.width; ++x)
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

    const int kind = src->GetBlitType() & 3;
    if (kind == 3)
        return;
    const int bpp = src->GetBpp();
    const int bytes = BytesPerPixel(bpp);
    // A kernel of the source's width would run past the destination's rows.
    if (bytes == 0 || bytes != BytesPerPixel(dest->GetBpp()))
        return;

    CSurfaceLockGuard destLock(dest);
    if (!destLock.IsLocked())
        return;
    CSurfaceLockGuard srcLock(src);
    if (!srcLock.IsLocked())
        return;
    uint8_t* destBits = dest->GetBits();
    uint8_t* srcBits = src->GetBits();
    const uint8_t* srcAlpha = kind == 2 ? src->GetAlphaBits() : nullptr;
    if (!destBits || !srcBits || (kind == 2 && !srcAlpha))
        return;

    uint8_t levels[256];
    BuildLevels(levels, m_Mask->GetSoftness(), d, alpha);
    const int32_t srcAlphaPitch = kind == 2 ? src->GetAlphaPitch() : 0;
    const WipeRows rows{PixelAt(destBits, dest->GetPitch(), p.x, p.y, bytes), dest->GetPitch(),
        PixelAt(srcBits, src->GetPitch(), s.left, s.top, bytes), src->GetPitch(),
        srcAlpha ? srcAlpha + static_cast<ptrdiff_t>(s.top) * srcAlphaPitch + s.left : nullptr, srcAlphaPitch,
        MaskAt(*m_Mask, p, dstPt), m_Mask->GetStride(), s.right - s.left, s.bottom - s.top};
    switch (kind) {
    case 0:
        RunRuleKernel<Source::Opaque>(bpp, rows, levels, 0);
        break;
    case 1:
        RunRuleKernel<Source::Key>(bpp, rows, levels, src->GetColorKey());
        break;
    default:
        RunRuleKernel<Source::Alpha>(bpp, rows, levels, 0);
        break;
    }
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
    if ((dest->GetBlitType() & 3) != 0)
        return;
    const int bytes = BytesPerPixel(bpp);
    if (bytes == 0)
        return;

    CSurfaceLockGuard destLock(dest);
    if (!destLock.IsLocked())
        return;
    CSurfaceLockGuard oldLock(oldPicture);
    if (!oldLock.IsLocked())
        return;
    CSurfaceLockGuard newLock(newPicture);
    if (!newLock.IsLocked())
        return;
    uint8_t* destBits = dest->GetBits();
    uint8_t* oldBits = oldPicture->GetBits();
    uint8_t* newBits = newPicture->GetBits();
    if (!destBits || !oldBits || !newBits)
        return;

    uint8_t levels[256];
    BuildLevels(levels, m_Mask->GetSoftness(), d, 255);
    const FadeRows rows{PixelAt(destBits, dest->GetPitch(), dp.x, dp.y, bytes),
        PixelAt(oldBits, oldPicture->GetPitch(), op.x, op.y, bytes),
        PixelAt(newBits, newPicture->GetPitch(), np.x, np.y, bytes), dest->GetPitch(), oldPicture->GetPitch(),
        newPicture->GetPitch(), MaskAt(*m_Mask, dp, dstPt), m_Mask->GetStride(), sz.cx, sz.cy};
    switch (bpp) {
    case 15:
        RuleFadeKernel<R555>(rows, levels);
        break;
    case 16:
        RuleFadeKernel<R565>(rows, levels);
        break;
    case 24:
        RuleFadeKernel<R24>(rows, levels);
        break;
    case 32:
        RuleFadeKernel<R32>(rows, levels);
        break;
    default:
        break;
    }
}
