/*
 * Generates 32-bit pseudo-random numbers from 624 state words, which Next renews as a block when
 * they are used up and then hands out one by one after mixing their bits.
 */
#include "engine/system/CRandom.h"

#include "engine/platform/Time.h"

namespace {

constexpr int kMiddle = 397;
constexpr uint32_t kUpper = 0x80000000u;
constexpr uint32_t kLower = 0x7FFFFFFFu;
constexpr uint32_t kMatrix = 0x9908B0DFu;

} // namespace

CRandom::CRandom()
{
    Seed(platform::TimeGetTime());
}

void CRandom::Seed(uint32_t seed)
{
    uint32_t x = seed;
    for (int k = 0; k < kSize; ++k) {
        const uint32_t high = x & 0xFFFF0000u;
        x = 69069u * x + 1;
        // Each word joins the upper halves of two successive values of the multiplier sequence.
        m_State[k] = high | (x >> 16);
        x = 69069u * x + 1;
    }
    m_Index = kSize;
}

uint32_t CRandom::Next()
{
    if (m_Index >= kSize) {
        if (m_Index == kSize + 1)
            Seed(4357);
        for (int k = 0; k < kSize; ++k) {
            const uint32_t y = (m_State[k] & kUpper) | (m_State[(k + 1) % kSize] & kLower);
            // The update works in place: from k = 227 on, the word 397 ahead wraps round to one
            // already renewed in this pass.
            m_State[k] = m_State[(k + kMiddle) % kSize] ^ (y >> 1) ^ ((y & 1) ? kMatrix : 0);
        }
        m_Index = 0;
    }
    uint32_t y = m_State[m_Index++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

uint32_t CRandom::NextInt(uint32_t n)
{
    if (n == 0)
        return 0;
    return Next() % n;
}
