/*
 * Computes a value as a base plus a coefficient times the square of a step distance; Set prepares
 * both, so it comes before Value.
 */
#include "engine/graphics/CAccelCounter.h"

#include "engine/graphics/CurveSteps.h"

namespace {

// A square in 32-bit integers, wrapping as the machine's does.
int32_t Square(int32_t v)
{
    return static_cast<int32_t>(static_cast<uint32_t>(v) * static_cast<uint32_t>(v));
}

} // namespace

void CAccelCounter::Set(int32_t from, int32_t to, int32_t steps)
{
    const CurveSteps curve = CurveStepsOf(steps);
    m_Mirrored = curve.mirrored;
    const double square = static_cast<double>(Square(curve.steps));
    // A mirrored curve is anchored at its end and counts steps backwards: 0 to 100 over 10
    // mirrored steps has coefficient -1, so step 2 gives 100 - 64 = 36.
    m_Base = m_Mirrored ? to : from;
    m_Coefficient = (m_Mirrored ? static_cast<double>(from) - to : static_cast<double>(to) - from) / square;
    CStepCounter::Set(from, to, curve.steps);
}

int32_t CAccelCounter::Value(int32_t step)
{
    const int32_t s = m_Mirrored ? m_Steps - step : step;
    return static_cast<int32_t>(static_cast<double>(Square(s)) * m_Coefficient + m_Base);
}
