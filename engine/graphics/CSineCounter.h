#pragma once

#include "engine/graphics/CStepCounter.h"

// A quarter sine, sin(step * 90 / steps degrees): starts fast and slows
// towards the end. A negative step count mirrors it over the count's size.
class CSineCounter : public CStepCounter {
public:
    void Set(int32_t from, int32_t to, int32_t steps) override;
    int32_t Value(int32_t step) override;

private:
    bool m_Mirrored = false;
};
