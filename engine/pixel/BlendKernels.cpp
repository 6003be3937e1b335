#include "engine/pixel/BlendKernels.h"

#include "engine/graphics/ISurface.h"
#include "engine/pixel/BlendPixel.h"
#include "engine/pixel/BltClip.h"
#include "engine/pixel/CBlendTables.h"
#include "engine/pixel/CCpuInfo.h"
#include "engine/pixel/CSurfaceLockGuard.h"
#include "engine/pixel/PixelAccess.h"
#include "engine/pixel/PixelFormat.h"
#include "engine/platform/Gdi.h"

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using pixel::Load16;
using pixel::Store16;
using pixel::Load24;
using pixel::Load32;

// d + floor((s - d) * f / 256), the 8-bit multiply of the MMX path.
inline uint8_t MixByte(int d, int s, int f)
{
    return static_cast<uint8_t>(d + (((s - d) * f) >> 8));
}

// The two weights of the "over" composite.
struct OverWeights {
    int ws;
    int wd;
};

// Updates the destination alpha byte for source alpha a (1..255, D != 0).
inline OverWeights Over(uint8_t* D, int a)
{
    const int dPrime = MulTable[*D][255 - a];
    const int total = a + dPrime;
    *D = static_cast<uint8_t>(total);
    return {a * 255 / total, dPrime * 255 / total};
}

// One colour component of a 16-bit pixel: shift and width mask.
struct Field {
    int shift;
    uint32_t mask;
};

template <class Depth>
inline uint16_t Mix16(uint16_t d, uint16_t s, int f)
{
    uint32_t out = 0;
    for (const Field& field : Depth::kFields) {
        const int cd = static_cast<int>((d >> field.shift) & field.mask);
        const int cs = static_cast<int>((s >> field.shift) & field.mask);
        out |= (static_cast<uint32_t>(MixByte(cd, cs, f)) & field.mask) << field.shift;
    }
    return static_cast<uint16_t>(out);
}

template <uint16_t (&Table)[32][65536]>
inline void Alpha16(uint8_t* d, const uint8_t* s, uint8_t* D, int a)
{
    if (a <= 0)
        return;
    if (*D == 0) {
        std::memcpy(d, s, 2);
        *D = static_cast<uint8_t>(a);
        return;
    }
    const OverWeights w = Over(D, a);
    Store16(d, static_cast<uint16_t>(Table[w.wd >> 3][Load16(d)] + Table[w.ws >> 3][Load16(s)]));
}

template <int Bytes>
inline void Alpha8(uint8_t* d, const uint8_t* s, uint8_t* D, int a)
{
    if (a <= 0)
        return;
    if (*D == 0) {
        std::memcpy(d, s, Bytes);
        *D = static_cast<uint8_t>(a);
        return;
    }
    const OverWeights w = Over(D, a);
    for (int i = 2; i >= 0; --i)
        d[i] = static_cast<uint8_t>(MulTable[w.ws][s[i]] + MulTable[w.wd][d[i]]);
}

inline int Effective(int alpha, int g)
{
    const int c = alpha + g - 255;
    return c > 0 ? c : 0;
}

// Per-depth pixel operations. Key compares the pixel with the key in the
// form each kernel family uses (KeyValue for destinations without a plane,
// PlaneKeyValue for destinations with one).
struct D555 {
    static constexpr int kBytes = 2;
    static constexpr Field kFields[3] = {{0, 31}, {5, 31}, {10, 31}};
    static void Blend(uint8_t* d, const uint8_t* s, int a)
    {
        uint16_t dv = Load16(d), sv = Load16(s);
        BlendPixel555(&dv, &sv, a);
        Store16(d, dv);
    }
    static void Over(uint8_t* d, const uint8_t* s, uint8_t* D, int a) { Alpha16<BlendTable555>(d, s, D, a); }
    static uint32_t Pixel(const uint8_t* p) { return Load16(p); }
    static uint32_t KeyValue(uint32_t key) { return PackKey555(key); }
    static uint32_t PlanePixel(const uint8_t* p) { return Pixel(p); }
    static uint32_t PlaneKeyValue(uint32_t key) { return KeyValue(key); }
};

