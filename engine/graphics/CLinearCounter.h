#pragma once

#include "engine/graphics/CStepCounter.h"

// from + (to - from) * step / steps in 32-bit integers, truncated toward
// zero. A negative step count runs the same as its size.
class CLinearCounter : public CStepCounter {
public:
    void Set(int32_t from, int32_t to, int32_t steps) override;
    int32_t Value(int32_t step) override;
};
