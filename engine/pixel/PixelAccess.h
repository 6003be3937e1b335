#pragma once

#include <cstdint>
#include <cstring>

// Unaligned reads and writes of pixels in surface rows (little-endian bytes).
namespace pixel {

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

} // namespace pixel