struct D565 {
    static constexpr int kBytes = 2;
    static constexpr Field kFields[3] = {{0, 31}, {5, 63}, {11, 31}};
    static void Blend(uint8_t* d, const uint8_t* s, int a)
    {
        uint16_t dv = Load16(d), sv = Load16(s);
        BlendPixel565(&dv, &sv, a);
        Store16(d, dv);
    }
    static void Over(uint8_t* d, const uint8_t* s, uint8_t* D, int a) { Alpha16<BlendTable565>(d, s, D, a); }
    static uint32_t Pixel(const uint8_t* p) { return Load16(p); }
    static uint32_t KeyValue(uint32_t key) { return PackKey565(key); }
    static uint32_t PlanePixel(const uint8_t* p) { return Pixel(p); }
    static uint32_t PlaneKeyValue(uint32_t key) { return KeyValue(key); }
};

struct D24 {
    static constexpr int kBytes = 3;
    static void Blend(uint8_t* d, const uint8_t* s, int a) { BlendPixel24(d, s, a); }
    static void Over(uint8_t* d, const uint8_t* s, uint8_t* D, int a) { Alpha8<3>(d, s, D, a); }
    static uint32_t Pixel(const uint8_t* p) { return Load24(p); }
    static uint32_t KeyValue(uint32_t key) { return key & 0xFFFFFF; }
    static uint32_t PlanePixel(const uint8_t* p) { return Pixel(p); }
    static uint32_t PlaneKeyValue(uint32_t key) { return KeyValue(key); }
};

struct D32 {
    static constexpr int kBytes = 4;
    static void Blend(uint8_t* d, const uint8_t* s, int a) { BlendPixel32(d, s, a); }
    static void Over(uint8_t* d, const uint8_t* s, uint8_t* D, int a) { Alpha8<4>(d, s, D, a); }
    static uint32_t Pixel(const uint8_t* p) { return Load32(p) & 0xFFFFFF; }
    static uint32_t KeyValue(uint32_t key) { return key & 0xFFFFFF; }
    // Onto a destination with a plane the whole 32-bit pixel is compared.
    static uint32_t PlanePixel(const uint8_t* p) { return Load32(p); }
    static uint32_t PlaneKeyValue(uint32_t key) { return key; }
};

// The clipped rows of one blit.
struct Rows {
    uint8_t* dst;
    int32_t dstPitch;
    const uint8_t* src;
    int32_t srcPitch;
    const uint8_t* srcAlpha; // null unless the source draws by its plane
    int32_t srcAlphaPitch;
    uint8_t* dstAlpha; // null unless the destination has a plane
    int32_t dstAlphaPitch;
    int32_t width;
    int32_t height;
};

template <class Body>
void ForEachRow(const Rows& r, Body body)
{
    uint8_t* d = r.dst;
    const uint8_t* s = r.src;
    const uint8_t* sa = r.srcAlpha;
    uint8_t* da = r.dstAlpha;
    for (int32_t y = 0; y < r.height; ++y) {
        body(d, s, sa, da);
        d += r.dstPitch;
        s += r.srcPitch;
        if (sa)
            sa += r.srcAlphaPitch;
        if (da)
            da += r.dstAlphaPitch;
    }
}

template <bool Prefetch>
inline void PrefetchAhead(const uint8_t* p)
{
    if constexpr (Prefetch)
        __builtin_prefetch(p + 96, 0, 0);
}

