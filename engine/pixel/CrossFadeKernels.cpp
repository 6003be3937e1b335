#include "engine/pixel/CrossFadeKernels.h"

#include "engine/graphics/ISurface.h"
#include "engine/pixel/CCpuInfo.h"
#include "engine/pixel/CSurfaceLockGuard.h"
#include "engine/pixel/CrossFadePixel.h"
#include "engine/pixel/CrossFadeSimd.h"
#include "engine/pixel/PixelAccess.h"
#include "engine/pixel/PixelFormat.h"
#include "engine/pixel/TransitionClip.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using pixel::Load16;
using pixel::Store16;

// The clipped region of one kernel call, with each picture's first pixel.
struct FadeRows {
    uint8_t* dst;
    const uint8_t* oldRow;
    const uint8_t* newRow;
    ptrdiff_t dstPitch;
    ptrdiff_t oldPitch;
    ptrdiff_t newPitch;
    int32_t width;
    int32_t height;
};

template <class Body>
void ForEachRow(const FadeRows& r, Body body)
{
    uint8_t* d = r.dst;
    const uint8_t* o = r.oldRow;
    const uint8_t* n = r.newRow;
    for (int32_t y = 0; y < r.height; ++y) {
        body(d, o, n);
        d += r.dstPitch;
        o += r.oldPitch;
        n += r.newPitch;
    }
}

template <bool Prefetch>
inline void PrefetchAhead(const uint8_t* p)
{
    if constexpr (Prefetch)
        __builtin_prefetch(p + 96, 0, 0);
}

// (old * (256 - k) + new * k) >> 8 for k = 0..256: the multiplying path's mix
// of one 5-, 6- or 8-bit value.
inline uint32_t MixValue(uint32_t o, uint32_t n, uint32_t k)
{
    return (o * (256 - k) + n * k) >> 8;
}

struct Field {
    int shift;
    uint32_t mask;
};

struct F555 {
    static constexpr Field kFields[3] = {{0, 31}, {5, 31}, {10, 31}};
    static uint16_t Pixel(uint16_t o, uint16_t n, int a)
    {
        uint16_t d;
        CrossFadePixel555(&d, &o, &n, a);
        return d;
    }
};

struct F565 {
    static constexpr Field kFields[3] = {{0, 31}, {5, 63}, {11, 31}};
    static uint16_t Pixel(uint16_t o, uint16_t n, int a)
    {
        uint16_t d;
        CrossFadePixel565(&d, &o, &n, a);
        return d;
    }
};

template <class F>
inline uint16_t Mix16(uint16_t o, uint16_t n, uint32_t k)
{
    uint32_t out = 0;
    for (const Field& field : F::kFields)
        out |= MixValue((o >> field.shift) & field.mask, (n >> field.shift) & field.mask, k) << field.shift;
    return static_cast<uint16_t>(out);
}

#if defined(__SSE2__)
inline __m128i Load128(const uint8_t* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

inline void Store128(uint8_t* p, __m128i v)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

// MixValue on sixteen bytes; the 16-bit lanes hold at most 255 * 256.
inline __m128i MixBytes(__m128i o, __m128i n, __m128i keep, __m128i take)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(o, zero), keep),
        _mm_mullo_epi16(_mm_unpacklo_epi8(n, zero), take));
    const __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(o, zero), keep),
        _mm_mullo_epi16(_mm_unpackhi_epi8(n, zero), take));
    return _mm_packus_epi16(_mm_srli_epi16(lo, 8), _mm_srli_epi16(hi, 8));
}

// MixValue on each colour field of eight 16-bit pixels.
template <class F>
inline __m128i MixFields(__m128i o, __m128i n, __m128i keep, __m128i take)
{
    __m128i out = _mm_setzero_si128();
    for (const Field& field : F::kFields) {
        const __m128i mask = _mm_set1_epi16(static_cast<short>(field.mask));
        const __m128i co = _mm_and_si128(_mm_srli_epi16(o, field.shift), mask);
        const __m128i cn = _mm_and_si128(_mm_srli_epi16(n, field.shift), mask);
        const __m128i t = _mm_add_epi16(_mm_mullo_epi16(co, keep), _mm_mullo_epi16(cn, take));
        out = _mm_or_si128(out, _mm_slli_epi16(_mm_srli_epi16(t, 8), field.shift));
    }
    return out;
}
#endif

// The plain path's weight: progress >> 2 clamped to 0..255.
inline int PlainWeight(int32_t progress)
{
    return std::clamp(progress >> 2, 0, 255);
}

