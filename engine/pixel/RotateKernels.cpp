#include "engine/graphics/ISurface.h"
#include "engine/pixel/BlendPixel.h"
#include "engine/pixel/BltRotate.h"
#include "engine/pixel/CSurfaceLockGuard.h"
#include "engine/pixel/PixelRules.h"
#include "engine/pixel/PixelTraits.h"
#include "engine/pixel/SourceCopy.h"
#include "engine/system/CSinTable.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

using namespace pixel::rule;
using pixel::ColourKey;
using pixel::KeyBits;

// Everything a kernel needs, read while both surfaces are locked.
struct RotateArgs {
    uint8_t* dst;
    int32_t dstPitch;
    uint8_t* dstAlpha; // null unless the family writes the destination's plane
    int32_t dstAlphaPitch;
    const uint8_t* src;
    int32_t srcPitch;
    const uint8_t* srcAlpha; // null unless the family reads the source's plane
    int32_t srcAlphaPitch;
    int32_t dstW, dstH, srcW, srcH;
    POINT point;
    RECT srcRect, scanRect, bounds;
    int opacity;  // 1..255
    int angle;    // 0..1023
    uint32_t key; // the source's colour key as GetColorKey gives it
};

// Floor and ceiling divisions of a by b > 0.
int64_t FloorDiv(int64_t a, int64_t b)
{
    const int64_t q = a / b;
    return q * b > a ? q - 1 : q;
}

int64_t CeilDiv(int64_t a, int64_t b)
{
    const int64_t q = a / b;
    return q * b < a ? q + 1 : q;
}

// Narrows [first, last) to the steps k for which lo <= start + k * step < hi.
void KeepInside(int64_t start, int64_t step, int64_t lo, int64_t hi, int64_t& first, int64_t& last)
{
    if (step > 0) {
        first = std::max(first, CeilDiv(lo - start, step));
        last = std::min(last, CeilDiv(hi - start, step));
    } else if (step < 0) {
        first = std::max(first, FloorDiv(start - hi, -step) + 1);
        last = std::min(last, FloorDiv(start - lo, -step) + 1);
    } else if (start < lo || start >= hi) {
        last = first;
    }
}