#if defined(__SSE2__)
// The MMX path's byte mix d + floor((s - d) * k / 256), computed as
// (d * (256 - k) + s * k) >> 8, which stays within unsigned 16 bits; kLo and
// kHi hold the factors of the low and high eight bytes as 16-bit lanes.
inline __m128i MixBytes(__m128i d, __m128i s, __m128i kLo, __m128i kHi)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i c256 = _mm_set1_epi16(256);
    const __m128i tl = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(c256, kLo)),
        _mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), kLo));
    const __m128i th = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(c256, kHi)),
        _mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), kHi));
    return _mm_packus_epi16(_mm_srli_epi16(tl, 8), _mm_srli_epi16(th, 8));
}

// The same mix on each colour field of eight 16-bit pixels, factor k per
// pixel (0..256). The result holds the fields only.
template <class D>
inline __m128i MixFields(__m128i d, __m128i s, __m128i k)
{
    const __m128i c256 = _mm_set1_epi16(256);
    const __m128i kd = _mm_sub_epi16(c256, k);
    __m128i out = _mm_setzero_si128();
    for (const Field& field : D::kFields) {
        const __m128i mask = _mm_set1_epi16(static_cast<short>(field.mask));
        const __m128i cd = _mm_and_si128(_mm_srli_epi16(d, field.shift), mask);
        const __m128i cs = _mm_and_si128(_mm_srli_epi16(s, field.shift), mask);
        const __m128i t = _mm_add_epi16(_mm_mullo_epi16(cd, kd), _mm_mullo_epi16(cs, k));
        out = _mm_or_si128(out, _mm_slli_epi16(_mm_and_si128(_mm_srli_epi16(t, 8), mask), field.shift));
    }
    return out;
}

inline __m128i Load128(const uint8_t* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

inline void Store128(uint8_t* p, __m128i v)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

// Effective alphas of eight plane bytes at opacity a, as 16-bit lanes.
inline __m128i Effective8(const uint8_t* alpha, int a)
{
    const __m128i raw = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(alpha));
    const __m128i e = _mm_subs_epu8(raw, _mm_set1_epi8(static_cast<char>(255 - a)));
    return _mm_unpacklo_epi8(e, _mm_setzero_si128());
}
#endif

// Plain path, opaque source, opacity 0..254.
template <class D>
void BlendPlainOpaque(const Rows& r, int a)
{
    ForEachRow(r, [&](uint8_t* d, const uint8_t* s, const uint8_t*, uint8_t*) {
        for (int32_t x = 0; x < r.width; ++x)
            D::Blend(d + x * D::kBytes, s + x * D::kBytes, a);
    });
}

// Plain path, alpha-plane source.
template <class D>
void BlendPlainAlpha(const Rows& r, int a)
{
    ForEachRow(r, [&](uint8_t* d, const uint8_t* s, const uint8_t* sa, uint8_t*) {
        for (int32_t x = 0; x < r.width; ++x) {
            const int alpha = sa[x];
            if (a == 255)
                D::Blend(d + x * D::kBytes, s + x * D::kBytes, alpha);
            else if (alpha > 255 - a)
                D::Blend(d + x * D::kBytes, s + x * D::kBytes, alpha - (255 - a));
        }
    });
}

// MMX path, opaque source, 15 and 16 bits: four pixels a step.
template <class D, bool Prefetch>
void BlendMmxOpaque16(const Rows& r, int a)
{
    const int32_t steps = r.width & ~3;
    ForEachRow(r, [&](uint8_t* d, const uint8_t* s, const uint8_t*, uint8_t*) {
        int32_t x = 0;
#if defined(__SSE2__)
        const __m128i k = _mm_set1_epi16(static_cast<short>(a));
        for (; x + 8 <= steps; x += 8) {
            PrefetchAhead<Prefetch>(s + x * 2);
            PrefetchAhead<Prefetch>(d + x * 2);
            Store128(d + x * 2, MixFields<D>(Load128(d + x * 2), Load128(s + x * 2), k));
        }
#endif
        for (; x < steps; x += 4) {
            PrefetchAhead<Prefetch>(s + x * 2);
            PrefetchAhead<Prefetch>(d + x * 2);
            for (int i = 0; i < 4; ++i)
                Store16(d + (x + i) * 2, Mix16<D>(Load16(d + (x + i) * 2), Load16(s + (x + i) * 2), a));
        }
        for (; x < r.width; ++x)
            D::Blend(d + x * 2, s + x * 2, a);
    });
}

