#pragma once

#include <cstdint>

// sin(2 pi i / 512) in 16.16 fixed point, truncated toward zero. The table is
// filled once during start-up and read-only afterwards.
class CSinTable {
public:
    CSinTable();
    virtual ~CSinTable() = default;

    // Any index: masked to 9 bits, so -1 is step 511.
    static int32_t Get(int32_t i) { return s_Table[i & 511]; }

private:
    static int32_t s_Table[512];
};
