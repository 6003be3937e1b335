#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

// Pixel layouts (little-endian):
//   15 bits: 16-bit word, blue 0-4, green 5-9, red 10-14, bit 15 unused
//   16 bits: 16-bit word, blue 0-4, green 5-10, red 11-15
//   24 bits: bytes blue, green, red
//   32 bits: bytes blue, green, red and a fourth byte that is not colour
//
// A pixel value is a 32-bit pixel read as a number: blue in bits 0-7, green
// 8-15, red 16-23, the fourth byte above (colour keys and SetPixel take this
// form). Components are 8-bit blue, green, red; a 5-bit field reads as 8c and
// a 6-bit one as 4c (low bits 0), and packing drops the low bits again.
// Expand reads a field with its top bits repeated below it instead, so that
// a full field gives 255.
//
// Standard headers only: the platform layer packs and unpacks its bitmaps'
// pixels with these too (tests/check_layers.sh gives this file a library of
// its own below the platform).
//
// These headers are compiled into every file that includes them, under that
// file's CPU flags; the inline namespace gives each flag set its own symbols,
// so that the linker never keeps a copy built for a processor the caller may
// lack. Today every file builds for the x86-64 baseline (SSE2).

#if defined(__AVX2__)
#define VELKARO_PIXEL_ISA isa_avx2
#elif defined(__SSE2__)
#define VELKARO_PIXEL_ISA isa_sse2
#else
#define VELKARO_PIXEL_ISA isa_base
#endif

namespace pixel {
inline namespace VELKARO_PIXEL_ISA {

// Unaligned reads and writes of little-endian values in surface rows.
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

inline uint32_t Load24(const uint8_t* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16);
}

inline uint32_t Load32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline void Store32(uint8_t* p, uint32_t v)
{
    std::memcpy(p, &v, 4);
}

// One colour field of a pixel: bits bits from bit shift up.
struct PixelField {
    int shift;
    int bits;
    constexpr uint32_t Mask() const { return (1u << bits) - 1; }
    // The field's bits where they lie in the pixel.
    constexpr uint32_t PlacedMask() const { return Mask() << shift; }
};

// Calls body.template operator()<F>() for each field F of a 16-bit format T,
// blue first; F is a constant, so shifts by it stay immediate.
template <class T, class Body>
inline void ForEachField(Body&& body)
{
    [&]<std::size_t... K>(std::index_sequence<K...>)
    {
        (body.template operator()<T::kFields[K]>(), ...);
    }
    (std::make_index_sequence<3>{});
}

template <int Bpp>
struct PixelTraits;

// The 16-bit formats: fields blue, green, red from bit 0 up.
template <int Bpp, int GreenBits>
struct PackedTraits {
    static constexpr int kBpp = Bpp;
    static constexpr int kBytes = 2;
    using Storage = uint16_t;
    static constexpr PixelField kFields[3] = {{0, 5}, {5, GreenBits}, {5 + GreenBits, 5}};
    // Every stored bit; a colour key compares the same bits either way (bit 15
    // of a 5-5-5 pixel included).
    static constexpr uint32_t kWholeMask = 0xFFFF;
    static constexpr uint32_t kColourMask = 0xFFFF;

    static Storage Load(const uint8_t* p) { return Load16(p); }
    static void Store(uint8_t* p, Storage v) { Store16(p, v); }

    // b, g, r 0..255.
    static constexpr Storage FromBgr(uint32_t b, uint32_t g, uint32_t r)
    {
        return static_cast<Storage>(In<kFields[0]>(b) | In<kFields[1]>(g) | In<kFields[2]>(r));
    }
    // Field values b, g, r (each below 1 << its field's bits), unscaled.
    static constexpr Storage FromFields(uint32_t b, uint32_t g, uint32_t r)
    {
        return static_cast<Storage>(b << kFields[0].shift | g << kFields[1].shift | r << kFields[2].shift);
    }
    static Storage PackBgr(const uint8_t* bgr) { return FromBgr(bgr[0], bgr[1], bgr[2]); }
    // A pixel value; its fourth byte is dropped.
    static constexpr Storage Pack(uint32_t value)
    {
        return FromBgr(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
    }
    static constexpr uint32_t Unpack(Storage v)
    {
        return Out<kFields[0]>(v) | Out<kFields[1]>(v) << 8 | Out<kFields[2]>(v) << 16;
    }
    // As Unpack, each field widened to 8 bits with its top bits (31 or 63
    // gives 255).
    static constexpr uint32_t Expand(Storage v)
    {
        return Widen<kFields[0]>(v) | Widen<kFields[1]>(v) << 8 | Widen<kFields[2]>(v) << 16;
    }
    static void Split(const uint8_t* p, int c[3])
    {
        const Storage v = Load(p);
        c[0] = static_cast<int>(Out<kFields[0]>(v));
        c[1] = static_cast<int>(Out<kFields[1]>(v));
        c[2] = static_cast<int>(Out<kFields[2]>(v));
    }
    // c 0..255.
    static void Join(const int c[3], uint8_t* p)
    {
        Store(p, FromBgr(static_cast<uint32_t>(c[0]), static_cast<uint32_t>(c[1]), static_cast<uint32_t>(c[2])));
    }

private:
    template <PixelField F>
    static constexpr uint32_t In(uint32_t c)
    {
        return ((c >> (8 - F.bits)) & F.Mask()) << F.shift;
    }
    template <PixelField F>
    static constexpr uint32_t Out(uint32_t v)
    {
        return ((v >> F.shift) & F.Mask()) << (8 - F.bits);
    }
    template <PixelField F>
    static constexpr uint32_t Widen(uint32_t v)
    {
        const uint32_t c = (v >> F.shift) & F.Mask();
        return c << (8 - F.bits) | c >> (2 * F.bits - 8);
    }
};

template <>
struct PixelTraits<15> : PackedTraits<15, 5> {
};

template <>
struct PixelTraits<16> : PackedTraits<16, 6> {
};

// The byte formats: colour in bytes 0-2 (blue, green, red).
template <int Bpp>
struct ByteTraits {
    static constexpr int kBpp = Bpp;
    static constexpr int kBytes = Bpp / 8;
    using Storage = uint32_t;
    // Blue, green, red: one byte each.
    static constexpr PixelField kFields[3] = {{0, 8}, {8, 8}, {16, 8}};
    static constexpr uint32_t kWholeMask = kBytes == 4 ? 0xFFFFFFFFu : 0xFFFFFFu;
    // A colour key that looks at colour only leaves out the fourth byte.
    static constexpr uint32_t kColourMask = 0xFFFFFF;

