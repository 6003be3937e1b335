/*
 * Steps evenly between two values: Set stores the count CurveStepsOf gives, and Value computes any
 * step directly from the stored ends.
 */
#include "engine/graphics/CLinearCounter.h"

#include "engine/graphics/CurveSteps.h"

void CLinearCounter::Set(int32_t from, int32_t to, int32_t steps)
{
    CStepCounter::Set(from, to, CurveStepsOf(steps).steps);
}

int32_t CLinearCounter::Value(int32_t step)
{
    if (m_Steps <= 0)
        return m_From;
    // 32-bit arithmetic that wraps as the machine's does.
    const uint32_t range = static_cast<uint32_t>(m_To) - static_cast<uint32_t>(m_From);
    // Multiplied before dividing to keep the fraction: 10 to 20 in 4 steps gives 10 * 1 / 4 = 2 at
    // step 1, so 12.
    const int32_t product = static_cast<int32_t>(range * static_cast<uint32_t>(step));
    return static_cast<int32_t>(static_cast<uint32_t>(m_From) + static_cast<uint32_t>(product / m_Steps));
}
