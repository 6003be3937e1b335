#pragma once

#include <cstdint>

// MT19937 with the 1998 seeding (multiplier 69069). A generator that was
// never seeded uses the seed 4357; the constructor seeds from the clock.
class CRandom {
public:
    CRandom();
    virtual ~CRandom() = default;

    void Seed(uint32_t seed);
    uint32_t Next();
    // Next() mod n; 0 without drawing when n is 0.
    uint32_t NextInt(uint32_t n);

private:
    static constexpr int kSize = 624;
    uint32_t m_State[kSize];
    int32_t m_Index = kSize + 1; // kSize: regenerate; kSize + 1: never seeded
};