// The kernel loop of every family: each destination pixel (u, v) of the
// bounds box inside the scan rect (and the destination) maps back to source
// (scx + ((dx C - dy S) >> 16), scy + ((dx S + dy C) >> 16)) with dx, dy its
// offset from the destination centre, S and C the sine and cosine of step
// angle >> 1 of 512; it is drawn when that lies in the source rect cut to the
// source surface. The columns where it does are solved per row, so the inner
// loop tests nothing.
template <class T, class Rule>
void RotateKernel(const RotateArgs& a)
{
    constexpr int B = T::kBytes;
    const int32_t k = a.angle >> 1;
    const int64_t s = CSinTable::Get(k);
    const int64_t c = CSinTable::Get(k + 128);
    const int64_t w = static_cast<int64_t>(a.srcRect.right) - a.srcRect.left;
    const int64_t h = static_cast<int64_t>(a.srcRect.bottom) - a.srcRect.top;
    const int64_t cx = a.point.x + (w >> 1), cy = a.point.y + (h >> 1);
    const int64_t scx = a.srcRect.left + (w >> 1), scy = a.srcRect.top + (h >> 1);

    // Samples stay inside the caller's rect and the source surface.
    const int64_t sampleL = std::max<int64_t>(a.srcRect.left, 0), sampleR = std::min<int64_t>(a.srcRect.right, a.srcW);
    const int64_t sampleT = std::max<int64_t>(a.srcRect.top, 0), sampleB = std::min<int64_t>(a.srcRect.bottom, a.srcH);
    if (sampleL >= sampleR || sampleT >= sampleB)
        return;
    const int64_t loX = (sampleL - scx) * 65536, hiX = (sampleR - scx) * 65536;
    const int64_t loY = (sampleT - scy) * 65536, hiY = (sampleB - scy) * 65536;

    const int64_t top = std::max<int64_t>({a.bounds.top, a.scanRect.top, 0});
    const int64_t bottom = std::min<int64_t>({a.bounds.bottom, a.scanRect.bottom, a.dstH});
    const int64_t left = std::max<int64_t>({a.bounds.left, a.scanRect.left, 0});
    const int64_t right = std::min<int64_t>({a.bounds.right, a.scanRect.right, a.dstW});
    if (left >= right)
        return;
    const ColourKey<T, KeyBits::Whole> key(a.key);

    for (int64_t v = top; v < bottom; ++v) {
        const int64_t dy = v - cy, dx = left - cx;
        const int64_t xs0 = dx * c - dy * s;
        const int64_t ys0 = dx * s + dy * c;
        int64_t first = 0, last = right - left;
        KeepInside(xs0, c, loX, hiX, first, last);
        KeepInside(ys0, s, loY, hiY, first, last);
        if (first >= last)
            continue;
        uint8_t* d =
            a.dst + static_cast<std::ptrdiff_t>(v) * a.dstPitch + static_cast<std::ptrdiff_t>(left + first) * B;
        uint8_t* da = Rule::kDstAlpha
            ? a.dstAlpha + static_cast<std::ptrdiff_t>(v) * a.dstAlphaPitch + static_cast<std::ptrdiff_t>(left + first)
            : nullptr;
        int64_t xs = xs0 + first * c, ys = ys0 + first * s;
        for (int64_t i = first; i < last; ++i, xs += c, ys += s, d += B) {
            const std::ptrdiff_t sx = static_cast<std::ptrdiff_t>(scx + (xs >> 16));
            const std::ptrdiff_t sy = static_cast<std::ptrdiff_t>(scy + (ys >> 16));
            const uint8_t* p = a.src + sy * a.srcPitch + sx * B;
            if constexpr (Rule::kKey) {
                if (key.Matches(p))
                    continue;
            }
            int alpha = 0;
            if constexpr (Rule::kSrcAlpha)
                alpha = a.srcAlpha[sy * a.srcAlphaPitch + sx];
            Rule::template Apply<T>(d, p, alpha, Rule::kDstAlpha ? da + (i - first) : nullptr, a.opacity);
        }
    }
}

enum class Family { Opaque, Key, Alpha, AlphaToAlpha };

// The kernel families by depth: RotateOpaqueKernel and the rest are
// RotateKernel with the family's two rules, Fast at opacity 255 and General
// below.
template <class Fast, class General>
void RunForDepth(const RotateArgs& a, int32_t bpp)
{
    pixel::WithPixelTraits(bpp, [&]<class T>() {
        if (a.opacity == 255)
            RotateKernel<T, Fast>(a);
        else
            RotateKernel<T, General>(a);
    });
}

// A rotation of a surface onto itself: when the source pixels a kernel may
// sample (the source rect within the source) meet the ones it may write (the
// bounds box within the scan rect and the destination), the kernel samples a
// copy of them instead. The copy's coordinates start at the sampled area's
// top-left corner, so the source rect and size move with it; the centre on
// the destination and every sample stay the same.
void ReadFromCopy(RotateArgs& a, int bytes, pixel::SourceCopy& pixels, pixel::SourceCopy& plane)
{
    const RECT read{std::max(a.srcRect.left, 0), std::max(a.srcRect.top, 0), std::min(a.srcRect.right, a.srcW),
        std::min(a.srcRect.bottom, a.srcH)};
    const RECT written{std::max({a.bounds.left, a.scanRect.left, 0}), std::max({a.bounds.top, a.scanRect.top, 0}),
        std::min({a.bounds.right, a.scanRect.right, a.dstW}), std::min({a.bounds.bottom, a.scanRect.bottom, a.dstH})};
    if (!pixel::Overlaps(read, written))
        return;
    const int32_t width = read.right - read.left;
    const int32_t height = read.bottom - read.top;
    const std::ptrdiff_t first = static_cast<std::ptrdiff_t>(read.top) * a.srcPitch;
    a.src =
        pixels.Take(a.src + first + static_cast<std::ptrdiff_t>(read.left) * bytes, a.srcPitch, width * bytes, height);
    a.srcPitch = pixels.Pitch();
    if (a.srcAlpha) {
        a.srcAlpha = plane.Take(a.srcAlpha + static_cast<std::ptrdiff_t>(read.top) * a.srcAlphaPitch + read.left,
            a.srcAlphaPitch, width, height);
        a.srcAlphaPitch = plane.Pitch();
    }
    a.srcRect.left -= read.left;
    a.srcRect.right -= read.left;
    a.srcRect.top -= read.top;
    a.srcRect.bottom -= read.top;
    a.srcW = width;
    a.srcH = height;
}