// MMX path, opaque source, 32 bits: two pixels a step, every byte mixed.
template <bool Prefetch>
void BlendMmxOpaque32(const Rows& r, int a)
{
    const int f = a == 0 ? 256 : 255 - a;
    const int32_t steps = r.width & ~1;
    ForEachRow(r, [&](uint8_t* d, const uint8_t* s, const uint8_t*, uint8_t*) {
        int32_t x = 0;
#if defined(__SSE2__)
        const __m128i k = _mm_set1_epi16(static_cast<short>(f));
        for (; x + 4 <= steps; x += 4) {
            PrefetchAhead<Prefetch>(s + x * 4);
            PrefetchAhead<Prefetch>(d + x * 4);
            Store128(d + x * 4, MixBytes(Load128(s + x * 4), Load128(d + x * 4), k, k));
        }
#endif
        for (; x < steps; x += 2) {
            PrefetchAhead<Prefetch>(s + x * 4);
            PrefetchAhead<Prefetch>(d + x * 4);
            for (int i = 0; i < 8; ++i)
                d[x * 4 + i] = MixByte(s[x * 4 + i], d[x * 4 + i], f);
        }
        for (; x < r.width; ++x)
            BlendPixel32(d + x * 4, s + x * 4, a);
    });
}

// MMX path, opaque source, 24 bits: the row as a byte stream, eight bytes a
// step, the remaining bytes mixed the other way round.
template <bool Prefetch>
void BlendMmxOpaque24(const Rows& r, int a)
{
    const int f = a == 0 ? 256 : 255 - a;
    const int32_t n = r.width * 3;
    const int32_t steps = n & ~7;
    ForEachRow(r, [&](uint8_t* d, const uint8_t* s, const uint8_t*, uint8_t*) {
        int32_t i = 0;
#if defined(__SSE2__)
        const __m128i k = _mm_set1_epi16(static_cast<short>(f));
        for (; i + 16 <= steps; i += 16) {
            PrefetchAhead<Prefetch>(s + i);
            PrefetchAhead<Prefetch>(d + i);
            Store128(d + i, MixBytes(Load128(s + i), Load128(d + i), k, k));
        }
#endif
        for (; i < steps; i += 8) {
            PrefetchAhead<Prefetch>(s + i);
            PrefetchAhead<Prefetch>(d + i);
            for (int k = 0; k < 8; ++k)
                d[i + k] = MixByte(s[i + k], d[i + k], f);
        }
        for (; i < n; ++i)
            d[i] = MixByte(d[i], s[i], a);
    });
}

inline bool AllZero(const uint8_t* p, int n)
{
    for (int i = 0; i < n; ++i)
        if (p[i])
            return false;
    return true;
}

