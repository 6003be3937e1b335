#include "engine/graphics/ISurface.h"
#include "engine/pixel/BlendPixel.h"
#include "engine/pixel/BltStretch.h"
#include "engine/pixel/CCpuInfo.h"
#include "engine/pixel/CSurfaceLockGuard.h"
#include "engine/pixel/CrossFadeSimd.h"
#include "engine/pixel/PixelRules.h"
#include "engine/pixel/PixelTraits.h"
#include "engine/pixel/SourceCopy.h"
#include "engine/pixel/Sse2.h"
#include "engine/pixel/StretchGeometry.h"
#include "engine/pixel/StretchSimd.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

using namespace pixel::rule;
using pixel::ColourKey;
using pixel::Load32;
#if defined(__SSE2__)
using pixel::sse2::Load128;
using pixel::sse2::Store128;
#endif

// Everything a kernel needs, read while both surfaces are locked.
struct StretchArgs {
    uint8_t* dst;
    int32_t dstPitch;
    uint8_t* dstAlpha; // null unless the family writes the destination's plane
    int32_t dstAlphaPitch;
    const uint8_t* src;
    int32_t srcPitch;
    const uint8_t* srcAlpha; // null unless the family reads the source's plane
    int32_t srcAlphaPitch;
    int32_t dstW, dstH, srcW, srcH;
    RECT dstRect, srcRect, clipRect;
    int alpha;    // 0..255
    uint32_t key; // the source's colour key as GetColorKey gives it
    bool simd;    // the SSE2 rows (kCpuSse2)
};

bool VisibleSpans(const StretchArgs& a, StretchSpan& sx, StretchSpan& sy)
{
    const StretchAxis ax{a.dstRect.left, a.dstRect.right, a.srcRect.left, a.srcRect.right, a.clipRect.left,
        a.clipRect.right, a.dstW, a.srcW};
    const StretchAxis ay{a.dstRect.top, a.dstRect.bottom, a.srcRect.top, a.srcRect.bottom, a.clipRect.top,
        a.clipRect.bottom, a.dstH, a.srcH};
    return CalcStretchSpan(ax, sx) && CalcStretchSpan(ay, sy);
}

inline uint8_t* At(uint8_t* base, int32_t pitch, int64_t x, int64_t y, int bytes)
{
    return base + static_cast<std::ptrdiff_t>(y) * pitch + static_cast<std::ptrdiff_t>(x) * bytes;
}

inline const uint8_t* At(const uint8_t* base, int32_t pitch, int64_t x, int64_t y, int bytes)
{
    return base + static_cast<std::ptrdiff_t>(y) * pitch + static_cast<std::ptrdiff_t>(x) * bytes;
}

