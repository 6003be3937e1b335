#include "engine/pixel/BlendKernels.h"

#include "engine/graphics/ISurface.h"
#include "engine/pixel/BlendPixel.h"
#include "engine/pixel/BltClip.h"
#include "engine/pixel/CBlendTables.h"
#include "engine/pixel/CCpuInfo.h"
#include "engine/pixel/CSurfaceLockGuard.h"
#include "engine/pixel/HeldSource.h"
#include "engine/pixel/PixelTraits.h"
#include "engine/pixel/PlaneRows.h"
#include "engine/pixel/SourceCopy.h"
#include "engine/pixel/Sse2.h"
#include "engine/platform/Gdi.h"

#include <cstddef>
#include <cstring>

namespace {

using pixel::BlendPixel;
using pixel::BlendPixelOver;
using pixel::BlendPixelPartial;
using pixel::ColourKey;
using pixel::EffectiveAlpha;
using pixel::ForEachRow;
using pixel::KeyBits;
using pixel::Load16;
using pixel::MixValue;
using pixel::OverPixel;
using pixel::Pixel32;
using pixel::Store16;
using pixel::sse2::MixByteStream;
using pixel::sse2::PrefetchAhead;
#if defined(__SSE2__)
using pixel::sse2::Load128;
using pixel::sse2::MixBytes;
using pixel::sse2::Store128;
#endif

// The clipped rows of one blit.
struct Rows {
    pixel::PlaneRows<uint8_t> dst;
    pixel::PlaneRows<const uint8_t> src;
    pixel::PlaneRows<const uint8_t> srcAlpha; // null unless the source draws by its plane
    pixel::PlaneRows<uint8_t> dstAlpha;       // null unless the destination has a plane
    int32_t width;
    int32_t height;
};

#if defined(__SSE2__)
// Effective alphas of eight plane bytes at opacity a, as 16-bit lanes.
inline __m128i Effective8(const uint8_t* alpha, int a)
{
    const __m128i raw = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(alpha));
    const __m128i e = _mm_subs_epu8(raw, _mm_set1_epi8(static_cast<char>(255 - a)));
    return _mm_unpacklo_epi8(e, _mm_setzero_si128());
}
#endif

// Plain path, opaque source, opacity 1..254.
template <class T>
void BlendPlainOpaque(const Rows& r, int a)
{
    ForEachRow(r.height, r.dst, r.src, [&](uint8_t* d, const uint8_t* s) {
        for (int32_t x = 0; x < r.width; ++x)
            BlendPixelPartial<T>(d + x * T::kBytes, s + x * T::kBytes, a);
    });
}

// Plain path, alpha-plane source: weight alpha - (255 - a) where positive.
template <class T>
void BlendPlainAlpha(const Rows& r, int a)
{
    const int cut = 255 - a;
    ForEachRow(r.height, r.dst, r.src, r.srcAlpha, [&](uint8_t* d, const uint8_t* s, const uint8_t* sa) {
        for (int32_t x = 0; x < r.width; ++x) {
            const int alpha = sa[x];
            if (alpha > cut)
                BlendPixel<T>(d + x * T::kBytes, s + x * T::kBytes, alpha - cut);
        }
    });
}

// MMX path, opaque source, 15 and 16 bits, opacity 1..254: four pixels a step
// mixed per field by factor a (bit 15 of the result 0), the last width & 3
// pixels by the table rule.
template <class T, bool Prefetch>
void BlendMmxOpaque16(const Rows& r, int a)
{
    const int32_t steps = r.width & ~3;
    ForEachRow(r.height, r.dst, r.src, [&](uint8_t* d, const uint8_t* s) {
        int32_t x = 0;
#if defined(__SSE2__)
        const __m128i k = _mm_set1_epi16(static_cast<short>(a));
        for (; x + 8 <= steps; x += 8) {
            PrefetchAhead<Prefetch>(s + x * 2);
            PrefetchAhead<Prefetch>(d + x * 2);
            Store128(d + x * 2, pixel::sse2::MixFields<T>(Load128(d + x * 2), Load128(s + x * 2), k));
        }
#endif
        for (; x < steps; x += 4) {
            PrefetchAhead<Prefetch>(s + x * 2);
            PrefetchAhead<Prefetch>(d + x * 2);
            for (int i = 0; i < 4; ++i)
                Store16(d + (x + i) * 2, pixel::MixFields<T>(Load16(d + (x + i) * 2), Load16(s + (x + i) * 2), a));
        }
        for (; x < r.width; ++x)
            BlendPixelPartial<T>(d + x * 2, s + x * 2, a);
    });
}

