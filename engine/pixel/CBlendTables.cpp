#include "engine/pixel/CBlendTables.h"

uint16_t BlendTable555[32][65536];
uint16_t BlendTable565[32][65536];
uint8_t MulTable[256][256];

void CBlendTables::BuildBlendTables()
{
    for (uint32_t p = 0; p < 0x8000; ++p)
        BlendTable555[0][p] = 0;
    for (uint32_t level = 1; level <= 30; ++level) {
        for (uint32_t r = 0; r < 32; ++r) {
            for (uint32_t g = 0; g < 32; ++g) {
                for (uint32_t b = 0; b < 32; ++b) {
                    const uint16_t v =
                        static_cast<uint16_t>(((r * level / 31) << 10) | ((g * level / 31) << 5) | (b * level / 31));
                    const uint32_t index = (r << 10) | (g << 5) | b;
                    BlendTable555[level][index] = v;
                    BlendTable555[level][index | 0x8000] = v;
                }
            }
        }
    }
    for (uint32_t p = 0; p < 0x8000; ++p)
        BlendTable555[31][p] = static_cast<uint16_t>(p);

    for (uint32_t p = 0; p < 0x10000; ++p)
        BlendTable565[0][p] = 0;
    for (uint32_t level = 1; level <= 30; ++level) {
        for (uint32_t r = 0; r < 32; ++r) {
            for (uint32_t g = 0; g < 64; ++g) {
                for (uint32_t b = 0; b < 32; ++b) {
                    BlendTable565[level][(r << 11) | (g << 5) | b] =
                        static_cast<uint16_t>(((r * level / 31) << 11) | ((g * level / 31) << 5) | (b * level / 31));
                }
            }
        }
    }
    for (uint32_t p = 0; p < 0x10000; ++p)
        BlendTable565[31][p] = static_cast<uint16_t>(p);

    for (uint32_t i = 0; i < 256; ++i)
        for (uint32_t j = 0; j < 256; ++j)
            MulTable[i][j] = static_cast<uint8_t>(i * j / 255);
}