// MMX path, alpha-plane source, 15 and 16 bits: eight pixels a step, halves
// with a transparent plane skipped; factor e + 1.
template <class D, bool Prefetch>
void BlendMmxAlpha16(const Rows& r, int a)
{
    const int32_t steps = r.width & ~7;
    ForEachRow(r, [&](uint8_t* d, const uint8_t* s, const uint8_t* sa, uint8_t*) {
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
                __m128i out = MixFields<D>(dv, Load128(s + x * 2), k);
                // A half whose four plane bytes are all 0 is left as it was.
                const __m128i keep = _mm_set_epi64x(AllZero(sa + x + 4, 4) ? -1 : 0, AllZero(sa + x, 4) ? -1 : 0);
                out = _mm_or_si128(_mm_and_si128(keep, dv), _mm_andnot_si128(keep, out));
                Store128(d + x * 2, out);
                continue;
            }
#endif
            for (int half = 0; half < 8; half += 4) {
                if (AllZero(sa + x + half, 4))
                    continue;
                for (int i = half; i < half + 4; ++i) {
                    const int e = Effective(sa[x + i], a);
                    const int factor = e > 0 ? e + 1 : 0;
                    uint8_t* dp = d + (x + i) * 2;
                    Store16(dp, Mix16<D>(Load16(dp), Load16(s + (x + i) * 2), factor));
                }
            }
        }
        for (; x < r.width; ++x) {
            const int e = Effective(sa[x], a);
            if (e <= 0)
                continue;
            if (e == 255)
                std::memcpy(d + x * 2, s + x * 2, 2);
            else
                D::Blend(d + x * 2, s + x * 2, e);
        }
    });
}

// MMX path, alpha-plane source, 24 bits: eight pixels (24 bytes) a step;
// factor e.
template <bool Prefetch>
void BlendMmxAlpha24(const Rows& r, int a)
{
    const int32_t steps = r.width & ~7;
    ForEachRow(r, [&](uint8_t* d, const uint8_t* s, const uint8_t* sa, uint8_t*) {
        int32_t x = 0;
        for (; x < steps; x += 8) {
            PrefetchAhead<Prefetch>(s + x * 3);
            PrefetchAhead<Prefetch>(d + x * 3);
            PrefetchAhead<Prefetch>(sa + x);
            if (AllZero(sa + x, 8))
                continue;
            for (int i = 0; i < 8; ++i) {
                const int e = Effective(sa[x + i], a);
                uint8_t* dp = d + (x + i) * 3;
                const uint8_t* sp = s + (x + i) * 3;
                for (int k = 0; k < 3; ++k)
                    dp[k] = MixByte(dp[k], sp[k], e);
            }
        }
        for (; x < r.width; ++x) {
            const int e = Effective(sa[x], a);
            if (e <= 0)
                continue;
            uint8_t* dp = d + x * 3;
            const uint8_t* sp = s + x * 3;
            for (int k = 0; k < 3; ++k)
                dp[k] = e == 255 ? sp[k] : static_cast<uint8_t>(MulTable[e][sp[k]] + MulTable[255 - e][dp[k]]);
        }
    });
}

// MMX path, alpha-plane source, 32 bits: eight pixels a step, pairs with a
// transparent plane skipped; all four bytes mixed by factor e.
template <bool Prefetch>
void BlendMmxAlpha32(const Rows& r, int a)
{
    const int32_t steps = r.width & ~7;
    ForEachRow(r, [&](uint8_t* d, const uint8_t* s, const uint8_t* sa, uint8_t*) {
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
                Store128(d + x * 4, MixBytes(Load128(d + x * 4), Load128(s + x * 4), _mm_unpacklo_epi32(e2, e2),
                                        _mm_unpackhi_epi32(e2, e2)));
                Store128(d + x * 4 + 16, MixBytes(Load128(d + x * 4 + 16), Load128(s + x * 4 + 16),
                                             _mm_unpacklo_epi32(e4, e4), _mm_unpackhi_epi32(e4, e4)));
                continue;
            }
#endif
            for (int pair = 0; pair < 8; pair += 2) {
                if (AllZero(sa + x + pair, 2))
                    continue;
                for (int i = pair; i < pair + 2; ++i) {
                    const int e = Effective(sa[x + i], a);
                    uint8_t* dp = d + (x + i) * 4;
                    const uint8_t* sp = s + (x + i) * 4;
                    for (int k = 0; k < 4; ++k)
                        dp[k] = MixByte(dp[k], sp[k], e);
                }
            }
        }
        for (; x < r.width; ++x) {
            const int e = Effective(sa[x], a);
            if (e <= 0)
                continue;
            if (e == 255)
                std::memcpy(d + x * 4, s + x * 4, 4);
            else
                BlendPixel32(d + x * 4, s + x * 4, e);
        }
    });
}