// MMX path, opaque source, 32 bits, opacity 1..254: two pixels a step, every
// byte mixed, the last pixel of an odd row by the table rule.
template <bool Prefetch>
void BlendMmxOpaque32(const Rows& r, int a)
{
    const uint32_t f = 255 - a;
    const int32_t steps = r.width & ~1;
    const bool lastPixel = steps < r.width;
    ForEachRow(r.height, r.dst, r.src, [&](uint8_t* d, const uint8_t* s) {
        MixByteStream<Prefetch>(d, s, d, steps * 4, f);
        if (lastPixel)
            BlendPixelPartial<Pixel32>(d + steps * 4, s + steps * 4, a);
    });
}

// MMX path, opaque source, 24 bits, opacity 1..254: the row as a byte stream,
// eight bytes a step, the remaining bytes mixed the other way round.
template <bool Prefetch>
void BlendMmxOpaque24(const Rows& r, int a)
{
    const uint32_t f = 255 - a;
    const int32_t n = r.width * 3;
    const int32_t steps = n & ~7;
    ForEachRow(r.height, r.dst, r.src, [&](uint8_t* d, const uint8_t* s) {
        MixByteStream<Prefetch>(d, s, d, steps, f);
        for (int32_t i = steps; i < n; ++i)
            d[i] = static_cast<uint8_t>(MixValue(d[i], s[i], a));
    });
}

inline bool AllZero(const uint8_t* p, int n)
{
    for (int i = 0; i < n; ++i)
        if (p[i])
            return false;
    return true;
}

// The plain rule for the last pixels of the MMX alpha paths: effective
// alpha e, nothing at 0, a copy at 255.
template <class T>
inline void BlendAlphaTail(uint8_t* d, const uint8_t* s, int e)
{
    if (e <= 0)
        return;
    if (e == 255)
        std::memcpy(d, s, T::kBytes);
    else
        BlendPixelPartial<T>(d, s, e);
}

// MMX path, alpha-plane source, 15 and 16 bits: eight pixels a step, halves
// with a transparent plane skipped; factor e + 1.
template <class T, bool Prefetch>
void BlendMmxAlpha16(const Rows& r, int a)
{
    const int32_t steps = r.width & ~7;
    ForEachRow(r.height, r.dst, r.src, r.srcAlpha, [&](uint8_t* d, const uint8_t* s, const uint8_t* sa) {
        int32_t x = 0;
        for (; x < steps; x += 8) {
            PrefetchAhead<Prefetch>(s + x * 2);
            PrefetchAhead<Prefetch>(d + x * 2);
            PrefetchAhead<Prefetch>(sa + x);
            if (AllZero(sa + x, 8))
                continue;
#if defined(__SSE2__)
            {
                const __m128i e = Effective8(sa + x, a);
                const __m128i k = _mm_add_epi16(e, _mm_min_epi16(e, _mm_set1_epi16(1)));
                const __m128i dv = Load128(d + x * 2);
                const __m128i out = pixel::sse2::MixFields<T>(dv, Load128(s + x * 2), k);
                // A half whose four plane bytes are all 0 is left as it was.
                const __m128i keep = _mm_set_epi64x(AllZero(sa + x + 4, 4) ? -1 : 0, AllZero(sa + x, 4) ? -1 : 0);
                Store128(d + x * 2, pixel::sse2::Select(keep, dv, out));
                continue;
            }
#endif
            for (int half = 0; half < 8; half += 4) {
                if (AllZero(sa + x + half, 4))
                    continue;
                for (int i = half; i < half + 4; ++i) {
                    const int e = EffectiveAlpha(sa[x + i], a);
                    const uint32_t factor = e > 0 ? e + 1 : 0;
                    uint8_t* dp = d + (x + i) * 2;
                    Store16(dp, pixel::MixFields<T>(Load16(dp), Load16(s + (x + i) * 2), factor));
                }
            }
        }
        for (; x < r.width; ++x)
            BlendAlphaTail<T>(d + x * 2, s + x * 2, EffectiveAlpha(sa[x], a));
    });
}