// The multiplying path's factor: progress >> 2, 0 below 0 and 256 from 255
// on, so it never is 255.
inline uint32_t MmxFactor(int32_t progress)
{
    const int32_t k = progress >> 2;
    return k < 0 ? 0 : k >= 255 ? 256 : static_cast<uint32_t>(k);
}

// The plain kernels: every pixel by the depth's pixel rule.
template <class F>
void CrossFadeKernel16(const FadeRows& r, int32_t progress)
{
    const int a = PlainWeight(progress);
    ForEachRow(r, [&](uint8_t* d, const uint8_t* o, const uint8_t* n) {
        for (int32_t x = 0; x < r.width; ++x)
            Store16(d + x * 2, F::Pixel(Load16(o + x * 2), Load16(n + x * 2), a));
    });
}

template <int Bytes>
void CrossFadeKernel8(const FadeRows& r, int32_t progress)
{
    const int a = PlainWeight(progress);
    ForEachRow(r, [&](uint8_t* d, const uint8_t* o, const uint8_t* n) {
        int32_t x = 0;
#if defined(__SSE2__)
        if constexpr (Bytes == 4) {
            const uint32_t weights = static_cast<uint32_t>(a) * 0x01010101u;
            for (; x + 4 <= r.width; x += 4) {
                const __m128i mixed
                    = pixel_simd::CrossFade4x32(Load128(o + x * 4), Load128(n + x * 4), Load128(d + x * 4), weights);
                Store128(d + x * 4, mixed);
            }
        }
#endif
        for (; x < r.width; ++x) {
            if constexpr (Bytes == 3)
                CrossFadePixel24(d + x * 3, o + x * 3, n + x * 3, a);
            else
                CrossFadePixel32(d + x * 4, o + x * 4, n + x * 4, a);
        }
    });
}

// 15 and 16 bits: groups of four pixels mixed per field, the last w & 3
// pixels by the table rule.
template <class F, bool Prefetch>
void MultiplyKernel16(const FadeRows& r, int32_t progress)
{
    const uint32_t k = MmxFactor(progress);
    const int tailWeight = static_cast<int>(std::min<uint32_t>(k, 255));
    const int32_t steps = r.width & ~3;
    ForEachRow(r, [&](uint8_t* d, const uint8_t* o, const uint8_t* n) {
        int32_t x = 0;
#if defined(__SSE2__)
        const __m128i keep = _mm_set1_epi16(static_cast<short>(256 - k));
        const __m128i take = _mm_set1_epi16(static_cast<short>(k));
        for (; x + 8 <= steps; x += 8) {
            PrefetchAhead<Prefetch>(o + x * 2);
            PrefetchAhead<Prefetch>(n + x * 2);
            Store128(d + x * 2, MixFields<F>(Load128(o + x * 2), Load128(n + x * 2), keep, take));
        }
#endif
        for (; x < steps; x += 4) {
            PrefetchAhead<Prefetch>(o + x * 2);
            PrefetchAhead<Prefetch>(n + x * 2);
            for (int i = x; i < x + 4; ++i)
                Store16(d + i * 2, Mix16<F>(Load16(o + i * 2), Load16(n + i * 2), k));
        }
        for (; x < r.width; ++x)
            Store16(d + x * 2, F::Pixel(Load16(o + x * 2), Load16(n + x * 2), tailWeight));
    });
}

// 24 bits: the row as a stream of bytes, eight a step, every byte mixed the
// same way (the last (3w) & 7 bytes one by one).
template <bool Prefetch>
void MultiplyKernel24(const FadeRows& r, int32_t progress)
{
    const uint32_t k = MmxFactor(progress);
    const int32_t bytes = r.width * 3;
    const int32_t steps = bytes & ~7;
    ForEachRow(r, [&](uint8_t* d, const uint8_t* o, const uint8_t* n) {
        int32_t i = 0;
#if defined(__SSE2__)
        const __m128i keep = _mm_set1_epi16(static_cast<short>(256 - k));
        const __m128i take = _mm_set1_epi16(static_cast<short>(k));
        for (; i + 16 <= steps; i += 16) {
            PrefetchAhead<Prefetch>(o + i);
            PrefetchAhead<Prefetch>(n + i);
            Store128(d + i, MixBytes(Load128(o + i), Load128(n + i), keep, take));
        }
#endif
        for (; i < steps; i += 8) {
            PrefetchAhead<Prefetch>(o + i);
            PrefetchAhead<Prefetch>(n + i);
            for (int j = i; j < i + 8; ++j)
                d[j] = static_cast<uint8_t>(MixValue(o[j], n[j], k));
        }
        for (; i < bytes; ++i)
            d[i] = static_cast<uint8_t>(MixValue(o[i], n[i], k));
    });
}