// Point sampling: pixel (x, y) of the visible area takes source pixel
// (src.left + (ax >> 16), src.top + (ay >> 16)).
template <class T, class Rule>
void NearestKernel(const StretchArgs& a)
{
    constexpr int B = T::kBytes;
    StretchSpan sx, sy;
    if (!VisibleSpans(a, sx, sy))
        return;
    const ColourKey<T> key(a.key);
    const int32_t count = sx.last - sx.first + 1;
    const std::ptrdiff_t left = a.srcRect.left;
#if defined(__SSE2__)
    // Opaque copies at 16 and 32 bits: the columns once, then 16 bytes a store.
    if constexpr (std::is_same_v<Rule, CopyRule> && B != 3) {
        if (a.simd) {
            std::vector<int32_t> columns(static_cast<size_t>(count));
            uint32_t ax = sx.pos0;
            for (int32_t i = 0; i < count; ++i, ax += sx.step)
                columns[i] = static_cast<int32_t>(left + static_cast<std::ptrdiff_t>(ax >> 16));
            uint32_t ay = sy.pos0;
            for (int32_t y = sy.first; y <= sy.last; ++y, ay += sy.step) {
                const int64_t row = static_cast<int64_t>(a.srcRect.top) + (ay >> 16);
                const uint8_t* s = At(a.src, a.srcPitch, 0, row, B);
                uint8_t* d = At(a.dst, a.dstPitch, sx.first, y, B);
                if constexpr (B == 4)
                    pixel::sse2::PickRow32(s, columns.data(), count, d);
                else
                    pixel::sse2::PickRow16(s, columns.data(), count, d);
            }
            return;
        }
    }
#endif
    uint32_t ay = sy.pos0;
    for (int32_t y = sy.first; y <= sy.last; ++y, ay += sy.step) {
        const int64_t row = static_cast<int64_t>(a.srcRect.top) + (ay >> 16);
        uint8_t* d = At(a.dst, a.dstPitch, sx.first, y, B);
        const uint8_t* s = At(a.src, a.srcPitch, 0, row, B);
        const uint8_t* sa = Rule::kSrcAlpha ? At(a.srcAlpha, a.srcAlphaPitch, 0, row, 1) : nullptr;
        uint8_t* da = Rule::kDstAlpha ? At(a.dstAlpha, a.dstAlphaPitch, sx.first, y, 1) : nullptr;
        uint32_t ax = sx.pos0;
        for (int32_t i = 0; i < count; ++i, ax += sx.step, d += B) {
            const std::ptrdiff_t x0 = left + static_cast<std::ptrdiff_t>(ax >> 16);
            const uint8_t* p = s + x0 * B;
            if constexpr (Rule::kKey) {
                if (key.Matches(p))
                    continue;
            }
            Rule::template Apply<T>(d, p, Rule::kSrcAlpha ? sa[x0] : 0, Rule::kDstAlpha ? da + i : nullptr, a.alpha);
        }
    }
}

inline int Lerp(int from, int to, int f)
{
    return from + (((to - from) * f) >> 16);
}

// The horizontal pass of one source row over the visible columns that
// interpolate: per column the three components and the alpha byte mixed
// across by fx, and whether either neighbour is the key. Destination rows
// that share a source row share its pass.
template <class T, class Rule>
struct HorizontalPass {
    int64_t row = -1;
    std::vector<int> mixed; // 4 per column: components 0..2, alpha
    std::vector<uint8_t> keyed;

    void Run(const StretchArgs& a, int64_t sourceRow, const std::vector<std::ptrdiff_t>& srcX,
        const std::vector<int>& fx, int32_t interior)
    {
        constexpr int B = T::kBytes;
        const ColourKey<T> key(a.key);
        row = sourceRow;
        mixed.resize(static_cast<size_t>(interior) * 4);
        if constexpr (Rule::kKey)
            keyed.resize(static_cast<size_t>(interior));
        const uint8_t* s = At(a.src, a.srcPitch, 0, sourceRow, B);
        const uint8_t* sa = Rule::kSrcAlpha ? At(a.srcAlpha, a.srcAlphaPitch, 0, sourceRow, 1) : nullptr;
        int* out = mixed.data();
        for (int32_t i = 0; i < interior; ++i, out += 4) {
            const std::ptrdiff_t x0 = srcX[i];
            const uint8_t* p = s + x0 * B;
            if constexpr (Rule::kKey)
                keyed[i] = key.Matches(p) || key.Matches(p + B);
            int c0[3], c1[3];
            T::Split(p, c0);
            T::Split(p + B, c1);
            for (int k = 0; k < 3; ++k)
                out[k] = Lerp(c0[k], c1[k], fx[i]);
            if constexpr (Rule::kSrcAlpha)
                out[3] = Lerp(sa[x0], sa[x0 + 1], fx[i]);
        }
    }
};