// MMX path, alpha-plane source, 24 bits: eight pixels (24 bytes) a step;
// factor e.
template <bool Prefetch>
void BlendMmxAlpha24(const Rows& r, int a)
{
    const int32_t steps = r.width & ~7;
    ForEachRow(r.height, r.dst, r.src, r.srcAlpha, [&](uint8_t* d, const uint8_t* s, const uint8_t* sa) {
        int32_t x = 0;
        for (; x < steps; x += 8) {
            PrefetchAhead<Prefetch>(s + x * 3);
            PrefetchAhead<Prefetch>(d + x * 3);
            PrefetchAhead<Prefetch>(sa + x);
            if (AllZero(sa + x, 8))
                continue;
            for (int i = 0; i < 8; ++i) {
                const uint32_t e = EffectiveAlpha(sa[x + i], a);
                uint8_t* dp = d + (x + i) * 3;
                const uint8_t* sp = s + (x + i) * 3;
                for (int k = 0; k < 3; ++k)
                    dp[k] = static_cast<uint8_t>(MixValue(dp[k], sp[k], e));
            }
        }
        // No equality test here: equal pixels are mixed too.
        for (; x < r.width; ++x) {
            const int e = EffectiveAlpha(sa[x], a);
            if (e <= 0)
                continue;
            uint8_t* dp = d + x * 3;
            const uint8_t* sp = s + x * 3;
            if (e == 255)
                std::memcpy(dp, sp, 3);
            else
                pixel::MixColourBytes(dp, dp, sp, static_cast<uint32_t>(e));
        }
    });
}

// MMX path, alpha-plane source, 32 bits: eight pixels a step, pairs with a
// transparent plane skipped; all four bytes mixed by factor e.
template <bool Prefetch>
void BlendMmxAlpha32(const Rows& r, int a)
{
    const int32_t steps = r.width & ~7;
    ForEachRow(r.height, r.dst, r.src, r.srcAlpha, [&](uint8_t* d, const uint8_t* s, const uint8_t* sa) {
        int32_t x = 0;
        for (; x < steps; x += 8) {
            PrefetchAhead<Prefetch>(s + x * 4);
            PrefetchAhead<Prefetch>(d + x * 4);
            PrefetchAhead<Prefetch>(sa + x);
            if (AllZero(sa + x, 8))
                continue;
#if defined(__SSE2__)
            {
                // A pair with a transparent plane mixes by factor 0: unchanged.
                const __m128i e = Effective8(sa + x, a);
                const __m128i e2 = _mm_unpacklo_epi16(e, e);
                const __m128i e4 = _mm_unpackhi_epi16(e, e);
                Store128(d + x * 4,
                    MixBytes(Load128(d + x * 4), Load128(s + x * 4), _mm_unpacklo_epi32(e2, e2),
                        _mm_unpackhi_epi32(e2, e2)));
                Store128(d + x * 4 + 16,
                    MixBytes(Load128(d + x * 4 + 16), Load128(s + x * 4 + 16), _mm_unpacklo_epi32(e4, e4),
                        _mm_unpackhi_epi32(e4, e4)));
                continue;
            }
#endif
            for (int pair = 0; pair < 8; pair += 2) {
                if (AllZero(sa + x + pair, 2))
                    continue;
                for (int i = pair; i < pair + 2; ++i) {
                    const uint32_t e = EffectiveAlpha(sa[x + i], a);
                    uint8_t* dp = d + (x + i) * 4;
                    const uint8_t* sp = s + (x + i) * 4;
                    for (int k = 0; k < 4; ++k)
                        dp[k] = static_cast<uint8_t>(MixValue(dp[k], sp[k], e));
                }
            }
        }
        for (; x < r.width; ++x)
            BlendAlphaTail<Pixel32>(d + x * 4, s + x * 4, EffectiveAlpha(sa[x], a));
    });
}

