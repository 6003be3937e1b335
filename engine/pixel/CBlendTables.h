#pragma once

#include <cstdint>

// Entry [L][p]: pixel p with each component c scaled to c * L / 31
// (truncating). Levels are 5-bit opacities 0..31: 0 gives 0, 31 the pixel.
// In the 5-5-5 table, bit 15 of the index is ignored for levels 1..30, and
// level 31 gives 0 for indices with bit 15 set.
extern uint16_t BlendTable555[32][65536];
extern uint16_t BlendTable565[32][65536];
// Entry [a][b] = a * b / 255, truncating.
extern uint8_t MulTable[256][256];

// Owner of the tables above, which are globals.
class CBlendTables {
public:
    virtual ~CBlendTables() = default;
    // Fills the tables; called once at start-up before any surface is drawn.
    static void BuildBlendTables();
};

inline void BuildBlendTables()
{
    CBlendTables::BuildBlendTables();
}
