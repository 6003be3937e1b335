/*
 * Shapes the values between a counter's two ends along a quarter sine, truncated to integers;
 * CStepCounter supplies the ends themselves.
 */
#include "engine/graphics/CSineCounter.h"

#include "engine/graphics/CurveSteps.h"

#include <cmath>

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;

} // namespace

void CSineCounter::Set(int32_t from, int32_t to, int32_t steps)
{
    const CurveSteps curve = CurveStepsOf(steps);
    m_Mirrored = curve.mirrored;
    CStepCounter::Set(from, to, curve.steps);
}

int32_t CSineCounter::Value(int32_t step)
{
    // From 0 to 100 in 4 steps, step 2 takes the sine of 45 degrees: 70 plain, 29 mirrored.
    const int32_t s = m_Mirrored ? m_Steps - step : step;
    const double x = std::sin(s * 90.0 / m_Steps * kRadiansPerDegree);
    if (m_Mirrored)
        return static_cast<int32_t>(x * (static_cast<double>(m_From) - m_To) + m_To);
    return static_cast<int32_t>(x * (static_cast<double>(m_To) - m_From) + m_From);
}