// Opaque source at full opacity onto a destination without a plane.
void CopyRows(const Rows& r, int bytesPerPixel)
{
    const size_t n = static_cast<size_t>(r.width) * bytesPerPixel;
    ForEachRow(r.height, r.dst, r.src, [&](uint8_t* d, const uint8_t* s) { std::memcpy(d, s, n); });
}

// Keyed source onto a destination without a plane, opacity 1..255 (Opaque:
// 255, the pixel copied). The key compares the colour bytes only.
template <class T, bool Opaque>
void ColorKeyBlit(const Rows& r, int a, uint32_t colorKey)
{
    const ColourKey<T, KeyBits::Colour> key(colorKey);
    ForEachRow(r.height, r.dst, r.src, [&](uint8_t* d, const uint8_t* s) {
        for (int32_t x = 0; x < r.width; ++x) {
            const uint8_t* sp = s + x * T::kBytes;
            if (key.Matches(sp))
                continue;
            if constexpr (Opaque)
                std::memcpy(d + x * T::kBytes, sp, T::kBytes);
            else
                BlendPixelPartial<T>(d + x * T::kBytes, sp, a);
        }
    });
}

// Onto a destination with an alpha plane, opaque or keyed source, opacity
// 1..255 (Opaque: 255, the pixel copied and its alpha 255). The key compares
// every stored byte.
template <class T, bool Keyed, bool Opaque>
void BlendToAlphaSolid(const Rows& r, int a, uint32_t colorKey)
{
    const ColourKey<T> key(colorKey);
    ForEachRow(r.height, r.dst, r.src, r.dstAlpha, [&](uint8_t* d, const uint8_t* s, uint8_t* da) {
        for (int32_t x = 0; x < r.width; ++x) {
            const uint8_t* sp = s + x * T::kBytes;
            if (Keyed && key.Matches(sp))
                continue;
            if constexpr (Opaque) {
                std::memcpy(d + x * T::kBytes, sp, T::kBytes);
                da[x] = 255;
            } else {
                OverPixel<T>(d + x * T::kBytes, sp, da + x, a);
            }
        }
    });
}

template <class T, bool Keyed>
void BlendToAlphaSolid(const Rows& r, int a, uint32_t colorKey)
{
    if (a == 255)
        BlendToAlphaSolid<T, Keyed, true>(r, a, colorKey);
    else
        BlendToAlphaSolid<T, Keyed, false>(r, a, colorKey);
}

// Onto a destination with an alpha plane, alpha-plane source.
template <class T>
void BlendToAlphaAlpha(const Rows& r, int a)
{
    ForEachRow(r.height, r.dst, r.src, r.srcAlpha, r.dstAlpha,
        [&](uint8_t* d, const uint8_t* s, const uint8_t* sa, uint8_t* da) {
            for (int32_t x = 0; x < r.width; ++x)
                BlendPixelOver<T>(d + x * T::kBytes, s + x * T::kBytes, da + x, EffectiveAlpha(sa[x], a));
        });
}

template <class T>
void RunKernel(int kind, bool destPlane, int a, int path, uint32_t colorKey, const Rows& r)
{
    // Opacity 0 leaves every pixel as it was on every path (the MMX steps
    // would clear bit 15 of 15-bit pixels).
    if (a == 0)
        return;
    if (destPlane) {
        if (kind == 2)
            BlendToAlphaAlpha<T>(r, a);
        else if (kind == 0)
            BlendToAlphaSolid<T, false>(r, a, colorKey);
        else
            BlendToAlphaSolid<T, true>(r, a, colorKey);
        return;
    }
    if (kind == 1) {
        if (a == 255)
            ColorKeyBlit<T, true>(r, a, colorKey);
        else
            ColorKeyBlit<T, false>(r, a, colorKey);
        return;
    }
    if (kind == 0 && a == 255) {
        CopyRows(r, T::kBytes);
        return;
    }
    const bool prefetch = path >= 2;
    if (path == 0) {
        if (kind == 2)
            BlendPlainAlpha<T>(r, a);
        else
            BlendPlainOpaque<T>(r, a);
        return;
    }
    if constexpr (T::kBytes == 2) {
        if (kind == 0)
            prefetch ? BlendMmxOpaque16<T, true>(r, a) : BlendMmxOpaque16<T, false>(r, a);
        else
            prefetch ? BlendMmxAlpha16<T, true>(r, a) : BlendMmxAlpha16<T, false>(r, a);
    } else if constexpr (T::kBytes == 3) {
        if (kind == 0)
            prefetch ? BlendMmxOpaque24<true>(r, a) : BlendMmxOpaque24<false>(r, a);
        else
            prefetch ? BlendMmxAlpha24<true>(r, a) : BlendMmxAlpha24<false>(r, a);
    } else {
        if (kind == 0)
            prefetch ? BlendMmxOpaque32<true>(r, a) : BlendMmxOpaque32<false>(r, a);
        else
            prefetch ? BlendMmxAlpha32<true>(r, a) : BlendMmxAlpha32<false>(r, a);
    }
}

} // namespace