// 32 bits: pairs of pixels with all four bytes mixed, the last pixel of an
// odd row by the table rule.
template <bool Prefetch>
void MultiplyKernel32(const FadeRows& r, int32_t progress)
{
    const uint32_t k = MmxFactor(progress);
    const int tailWeight = static_cast<int>(std::min<uint32_t>(k, 255));
    const int32_t steps = r.width & ~1;
    ForEachRow(r, [&](uint8_t* d, const uint8_t* o, const uint8_t* n) {
        int32_t x = 0;
#if defined(__SSE2__)
        const __m128i keep = _mm_set1_epi16(static_cast<short>(256 - k));
        const __m128i take = _mm_set1_epi16(static_cast<short>(k));
        for (; x + 4 <= steps; x += 4) {
            PrefetchAhead<Prefetch>(o + x * 4);
            PrefetchAhead<Prefetch>(n + x * 4);
            Store128(d + x * 4, MixBytes(Load128(o + x * 4), Load128(n + x * 4), keep, take));
        }
#endif
        for (; x < steps; x += 2) {
            PrefetchAhead<Prefetch>(o + x * 4);
            PrefetchAhead<Prefetch>(n + x * 4);
            for (int j = x * 4; j < x * 4 + 8; ++j)
                d[j] = static_cast<uint8_t>(MixValue(o[j], n[j], k));
        }
        if (x < r.width)
            CrossFadePixel32(d + x * 4, o + x * 4, n + x * 4, tailWeight);
    });
}

using FadeKernel = void (*)(const FadeRows&, int32_t);

// The twelve kernels by depth 15, 16, 24, 32.
constexpr FadeKernel CrossFadeKernel[4] = {
    CrossFadeKernel16<F555>, CrossFadeKernel16<F565>, CrossFadeKernel8<3>, CrossFadeKernel8<4>};
constexpr FadeKernel CrossFadeKernelMmx[4] = {MultiplyKernel16<F555, false>, MultiplyKernel16<F565, false>,
    MultiplyKernel24<false>, MultiplyKernel32<false>};
constexpr FadeKernel CrossFadeKernelPrefetch[4] = {MultiplyKernel16<F555, true>, MultiplyKernel16<F565, true>,
    MultiplyKernel24<true>, MultiplyKernel32<true>};

int DepthIndex(int bpp)
{
    switch (bpp) {
    case 15:
        return 0;
    case 16:
        return 1;
    case 24:
        return 2;
    case 32:
        return 3;
    default:
        return -1;
    }
}

uint8_t* PixelAt(uint8_t* bits, int32_t pitch, const POINT& p, int bytes)
{
    return bits + static_cast<ptrdiff_t>(p.y) * pitch + static_cast<ptrdiff_t>(p.x) * bytes;
}

} // namespace

void TransCrossFade(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt,
    const POINT& oldPt, const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress)
{
    if (!dest || !oldPicture || !newPicture)
        return;
    const int bpp = oldPicture->GetBpp();
    if (dest->GetBpp() != bpp || newPicture->GetBpp() != bpp)
        return;
    POINT d = dstPt, o = oldPt, n = newPt;
    SIZE s = size;
    ClipTransition(dest, oldPicture, newPicture, d, o, n, s, clip);
    if (s.cx <= 0 || s.cy <= 0)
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
    if ((oldPicture->GetBlitType() & 3) != 0)
        return;
    const int depth = DepthIndex(bpp);
    if (depth < 0)
        return;
    uint8_t* destBits = dest->GetBits();
    uint8_t* oldBits = oldPicture->GetBits();
    uint8_t* newBits = newPicture->GetBits();
    if (!destBits || !oldBits || !newBits)
        return;

    const int bytes = BytesPerPixel(bpp);
    const int32_t dp = dest->GetPitch(), op = oldPicture->GetPitch(), np = newPicture->GetPitch();
    const FadeRows rows{PixelAt(destBits, dp, d, bytes), PixelAt(oldBits, op, o, bytes),
        PixelAt(newBits, np, n, bytes), dp, op, np, s.cx, s.cy};
    const uint32_t path = GetCpuFlags() & 3;
    const FadeKernel* family = path == 0 ? CrossFadeKernel : path == 1 ? CrossFadeKernelMmx : CrossFadeKernelPrefetch;
    family[depth](rows, progress);
}