#if defined(__SSE2__)
// The SSE2 passes of each depth (StretchSimd.h); kLanes is the number of
// fraction lanes per column the horizontal pass reads.
template <class T>
struct SimdRows {
    static constexpr int kLanes = T::kBytes == 2 ? 1 : 4;
    template <bool kAlpha>
    static void Mix(
        const uint8_t* row, const uint8_t* alpha, const int32_t* x, const int16_t* f, int32_t count, int16_t* out)
    {
        if constexpr (T::kBytes == 4)
            pixel::sse2::MixRow32<kAlpha>(row, alpha, x, f, count, out);
        else if constexpr (T::kBytes == 3)
            pixel::sse2::MixRow24<kAlpha>(row, alpha, x, f, count, out);
        else
            pixel::sse2::MixRow16<T, kAlpha>(row, alpha, x, f, count, count, out);
    }
    template <bool kAlpha>
    static void Down(const int16_t* top, const int16_t* bottom, int32_t stride, int fy, int32_t count, uint8_t* colour,
        uint8_t* sampled)
    {
        if constexpr (T::kBytes == 4)
            pixel::sse2::DownRow32<kAlpha>(top, bottom, fy, count, colour, sampled);
        else if constexpr (T::kBytes == 3)
            pixel::sse2::DownRow24<kAlpha>(top, bottom, fy, count, colour, sampled);
        else
            pixel::sse2::DownRow16<T, kAlpha>(top, bottom, stride, fy, count, colour, sampled);
    }
};

// The interpolating columns for the SSE2 passes, padded to a multiple of 8
// with fraction-0 copies of the last one.
struct SimdColumns {
    int32_t padded = 0;
    std::vector<int32_t> x;
    std::vector<int16_t> f; // lanes per column

    void Build(const std::vector<std::ptrdiff_t>& srcX, const std::vector<int>& fx, int32_t interior, int lanes)
    {
        if (interior <= 0)
            return;
        padded = (interior + 7) & ~7;
        x.resize(static_cast<size_t>(padded));
        f.assign(static_cast<size_t>(padded) * lanes, 0);
        for (int32_t i = 0; i < padded; ++i) {
            x[i] = static_cast<int32_t>(srcX[std::min(i, interior - 1)]);
            if (i < interior)
                std::fill_n(f.begin() + static_cast<std::ptrdiff_t>(i) * lanes, lanes, static_cast<int16_t>(fx[i]));
        }
    }
};

// The rules that come down to BlendPixel of the sample at a weight (the
// copy is weight 255, a dropped key pixel weight 0), for four pixels: at 32
// bits they draw through CrossFade4x32 with the destination as the old
// pixel, the same pixel rule.
template <class Rule>
struct Weights {
    static constexpr bool kVector = false;
};

template <>
struct Weights<BlendRule> {
    static constexpr bool kVector = true;
    static uint32_t Of(const uint8_t*, int g) { return static_cast<uint32_t>(g) * 0x01010101u; }
};

template <>
struct Weights<KeyBlendRule> : Weights<BlendRule> {
};

template <>
struct Weights<KeyCopyRule> {
    static constexpr bool kVector = true;
    static uint32_t Of(const uint8_t*, int) { return 0xFFFFFFFFu; }
};

template <>
struct Weights<AlphaRule> {
    static constexpr bool kVector = true;
    static uint32_t Of(const uint8_t* sampled, int) { return Load32(sampled); }
};

template <>
struct Weights<AlphaFadeRule> {
    static constexpr bool kVector = true;
    // max(0, a + g - 255) bytewise.
    static uint32_t Of(const uint8_t* sampled, int g)
    {
        const __m128i a = _mm_cvtsi32_si128(static_cast<int>(Load32(sampled)));
        return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_subs_epu8(a, _mm_set1_epi8(static_cast<char>(255 - g)))));
    }
};

// Draws count interpolated 32-bit pixels of a row by Rule; keyTop and
// keyBottom are the passes' key marks (0 or 1 per column).
template <class Rule>
void BlendRow32(uint8_t* d, const uint8_t* colour, const uint8_t* sampled, const uint8_t* keyTop,
    const uint8_t* keyBottom, int32_t count, int g)
{
    int32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        uint32_t w = Weights<Rule>::Of(Rule::kSrcAlpha ? sampled + i : nullptr, g);
        if constexpr (Rule::kKey)
            w &= ~((Load32(keyTop + i) | Load32(keyBottom + i)) * 0xFFu);
        uint8_t* p = d + static_cast<std::ptrdiff_t>(i) * 4;
        const __m128i old = Load128(p);
        Store128(p, pixel::sse2::CrossFade4x32(old, Load128(colour + i * 4), old, w));
    }
    for (; i < count; ++i) {
        if constexpr (Rule::kKey) {
            if (keyTop[i] || keyBottom[i])
                continue;
        }
        Rule::template Apply<pixel::Pixel32>(
            d + static_cast<std::ptrdiff_t>(i) * 4, colour + i * 4, Rule::kSrcAlpha ? sampled[i] : 0, nullptr, g);
    }
}

