#pragma once

#include "engine/graphics/CStepCounter.h"

// Square law: starts slowly and ends fast. A negative step count mirrors it
// (starts fast, ends slowly) over the count's size.
class CAccelCounter : public CStepCounter {
public:
    void Set(int32_t from, int32_t to, int32_t steps) override;
    int32_t Value(int32_t step) override;

private:
    double m_Coefficient = 0;
    int32_t m_Base = 0;
    bool m_Mirrored = false;
};
