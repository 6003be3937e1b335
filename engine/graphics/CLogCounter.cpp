/*
 * Moves along a logarithmic curve; Set works out base and coefficient once, so Value needs a
 * single logarithm.
 */
#include "engine/graphics/CLogCounter.h"

#include "engine/graphics/CurveSteps.h"

#include <cmath>

void CLogCounter::Set(int32_t from, int32_t to, int32_t steps)
{
    const CurveSteps curve = CurveStepsOf(steps);
    m_Mirrored = curve.mirrored;
    const double scale = std::log(static_cast<double>(curve.steps) + 1.0);
    // Mirrored, the curve runs backwards from the end value: at the last step s is 0, ln(1) is 0
    // and the base, to, remains.
    m_Base = m_Mirrored ? to : from;
    m_Coefficient = (m_Mirrored ? static_cast<double>(from) - to : static_cast<double>(to) - from) / scale;
    CStepCounter::Set(from, to, curve.steps);
}

int32_t CLogCounter::Value(int32_t step)
{
    const int32_t s = m_Mirrored ? m_Steps - step : step;
    // Truncated toward zero: 0 to 100 in 9 steps gives ln(3) / ln(10) * 100 = 47.7 at step 2, so
    // 47.
    return static_cast<int32_t>(std::log(static_cast<double>(s) + 1.0) * m_Coefficient + m_Base);
}