// HorizontalPass on SSE2: the mixed row in the layout of StretchSimd.h.
template <class T, class Rule>
struct SimdPass {
    int64_t row = -1;
    std::vector<int16_t> mixed;
    std::vector<uint8_t> keyed;

    void Run(const StretchArgs& a, int64_t sourceRow, const SimdColumns& columns, int32_t interior)
    {
        constexpr int B = T::kBytes;
        row = sourceRow;
        mixed.resize(static_cast<size_t>(columns.padded) * 4);
        const uint8_t* s = At(a.src, a.srcPitch, 0, sourceRow, B);
        const uint8_t* sa = Rule::kSrcAlpha ? At(a.srcAlpha, a.srcAlphaPitch, 0, sourceRow, 1) : nullptr;
        SimdRows<T>::template Mix<Rule::kSrcAlpha>(
            s, sa, columns.x.data(), columns.f.data(), columns.padded, mixed.data());
        if constexpr (Rule::kKey) {
            const ColourKey<T> key(a.key);
            keyed.resize(static_cast<size_t>(interior));
            for (int32_t i = 0; i < interior; ++i) {
                const uint8_t* p = s + static_cast<std::ptrdiff_t>(columns.x[i]) * B;
                keyed[i] = key.Matches(p) || key.Matches(p + B);
            }
        }
    }
};
#endif

