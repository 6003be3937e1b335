#pragma once

#include "engine/pixel/BlendPixel.h"

#include <cstdint>
#include <cstring>

// What a drawn pixel gets in the scaling and rotating kernels, one rule per
// kernel family: d the destination pixel, s the sample (a source pixel or an
// interpolated colour), a its alpha for the alpha-plane families, D the
// destination's alpha byte for the alpha-to-alpha families, g the call's
// opacity.
namespace pixel::rule {

struct CopyRule {
    static constexpr bool kKey = false, kSrcAlpha = false, kDstAlpha = false;
    template <class T>
    static void Apply(uint8_t* d, const uint8_t* s, int, uint8_t*, int)
    {
        std::memcpy(d, s, T::kBytes);
    }
};

// g is 1..254: at opacity 0 no family draws, and 255 copies.
struct BlendRule {
    static constexpr bool kKey = false, kSrcAlpha = false, kDstAlpha = false;
    template <class T>
    static void Apply(uint8_t* d, const uint8_t* s, int, uint8_t*, int g)
    {
        pixel::BlendPixelPartial<T>(d, s, static_cast<uint32_t>(g));
    }
};

struct KeyCopyRule : CopyRule {
    static constexpr bool kKey = true;
};

struct KeyBlendRule : BlendRule {
    static constexpr bool kKey = true;
};

struct AlphaRule {
    static constexpr bool kKey = false, kSrcAlpha = true, kDstAlpha = false;
    template <class T>
    static void Apply(uint8_t* d, const uint8_t* s, int a, uint8_t*, int)
    {
        pixel::BlendPixel<T>(d, s, a);
    }
};

struct AlphaFadeRule {
    static constexpr bool kKey = false, kSrcAlpha = true, kDstAlpha = false;
    template <class T>
    static void Apply(uint8_t* d, const uint8_t* s, int a, uint8_t*, int g)
    {
        const int w = a + g - 255;
        if (w > 0)
            pixel::BlendPixel<T>(d, s, w);
    }
};

struct AlphaToAlphaRule {
    static constexpr bool kKey = false, kSrcAlpha = true, kDstAlpha = true;
    template <class T>
    static void Apply(uint8_t* d, const uint8_t* s, int a, uint8_t* D, int)
    {
        pixel::BlendPixelOver<T>(d, s, D, a);
    }
};

struct AlphaToAlphaFadeRule {
    static constexpr bool kKey = false, kSrcAlpha = true, kDstAlpha = true;
    template <class T>
    static void Apply(uint8_t* d, const uint8_t* s, int a, uint8_t* D, int g)
    {
        pixel::BlendPixelOver<T>(d, s, D, pixel::EffectiveAlpha(a, g));
    }
};

} // namespace pixel::rule
