/*
 * Moves a step between two ends and caches the value there, asking the virtual Value only for
 * steps in between, so both ends are exact whatever the curve rounds to.
 */
#include "engine/graphics/CStepCounter.h"

void CStepCounter::Set(int32_t from, int32_t to, int32_t steps)
{
    m_From = from;
    m_To = to;
    // Zero becomes one step, so start and end stay distinct and Value can divide by m_Steps.
    m_Steps = steps == 0 ? 1 : steps;
    SetStep(0);
}

void CStepCounter::Next()
{
    if (IsAtEnd())
        return;
    ++m_Step;
    _Recompute();
}

void CStepCounter::Prev()
{
    if (IsAtStart())
        return;
    --m_Step;
    _Recompute();
}

void CStepCounter::SetStep(int32_t step)
{
    // The size of INT32_MIN does not fit; it stays negative and becomes 0.
    m_Step = step < 0 && step != INT32_MIN ? -step : step;
    _Recompute();
}

void CStepCounter::_Recompute()
{
    if (m_Step < 0)
        m_Step = 0;
    if (m_Step > m_Steps)
        m_Step = m_Steps;
    if (IsAtStart())
        m_Value = m_From;
    else if (IsAtEnd())
        m_Value = m_To;
    else
        m_Value = Value(m_Step);
}
