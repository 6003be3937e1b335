#pragma once

#include "engine/pixel/BlendPixel.h"
#include "engine/pixel/PixelTraits.h"

#include <cstdint>
#include <cstring>

namespace pixel {
inline namespace VELKARO_PIXEL_ISA {

// The mix of an old and a new pixel of T at weight a (1..254), written to
// dst, which may be either of them: equal pixels give the old one; otherwise
// the 16-bit formats add the table levels (255 - a) >> 3 of old and a >> 3 of
// new, and the byte formats MulTable[255 - a][old] + MulTable[a][new] on the
// three colour bytes, dst keeping its fourth byte at 32 bits.
template <class T>
inline void CrossFadePartial(uint8_t* dst, const uint8_t* oldPixel, const uint8_t* newPixel, uint32_t a)
{
    if constexpr (T::kBytes == 2) {
        const uint16_t o = T::Load(oldPixel), n = T::Load(newPixel);
        T::Store(dst, o == n ? o : MixTable<T>(o, n, a));
    } else {
        if (SamePixel<T>(oldPixel, newPixel))
            std::memmove(dst, oldPixel, T::kBytes);
        else
            MixColourBytes(dst, oldPixel, newPixel, a);
    }
}

// Writes one destination pixel as a mix of an old and a new pixel at weight
// (only the low 8 bits count): 0 gives the old pixel, 255 the new one, and
// otherwise CrossFadePartial. The destination is always written.
template <class T>
inline void CrossFadePixel(uint8_t* dst, const uint8_t* oldPixel, const uint8_t* newPixel, int weight)
{
    const uint32_t a = static_cast<uint32_t>(weight) & 0xFF;
    if constexpr (T::kBytes == 2) {
        const uint16_t o = T::Load(oldPixel), n = T::Load(newPixel);
        T::Store(dst, a == 0 || o == n ? o : a == 255 ? n : MixTable<T>(o, n, a));
    } else {
        if (a == 0 || SamePixel<T>(oldPixel, newPixel)) {
            std::memmove(dst, oldPixel, T::kBytes);
            return;
        }
        if (a == 255) {
            std::memmove(dst, newPixel, T::kBytes);
            return;
        }
        MixColourBytes(dst, oldPixel, newPixel, a);
    }
}

} // namespace VELKARO_PIXEL_ISA
} // namespace pixel