// Bilinear sampling over the 2 x 2 block at each position; a row whose lower
// neighbour would leave the sampled extent takes its pixels whole from the
// extent's last row, and a column whose right neighbour would leave it takes
// the extent's last column whole. Positions never decrease, so the columns
// of the last-column rule end the visible run. Simd picks the SSE2 passes
// for the interpolated pixels; the results are the same.
template <class T, class Rule, bool Simd>
void BilinearKernel(const StretchArgs& a)
{
    constexpr int B = T::kBytes;
    StretchSpan sx, sy;
    if (!VisibleSpans(a, sx, sy))
        return;
    const int64_t extentW = std::min(a.srcRect.right, a.srcW) - static_cast<int64_t>(a.srcRect.left);
    const int64_t extentH = std::min(a.srcRect.bottom, a.srcH) - static_cast<int64_t>(a.srcRect.top);
    const ColourKey<T> key(a.key);
    const int32_t count = sx.last - sx.first + 1;
    const std::ptrdiff_t left = a.srcRect.left;
    const std::ptrdiff_t lastColumn = left + static_cast<std::ptrdiff_t>(extentW) - 1;

    std::vector<std::ptrdiff_t> srcX(static_cast<size_t>(count));
    std::vector<int> fx(static_cast<size_t>(count));
    int32_t interior = count;
    uint32_t ax = sx.pos0;
    for (int32_t i = 0; i < count; ++i, ax += sx.step) {
        const int64_t offset = ax >> 16;
        srcX[i] = left + static_cast<std::ptrdiff_t>(offset);
        fx[i] = static_cast<int>(ax & 0xFFFF);
        if (offset + 1 >= extentW && interior == count)
            interior = i;
    }

#if defined(__SSE2__)
    using Pass = std::conditional_t<Simd, SimdPass<T, Rule>, HorizontalPass<T, Rule>>;
    SimdColumns columns;
    std::vector<uint8_t> colour, sampled; // one row of interpolated pixels and alpha bytes
    if constexpr (Simd) {
        columns.Build(srcX, fx, interior, SimdRows<T>::kLanes);
        if constexpr (!std::is_same_v<Rule, CopyRule>)
            colour.resize(static_cast<size_t>(interior) * B);
        if constexpr (Rule::kSrcAlpha)
            sampled.resize(static_cast<size_t>(interior));
    }
    auto run = [&](Pass& pass, int64_t row) {
        if constexpr (Simd)
            pass.Run(a, row, columns, interior);
        else
            pass.Run(a, row, srcX, fx, interior);
    };
#else
    static_assert(!Simd);
    using Pass = HorizontalPass<T, Rule>;
    auto run = [&](Pass& pass, int64_t row) { pass.Run(a, row, srcX, fx, interior); };
#endif

    Pass top, bottom;
    uint32_t ay = sy.pos0;
    for (int32_t y = sy.first; y <= sy.last; ++y, ay += sy.step) {
        const int64_t y0 = ay >> 16;
        const int fy = static_cast<int>(ay & 0xFFFF);
        uint8_t* d = At(a.dst, a.dstPitch, sx.first, y, B);
        uint8_t* da = Rule::kDstAlpha ? At(a.dstAlpha, a.dstAlphaPitch, sx.first, y, 1) : nullptr;
        if (y0 + 1 >= extentH) {
            const int64_t row = a.srcRect.top + extentH - 1;
            const uint8_t* s = At(a.src, a.srcPitch, 0, row, B);
            const uint8_t* sa = Rule::kSrcAlpha ? At(a.srcAlpha, a.srcAlphaPitch, 0, row, 1) : nullptr;
            for (int32_t i = 0; i < count; ++i, d += B) {
                const std::ptrdiff_t x0 = srcX[i];
                const uint8_t* p = s + x0 * B;
                if constexpr (Rule::kKey) {
                    if (key.Matches(p))
                        continue;
                }
                Rule::template Apply<T>(
                    d, p, Rule::kSrcAlpha ? sa[x0] : 0, Rule::kDstAlpha ? da + i : nullptr, a.alpha);
            }
            continue;
        }
        const int64_t row = a.srcRect.top + y0;
        if (top.row != row) {
            if (bottom.row == row)
                std::swap(top, bottom);
            else
                run(top, row);
        }
        if (bottom.row != row + 1)
            run(bottom, row + 1);
#if defined(__SSE2__)
        if constexpr (Simd) {
            const int16_t* t = top.mixed.data();
            const int16_t* b = bottom.mixed.data();
            if constexpr (std::is_same_v<Rule, CopyRule>) {
                SimdRows<T>::template Down<false>(t, b, columns.padded, fy, interior, d, nullptr);
            } else if constexpr (B == 4 && Weights<Rule>::kVector) {
                SimdRows<T>::template Down<Rule::kSrcAlpha>(
                    t, b, columns.padded, fy, interior, colour.data(), sampled.data());
                BlendRow32<Rule>(
                    d, colour.data(), sampled.data(), top.keyed.data(), bottom.keyed.data(), interior, a.alpha);
            } else {
                SimdRows<T>::template Down<Rule::kSrcAlpha>(
                    t, b, columns.padded, fy, interior, colour.data(), sampled.data());
                for (int32_t i = 0; i < interior; ++i) {
                    if constexpr (Rule::kKey) {
                        if (top.keyed[i] || bottom.keyed[i])
                            continue;
                    }
                    Rule::template Apply<T>(d + static_cast<std::ptrdiff_t>(i) * B, colour.data() + i * B,
                        Rule::kSrcAlpha ? sampled[i] : 0, Rule::kDstAlpha ? da + i : nullptr, a.alpha);
                }
            }
            d += static_cast<std::ptrdiff_t>(interior) * B;
        }
#endif
        if constexpr (!Simd) {
            uint8_t colour[4];
            const int* t = top.mixed.data();
            const int* b = bottom.mixed.data();
            for (int32_t i = 0; i < interior; ++i, d += B, t += 4, b += 4) {
                if constexpr (Rule::kKey) {
                    if (top.keyed[i] || bottom.keyed[i])
                        continue;
                }
                const int c[3] = {Lerp(t[0], b[0], fy), Lerp(t[1], b[1], fy), Lerp(t[2], b[2], fy)};
                T::Join(c, colour);
                const int sampled = Rule::kSrcAlpha ? Lerp(t[3], b[3], fy) : 0;
                Rule::template Apply<T>(d, colour, sampled, Rule::kDstAlpha ? da + i : nullptr, a.alpha);
            }
        }
        // The last-column rule: the extent's last column of this row, whole.
        const uint8_t* p = At(a.src, a.srcPitch, lastColumn, row, B);
        const int whole = Rule::kSrcAlpha ? At(a.srcAlpha, a.srcAlphaPitch, lastColumn, row, 1)[0] : 0;
        for (int32_t i = interior; i < count; ++i, d += B) {
            if constexpr (Rule::kKey) {
                if (key.Matches(p))
                    continue;
            }
            Rule::template Apply<T>(d, p, whole, Rule::kDstAlpha ? da + i : nullptr, a.alpha);
        }
    }
}