void BlendPixelAlpha555(uint8_t* d, const uint8_t* s, uint8_t* D, int a)
{
    BlendPixelOver<pixel::Pixel555>(d, s, D, a);
}

void BlendPixelAlpha565(uint8_t* d, const uint8_t* s, uint8_t* D, int a)
{
    BlendPixelOver<pixel::Pixel565>(d, s, D, a);
}

void BlendPixelAlpha24(uint8_t* d, const uint8_t* s, uint8_t* D, int a)
{
    BlendPixelOver<pixel::Pixel24>(d, s, D, a);
}

void BlendPixelAlpha32(uint8_t* d, const uint8_t* s, uint8_t* D, int a)
{
    BlendPixelOver<pixel::Pixel32>(d, s, D, a);
}

void BlendPixelAlphaFade555(uint8_t* d, const uint8_t* s, uint8_t* D, int alpha, int g)
{
    BlendPixelOver<pixel::Pixel555>(d, s, D, EffectiveAlpha(alpha, g));
}

void BlendPixelAlphaFade565(uint8_t* d, const uint8_t* s, uint8_t* D, int alpha, int g)
{
    BlendPixelOver<pixel::Pixel565>(d, s, D, EffectiveAlpha(alpha, g));
}

void BlendPixelAlphaFade24(uint8_t* d, const uint8_t* s, uint8_t* D, int alpha, int g)
{
    BlendPixelOver<pixel::Pixel24>(d, s, D, EffectiveAlpha(alpha, g));
}

void BlendPixelAlphaFade32(uint8_t* d, const uint8_t* s, uint8_t* D, int alpha, int g)
{
    BlendPixelOver<pixel::Pixel32>(d, s, D, EffectiveAlpha(alpha, g));
}

