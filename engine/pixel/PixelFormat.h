#pragma once

#include <cstdint>

// Pixel layouts (little-endian):
//   15 bits: 16-bit word, blue 0-4, green 5-9, red 10-14, bit 15 unused
//   16 bits: 16-bit word, blue 0-4, green 5-10, red 11-15
//   24 bits: bytes blue, green, red
//   32 bits: bytes blue, green, red and a fourth byte that is not colour

// Packs a B, G, R byte triple (in that memory order) into a 5-5-5 pixel.
inline uint16_t PackRgb555(const uint8_t* bgr)
{
    return static_cast<uint16_t>(((bgr[2] & 0xF8) << 7) | ((bgr[1] & 0xF8) << 2) | (bgr[0] >> 3));
}

// Packs a B, G, R byte triple into a 5-6-5 pixel.
inline uint16_t PackRgb565(const uint8_t* bgr)
{
    return static_cast<uint16_t>(((bgr[2] & 0xF8) << 8) | ((bgr[1] & 0xFC) << 3) | (bgr[0] >> 3));
}

// A colour key as surfaces give it (blue, green, red in bytes 0-2) packed
// like a pixel of the 16-bit formats.
inline uint16_t PackKey555(uint32_t key)
{
    const uint8_t bgr[3] = {uint8_t(key), uint8_t(key >> 8), uint8_t(key >> 16)};
    return PackRgb555(bgr);
}

inline uint16_t PackKey565(uint32_t key)
{
    const uint8_t bgr[3] = {uint8_t(key), uint8_t(key >> 8), uint8_t(key >> 16)};
    return PackRgb565(bgr);
}

// Bytes per pixel of a depth: 2, 2, 3, 4 for 15, 16, 24, 32; 0 otherwise.
inline int BytesPerPixel(int bpp)
{
    switch (bpp) {
    case 15:
    case 16:
        return 2;
    case 24:
        return 3;
    case 32:
        return 4;
    default:
        return 0;
    }
}