enum class SourceFamily { Opaque, Key, Alpha, AlphaToAlpha };

template <bool Bilinear, class T, class Rule>
void RunKernel(const StretchArgs& a)
{
    if constexpr (Bilinear) {
#if defined(__SSE2__)
        if (a.simd) {
            BilinearKernel<T, Rule, true>(a);
            return;
        }
#endif
        BilinearKernel<T, Rule, false>(a);
    } else {
        NearestKernel<T, Rule>(a);
    }
}

// The kernel for the source's depth: Fast at alpha 255, General below (at
// alpha 0 no family draws anything).
template <bool Bilinear, class Fast, class General>
void RunForDepth(const StretchArgs& a, int32_t bpp)
{
    if (a.alpha == 0)
        return;
    pixel::WithPixelTraits(bpp, [&]<class T>() {
        if (a.alpha == 255)
            RunKernel<Bilinear, T, Fast>(a);
        else
            RunKernel<Bilinear, T, General>(a);
    });
}

using Runner = void (*)(const StretchArgs&, int32_t bpp);

// A stretch of a surface onto itself: when the source pixels a kernel may
// read (the source rect within the source) meet the ones it may write (the
// destination rect within the clip and the destination), the kernel reads a
// copy of them instead. The copy's coordinates start at the area's top-left
// corner, so the rects and sizes move with it; the samples and the visible
// run stay the same.
void ReadFromCopy(StretchArgs& a, int bytes, pixel::SourceCopy& pixels, pixel::SourceCopy& plane)
{
    const RECT read{std::max(a.srcRect.left, 0), std::max(a.srcRect.top, 0), std::min(a.srcRect.right, a.srcW),
        std::min(a.srcRect.bottom, a.srcH)};
    const RECT written{std::max({a.dstRect.left, a.clipRect.left, 0}), std::max({a.dstRect.top, a.clipRect.top, 0}),
        std::min({a.dstRect.right, a.clipRect.right, a.dstW}), std::min({a.dstRect.bottom, a.clipRect.bottom, a.dstH})};
    if (!pixel::Overlaps(read, written))
        return;
    const int32_t width = read.right - read.left;
    const int32_t height = read.bottom - read.top;
    a.src = pixels.Take(At(a.src, a.srcPitch, read.left, read.top, bytes), a.srcPitch, width * bytes, height);
    a.srcPitch = pixels.Pitch();
    if (a.srcAlpha) {
        a.srcAlpha =
            plane.Take(At(a.srcAlpha, a.srcAlphaPitch, read.left, read.top, 1), a.srcAlphaPitch, width, height);
        a.srcAlphaPitch = plane.Pitch();
    }
    a.srcRect.left -= read.left;
    a.srcRect.right -= read.left;
    a.srcRect.top -= read.top;
    a.srcRect.bottom -= read.top;
    a.srcW = width;
    a.srcH = height;
}