// Opaque source at full opacity onto a destination without a plane.
void CopyRows(const Rows& r, int bytesPerPixel)
{
    const size_t n = static_cast<size_t>(r.width) * bytesPerPixel;
    ForEachRow(r, [&](uint8_t* d, const uint8_t* s, const uint8_t*, uint8_t*) { std::memcpy(d, s, n); });
}

template <class D>
void ColorKeyBlit(const Rows& r, int a, uint32_t colorKey)
{
    const uint32_t key = D::KeyValue(colorKey);
    ForEachRow(r, [&](uint8_t* d, const uint8_t* s, const uint8_t*, uint8_t*) {
        for (int32_t x = 0; x < r.width; ++x) {
            const uint8_t* sp = s + x * D::kBytes;
            if (D::Pixel(sp) == key)
                continue;
            if (a == 255)
                std::memcpy(d + x * D::kBytes, sp, D::kBytes);
            else
                D::Blend(d + x * D::kBytes, sp, a);
        }
    });
}

// Onto a destination with an alpha plane, opaque or keyed source.
template <class D, bool Keyed>
void BlendToAlphaSolid(const Rows& r, int a, uint32_t colorKey)
{
    const uint32_t key = D::PlaneKeyValue(colorKey);
    ForEachRow(r, [&](uint8_t* d, const uint8_t* s, const uint8_t*, uint8_t* da) {
        for (int32_t x = 0; x < r.width; ++x) {
            const uint8_t* sp = s + x * D::kBytes;
            if (Keyed && D::PlanePixel(sp) == key)
                continue;
            if (a == 255) {
                std::memcpy(d + x * D::kBytes, sp, D::kBytes);
                da[x] = 255;
            } else {
                D::Over(d + x * D::kBytes, sp, da + x, a);
            }
        }
    });
}

// Onto a destination with an alpha plane, alpha-plane source.
template <class D>
void BlendToAlphaAlpha(const Rows& r, int a)
{
    ForEachRow(r, [&](uint8_t* d, const uint8_t* s, const uint8_t* sa, uint8_t* da) {
        for (int32_t x = 0; x < r.width; ++x)
            D::Over(d + x * D::kBytes, s + x * D::kBytes, da + x, a == 255 ? sa[x] : Effective(sa[x], a));
    });
}

