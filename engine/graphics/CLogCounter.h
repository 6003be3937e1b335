#pragma once

#include "engine/graphics/CStepCounter.h"

// Natural logarithm, ln(step + 1) / ln(steps + 1): rises fast and flattens.
// A negative step count mirrors it over the count's size.
class CLogCounter : public CStepCounter {
public:
    void Set(int32_t from, int32_t to, int32_t steps) override;
    int32_t Value(int32_t step) override;

private:
    double m_Coefficient = 0;
    int32_t m_Base = 0;
    bool m_Mirrored = false;
};