// The frame of every family entry: locks (destination first, released
// last), the depth check and the planes the family needs.
void RunFamily(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect,
    int32_t param1, int32_t param2, const RECT& scanRect, Family family)
{
    if (!dest || !src)
        return;
    RotateArgs a{};
    a.opacity = std::clamp(param1, 0, 255);
    a.angle = std::clamp(param2, 0, 1023);
    // At opacity 0 no family changes a pixel.
    if (a.opacity == 0)
        return;
    dest->GetSize(a.dstW, a.dstH);
    src->GetSize(a.srcW, a.srcH);
    a.point = dstPt;
    a.srcRect = srcRect;
    a.scanRect = scanRect;

    CSurfaceLockGuard destLock(dest);
    if (!destLock.IsLocked())
        return;
    CSurfaceLockGuard srcLock(src);
    if (!srcLock.IsLocked())
        return;
    a.bounds = CalcRotatedBounds(dest, src, dstPt, srcRect, clipRect, a.opacity, a.angle);
    const int32_t bpp = src->GetBpp();
    const int bytes = pixel::BytesPerPixel(bpp);
    // The kernels write pixels of the source's size; another size would run
    // past the destination's rows.
    if (bytes == 0 || bytes != pixel::BytesPerPixel(dest->GetBpp()))
        return;
    a.dst = dest->GetBits();
    a.src = src->GetBits();
    if (!a.dst || !a.src)
        return;
    a.dstPitch = dest->GetPitch();
    a.srcPitch = src->GetPitch();
    if (family == Family::Key)
        a.key = src->GetColorKey();
    if (family == Family::Alpha || family == Family::AlphaToAlpha) {
        a.srcAlpha = src->GetAlphaBits();
        a.srcAlphaPitch = src->GetAlphaPitch();
        if (!a.srcAlpha)
            return;
    }
    if (family == Family::AlphaToAlpha) {
        a.dstAlpha = dest->GetAlphaBits();
        a.dstAlphaPitch = dest->GetAlphaPitch();
        if (!a.dstAlpha)
            return;
    }
    pixel::SourceCopy pixels, plane;
    if (a.dst == a.src)
        ReadFromCopy(a, bytes, pixels, plane);
    switch (family) {
    case Family::Opaque:
        RunForDepth<CopyRule, BlendRule>(a, bpp);
        break;
    case Family::Key:
        RunForDepth<KeyCopyRule, KeyBlendRule>(a, bpp);
        break;
    case Family::Alpha:
        RunForDepth<AlphaRule, AlphaFadeRule>(a, bpp);
        break;
    case Family::AlphaToAlpha:
        RunForDepth<AlphaToAlphaRule, AlphaToAlphaFadeRule>(a, bpp);
        break;
    }
}

} // namespace

void RotateOpaque(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect,
    int32_t param1, int32_t param2, const RECT& scanRect)
{
    RunFamily(dest, src, dstPt, srcRect, clipRect, param1, param2, scanRect, Family::Opaque);
}

void RotateKey(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect,
    int32_t param1, int32_t param2, const RECT& scanRect)
{
    RunFamily(dest, src, dstPt, srcRect, clipRect, param1, param2, scanRect, Family::Key);
}

void RotateAlpha(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect,
    int32_t param1, int32_t param2, const RECT& scanRect)
{
    RunFamily(dest, src, dstPt, srcRect, clipRect, param1, param2, scanRect, Family::Alpha);
}

void RotateAlphaToAlpha(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect,
    int32_t param1, int32_t param2, const RECT& scanRect)
{
    RunFamily(dest, src, dstPt, srcRect, clipRect, param1, param2, scanRect, Family::AlphaToAlpha);
}