template <class D>
void RunKernel(int kind, bool destPlane, int a, int path, uint32_t colorKey, const Rows& r)
{
    if (destPlane) {
        if (kind == 0)
            BlendToAlphaSolid<D, false>(r, a, colorKey);
        else if (kind == 1)
            BlendToAlphaSolid<D, true>(r, a, colorKey);
        else
            BlendToAlphaAlpha<D>(r, a);
        return;
    }
    if (kind == 1) {
        ColorKeyBlit<D>(r, a, colorKey);
        return;
    }
    if (kind == 0 && a == 255) {
        CopyRows(r, D::kBytes);
        return;
    }
    const bool prefetch = path >= 2;
    if (path == 0) {
        if (kind == 0)
            BlendPlainOpaque<D>(r, a);
        else
            BlendPlainAlpha<D>(r, a);
        return;
    }
    if constexpr (D::kBytes == 2) {
        if (kind == 0)
            prefetch ? BlendMmxOpaque16<D, true>(r, a) : BlendMmxOpaque16<D, false>(r, a);
        else
            prefetch ? BlendMmxAlpha16<D, true>(r, a) : BlendMmxAlpha16<D, false>(r, a);
    } else if constexpr (D::kBytes == 3) {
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
    Alpha16<BlendTable555>(d, s, D, a);
}

void BlendPixelAlpha565(uint8_t* d, const uint8_t* s, uint8_t* D, int a)
{
    Alpha16<BlendTable565>(d, s, D, a);
}

void BlendPixelAlpha24(uint8_t* d, const uint8_t* s, uint8_t* D, int a)
{
    Alpha8<3>(d, s, D, a);
}

void BlendPixelAlpha32(uint8_t* d, const uint8_t* s, uint8_t* D, int a)
{
    Alpha8<4>(d, s, D, a);
}

void BlendPixelAlphaFade555(uint8_t* d, const uint8_t* s, uint8_t* D, int alpha, int g)
{
    Alpha16<BlendTable555>(d, s, D, Effective(alpha, g));
}

void BlendPixelAlphaFade565(uint8_t* d, const uint8_t* s, uint8_t* D, int alpha, int g)
{
    Alpha16<BlendTable565>(d, s, D, Effective(alpha, g));
}

void BlendPixelAlphaFade24(uint8_t* d, const uint8_t* s, uint8_t* D, int alpha, int g)
{
    Alpha8<3>(d, s, D, Effective(alpha, g));
}

void BlendPixelAlphaFade32(uint8_t* d, const uint8_t* s, uint8_t* D, int alpha, int g)
{
    Alpha8<4>(d, s, D, Effective(alpha, g));
}

void DispatchBlendKernel(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect,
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
    const int bytes = BytesPerPixel(bpp);
    if (bytes == 0 || bytes != BytesPerPixel(dest->GetBpp()))
        return;
    const uint32_t flags = GetCpuFlags();
    const int path = static_cast<int>(flags & 3);

    // Without SSE, opaque copies between device-context surfaces of one
    // family go through the drawing layer, which converts 5-5-5 and 5-6-5.
    if (kind == 0 && !destPlane && a == 255 && !(flags & kCpuSse) &&
        ((src->GetBlitType() & dest->GetBlitType()) & ~0xF) != 0) {
        HDC destDC = dest->GetDC();
        HDC srcDC = src->GetDC();
        if (destDC && srcDC)
            platform::BitBlt(destDC, p.x, p.y, w, h, srcDC, s.left, s.top, SRCCOPY);
        if (srcDC)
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

    Rows r{};
    r.dst = dest->GetBits();
    r.src = src->GetBits();
    if (!r.dst || !r.src)
        return;
    r.dstPitch = dest->GetPitch();
    r.srcPitch = src->GetPitch();
    r.dst += static_cast<std::ptrdiff_t>(p.y) * r.dstPitch + static_cast<std::ptrdiff_t>(p.x) * bytes;
    r.src += static_cast<std::ptrdiff_t>(s.top) * r.srcPitch + static_cast<std::ptrdiff_t>(s.left) * bytes;
    if (kind == 2) {
        r.srcAlpha = src->GetAlphaBits();
        r.srcAlphaPitch = src->GetAlphaPitch();
        if (!r.srcAlpha)
            return;
        r.srcAlpha += static_cast<std::ptrdiff_t>(s.top) * r.srcAlphaPitch + s.left;
    }
    if (destPlane) {
        r.dstAlpha = dest->GetAlphaBits();
        r.dstAlphaPitch = dest->GetAlphaPitch();
        if (!r.dstAlpha)
            return;
        r.dstAlpha += static_cast<std::ptrdiff_t>(p.y) * r.dstAlphaPitch + p.x;
    }
    r.width = w;
    r.height = h;

    const uint32_t key = kind == 1 ? src->GetColorKey() : 0;
    switch (bpp) {
    case 15:
        RunKernel<D555>(kind, destPlane, a, path, key, r);
        break;
    case 16:
        RunKernel<D565>(kind, destPlane, a, path, key, r);
        break;
    case 24:
        RunKernel<D24>(kind, destPlane, a, path, key, r);
        break;
    case 32:
        RunKernel<D32>(kind, destPlane, a, path, key, r);
        break;
    }
}