    static Storage Load(const uint8_t* p)
    {
        if constexpr (kBytes == 4)
            return Load32(p);
        else
            return Load24(p);
    }
    static void Store(uint8_t* p, Storage v)
    {
        if constexpr (kBytes == 4) {
            Store32(p, v);
        } else {
            p[0] = static_cast<uint8_t>(v);
            p[1] = static_cast<uint8_t>(v >> 8);
            p[2] = static_cast<uint8_t>(v >> 16);
        }
    }

    // b, g, r 0..255; a 32-bit pixel gets a fourth byte 0.
    static constexpr Storage FromBgr(uint32_t b, uint32_t g, uint32_t r) { return b | g << 8 | r << 16; }
    static Storage PackBgr(const uint8_t* bgr) { return FromBgr(bgr[0], bgr[1], bgr[2]); }
    // A pixel value; a 32-bit pixel keeps its fourth byte.
    static constexpr Storage Pack(uint32_t value) { return value & kWholeMask; }
    static constexpr uint32_t Unpack(Storage v) { return v; }
    // The colour bytes; the fourth byte 0.
    static constexpr uint32_t Expand(Storage v) { return v & 0xFFFFFF; }
    static void Split(const uint8_t* p, int c[3])
    {
        c[0] = p[0];
        c[1] = p[1];
        c[2] = p[2];
    }
    // c 0..255; a 32-bit pixel gets a fourth byte 0.
    static void Join(const int c[3], uint8_t* p)
    {
        p[0] = static_cast<uint8_t>(c[0]);
        p[1] = static_cast<uint8_t>(c[1]);
        p[2] = static_cast<uint8_t>(c[2]);
        if constexpr (kBytes == 4)
            p[3] = 0;
    }
};

template <>
struct PixelTraits<24> : ByteTraits<24> {
};

template <>
struct PixelTraits<32> : ByteTraits<32> {
};

using Pixel555 = PixelTraits<15>;
using Pixel565 = PixelTraits<16>;
using Pixel24 = PixelTraits<24>;
using Pixel32 = PixelTraits<32>;

// Calls body.template operator()<PixelTraits<bpp>>() (a lambda written
// [&]<class T>() { ... }); false, and no call, for any depth other than 15,
// 16, 24 and 32.
template <class Body>
bool WithPixelTraits(int bpp, Body&& body)
{
    switch (bpp) {
    case 15:
        body.template operator()<Pixel555>();
        return true;
    case 16:
        body.template operator()<Pixel565>();
        return true;
    case 24:
        body.template operator()<Pixel24>();
        return true;
    case 32:
        body.template operator()<Pixel32>();
        return true;
    default:
        return false;
    }
}

// Bytes per pixel of a depth: 2, 2, 3, 4 for 15, 16, 24, 32; 0 otherwise.
inline int BytesPerPixel(int bpp)
{
    int bytes = 0;
    WithPixelTraits(bpp, [&]<class T>() { bytes = T::kBytes; });
    return bytes;
}

// Which bits of a pixel a colour key compares: Whole every stored bit,
// Colour the colour bytes only (they differ at 32 bits alone).
enum class KeyBits { Whole, Colour };

// A colour key (a pixel value) in the stored form of format T, tested
// against pixels in memory.
template <class T, KeyBits Bits = KeyBits::Whole>
class ColourKey {
public:
    explicit ColourKey(uint32_t key) : m_Key(static_cast<uint32_t>(T::Pack(key)) & kMask) {}
    bool Matches(const uint8_t* p) const { return (static_cast<uint32_t>(T::Load(p)) & kMask) == m_Key; }

private:
    static constexpr uint32_t kMask = Bits == KeyBits::Whole ? T::kWholeMask : T::kColourMask;
    uint32_t m_Key;
};

} // namespace VELKARO_PIXEL_ISA
} // namespace pixel