namespace {

// DispatchBlendKernel, with the source's pixels read from held when it is
// given.
void BlendKernelFrom(const HeldSource* held, ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect,
    const RECT& clipRect, int32_t opacity, int32_t param2)
{
    if (!dest || !src)
        return;
    POINT p = dstPt;
    RECT s = srcRect;
    ClipBlt(dest, src, p, s, clipRect, opacity, param2);
    const int32_t w = s.right - s.left;
    const int32_t h = s.bottom - s.top;
    if (w <= 0 || h <= 0)
        return;
    const int a = opacity < 0 ? 0 : opacity > 255 ? 255 : opacity;

    const int kind = src->GetBlitType() & 3;
    if (kind == 3)
        return;
    const bool destPlane = (dest->GetBlitType() & 3) == 2;
    const int bpp = src->GetBpp();
    const int bytes = pixel::BytesPerPixel(bpp);
    if (bytes == 0 || bytes != pixel::BytesPerPixel(dest->GetBpp()))
        return;
    const uint32_t flags = GetCpuFlags();
    const int path = static_cast<int>(flags & 3);

    // Without SSE, opaque copies between device-context surfaces of one
    // family go through the drawing layer, which converts 5-5-5 and 5-6-5.
    // A surface gives one context at a time (a second GetDC ends the first),
    // so a copy within one bitmap goes through one context.
    if (!held && kind == 0 && !destPlane && a == 255 && !(flags & kCpuSse) &&
        ((src->GetBlitType() & dest->GetBlitType()) & ~0xF) != 0) {
        const bool oneBitmap = dest->GetBitmap() && dest->GetBitmap() == src->GetBitmap();
        HDC destDC = dest->GetDC();
        HDC srcDC = oneBitmap ? destDC : src->GetDC();
        if (destDC && srcDC)
            platform::BitBlt(destDC, p.x, p.y, w, h, srcDC, s.left, s.top, SRCCOPY);
        if (srcDC && !oneBitmap)
            src->ReleaseDC();
        if (destDC)
            dest->ReleaseDC();
        return;
    }

    CSurfaceLockGuard destLock(dest);
    if (!destLock.IsLocked())
        return;
    CSurfaceLockGuard srcLock(src);
    if (!srcLock.IsLocked())
        return;

    uint8_t* destBits = dest->GetBits();
    const uint8_t* srcBits = src->GetBits();
    if (!destBits || !srcBits)
        return;
    // The source drawn onto itself, with the two rectangles meeting.
    const bool overlap = destBits == srcBits && pixel::Overlaps(RECT{p.x, p.y, p.x + w, p.y + h}, s);
    Rows r{};
    r.dst.pitch = dest->GetPitch();
    r.dst.row = destBits + static_cast<std::ptrdiff_t>(p.y) * r.dst.pitch + static_cast<std::ptrdiff_t>(p.x) * bytes;
    if (held) {
        // The clipped rect lies inside the held one.
        const std::ptrdiff_t row = s.top - held->rect.top, column = s.left - held->rect.left;
        r.src.row = held->bits + row * held->pitch + column * bytes;
        r.src.pitch = held->pitch;
        if (kind == 2) {
            if (!held->alpha)
                return;
            r.srcAlpha.row = held->alpha + row * held->alphaPitch + column;
            r.srcAlpha.pitch = held->alphaPitch;
        }
    } else {
        r.src.pitch = src->GetPitch();
        r.src.row =
            srcBits + static_cast<std::ptrdiff_t>(s.top) * r.src.pitch + static_cast<std::ptrdiff_t>(s.left) * bytes;
        if (kind == 2) {
            r.srcAlpha.row = src->GetAlphaBits();
            r.srcAlpha.pitch = src->GetAlphaPitch();
            if (!r.srcAlpha.row)
                return;
            r.srcAlpha.row += static_cast<std::ptrdiff_t>(s.top) * r.srcAlpha.pitch + s.left;
        }
    }
    if (destPlane) {
        r.dstAlpha.row = dest->GetAlphaBits();
        r.dstAlpha.pitch = dest->GetAlphaPitch();
        if (!r.dstAlpha.row)
            return;
        r.dstAlpha.row += static_cast<std::ptrdiff_t>(p.y) * r.dstAlpha.pitch + p.x;
    }
    r.width = w;
    r.height = h;
    pixel::SourceCopy pixels, plane;
    if (overlap && !held) {
        r.src.row = pixels.Take(r.src.row, r.src.pitch, w * bytes, h);
        r.src.pitch = pixels.Pitch();
        if (r.srcAlpha.row) {
            r.srcAlpha.row = plane.Take(r.srcAlpha.row, r.srcAlpha.pitch, w, h);
            r.srcAlpha.pitch = plane.Pitch();
        }
    }

    const uint32_t key = kind == 1 ? src->GetColorKey() : 0;
    pixel::WithPixelTraits(bpp, [&]<class T>() { RunKernel<T>(kind, destPlane, a, path, key, r); });
}

} // namespace

void DispatchBlendKernel(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect,
    int32_t opacity, int32_t param2)
{
    BlendKernelFrom(nullptr, dest, src, dstPt, srcRect, clipRect, opacity, param2);
}

void DispatchBlendKernelFrom(const HeldSource& held, ISurface* dest, ISurface* src, const POINT& dstPt,
    const RECT& srcRect, const RECT& clipRect, int32_t opacity, int32_t param2)
{
    BlendKernelFrom(&held, dest, src, dstPt, srcRect, clipRect, opacity, param2);
}
