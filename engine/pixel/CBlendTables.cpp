#include "engine/pixel/CBlendTables.h"

#include "engine/pixel/PixelTraits.h"

uint16_t BlendTable555[32][65536];
uint16_t BlendTable565[32][65536];
uint8_t MulTable[256][256];

namespace {

// The 32 levels of 16-bit format T. Indices with a bit above the colour
// fields (bit 15 of 5-5-5) take the entry without it at levels 1..30 and are
// left alone at levels 0 and 31.
template <class T>
void BuildLevels(uint16_t (&table)[32][65536])
{
    constexpr pixel::PixelField b = T::kFields[0], g = T::kFields[1], r = T::kFields[2];
    constexpr uint32_t kIndices = 1u << (r.shift + r.bits);
    for (uint32_t p = 0; p < kIndices; ++p)
        table[0][p] = 0;
    for (uint32_t level = 1; level <= 30; ++level) {
        for (uint32_t rv = 0; rv <= r.Mask(); ++rv) {
            for (uint32_t gv = 0; gv <= g.Mask(); ++gv) {
                for (uint32_t bv = 0; bv <= b.Mask(); ++bv) {
                    const uint16_t v = T::FromFields(bv * level / 31, gv * level / 31, rv * level / 31);
                    const uint32_t index = T::FromFields(bv, gv, rv);
                    table[level][index] = v;
                    if constexpr (kIndices < 0x10000)
                        table[level][index | kIndices] = v;
                }
            }
        }
    }
    for (uint32_t p = 0; p < kIndices; ++p)
        table[31][p] = static_cast<uint16_t>(p);
}

} // namespace

void CBlendTables::BuildBlendTables()
{
    BuildLevels<pixel::Pixel555>(BlendTable555);
    BuildLevels<pixel::Pixel565>(BlendTable565);

    for (uint32_t i = 0; i < 256; ++i)
        for (uint32_t j = 0; j < 256; ++j)
            MulTable[i][j] = static_cast<uint8_t>(i * j / 255);
}