// The frame of every family entry: sizes, locks (destination first, released
// last), the depth check and the planes the family needs.
void RunFamily(ISurface* dest, ISurface* src, const RECT& dstRect, const RECT& srcRect, const RECT& clipRect,
    int32_t alpha, SourceFamily family, Runner run)
{
    if (!dest || !src)
        return;
    StretchArgs a{};
    dest->GetSize(a.dstW, a.dstH);
    src->GetSize(a.srcW, a.srcH);
    a.dstRect = dstRect;
    a.srcRect = srcRect;
    a.clipRect = clipRect;
    a.alpha = std::clamp(alpha, 0, 255);
    a.simd = (GetCpuFlags() & kCpuSse2) != 0;

    CSurfaceLockGuard destLock(dest);
    if (!destLock.IsLocked())
        return;
    CSurfaceLockGuard srcLock(src);
    if (!srcLock.IsLocked())
        return;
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
    if (family == SourceFamily::Key)
        a.key = src->GetColorKey();
    if (family == SourceFamily::Alpha || family == SourceFamily::AlphaToAlpha) {
        a.srcAlpha = src->GetAlphaBits();
        a.srcAlphaPitch = src->GetAlphaPitch();
        if (!a.srcAlpha)
            return;
    }
    if (family == SourceFamily::AlphaToAlpha) {
        a.dstAlpha = dest->GetAlphaBits();
        a.dstAlphaPitch = dest->GetAlphaPitch();
        if (!a.dstAlpha)
            return;
    }
    pixel::SourceCopy pixels, plane;
    if (a.dst == a.src)
        ReadFromCopy(a, bytes, pixels, plane);
    run(a, bpp);
}

} // namespace

void StretchNearestOpaque(ISurface* dest, ISurface* src, const RECT& dstRect, const RECT& srcRect, const RECT& clipRect,
    int32_t alpha, int32_t)
{
    RunFamily(
        dest, src, dstRect, srcRect, clipRect, alpha, SourceFamily::Opaque, RunForDepth<false, CopyRule, BlendRule>);
}

void StretchNearestKey(ISurface* dest, ISurface* src, const RECT& dstRect, const RECT& srcRect, const RECT& clipRect,
    int32_t alpha, int32_t)
{
    RunFamily(
        dest, src, dstRect, srcRect, clipRect, alpha, SourceFamily::Key, RunForDepth<false, KeyCopyRule, KeyBlendRule>);
}

void StretchNearestAlpha(ISurface* dest, ISurface* src, const RECT& dstRect, const RECT& srcRect, const RECT& clipRect,
    int32_t alpha, int32_t)
{
    RunFamily(dest, src, dstRect, srcRect, clipRect, alpha, SourceFamily::Alpha,
        RunForDepth<false, AlphaRule, AlphaFadeRule>);
}

void StretchNearestAlphaToAlpha(ISurface* dest, ISurface* src, const RECT& dstRect, const RECT& srcRect,
    const RECT& clipRect, int32_t alpha, int32_t)
{
    RunFamily(dest, src, dstRect, srcRect, clipRect, alpha, SourceFamily::AlphaToAlpha,
        RunForDepth<false, AlphaToAlphaRule, AlphaToAlphaFadeRule>);
}

void StretchBilinearOpaque(ISurface* dest, ISurface* src, const RECT& dstRect, const RECT& srcRect,
    const RECT& clipRect, int32_t alpha, int32_t)
{
    RunFamily(
        dest, src, dstRect, srcRect, clipRect, alpha, SourceFamily::Opaque, RunForDepth<true, CopyRule, BlendRule>);
}

void StretchBilinearKey(ISurface* dest, ISurface* src, const RECT& dstRect, const RECT& srcRect, const RECT& clipRect,
    int32_t alpha, int32_t)
{
    RunFamily(
        dest, src, dstRect, srcRect, clipRect, alpha, SourceFamily::Key, RunForDepth<true, KeyCopyRule, KeyBlendRule>);
}

void StretchBilinearAlpha(ISurface* dest, ISurface* src, const RECT& dstRect, const RECT& srcRect, const RECT& clipRect,
    int32_t alpha, int32_t)
{
    RunFamily(
        dest, src, dstRect, srcRect, clipRect, alpha, SourceFamily::Alpha, RunForDepth<true, AlphaRule, AlphaFadeRule>);
}

void StretchBilinearAlphaToAlpha(ISurface* dest, ISurface* src, const RECT& dstRect, const RECT& srcRect,
    const RECT& clipRect, int32_t alpha, int32_t)
{
    RunFamily(dest, src, dstRect, srcRect, clipRect, alpha, SourceFamily::AlphaToAlpha,
        RunForDepth<true, AlphaToAlphaRule, AlphaToAlphaFadeRule>);
}
