#pragma once

#include "engine/graphics/ICounter.h"

// The stepping shared by every curve: the step stays within 0..steps, and the
// cached value is from at step 0, to at the last step and Value(step) in
// between. Its own Value is the step itself; it is not used alone.
class CStepCounter : public ICounter {
public:
    void Set(int32_t from, int32_t to, int32_t steps) override;
    int32_t Get() override { return m_Value; }
    void Next() override;
    void Prev() override;
    void SetStep(int32_t step) override;
    int32_t GetStep() override { return m_Step; }
    bool IsAtStart() override { return m_Step == 0; }
    bool IsAtEnd() override { return m_Step == m_Steps; }
    int32_t GetFrom() override { return m_From; }
    int32_t GetTo() override { return m_To; }
    int32_t GetSteps() override { return m_Steps; }
    int32_t Value(int32_t step) override { return step; }

protected:
    // Holds the step to 0..steps and caches its value.
    void _Recompute();

    int32_t m_From = 0;
    int32_t m_To = 0;
    int32_t m_Step = 0;
    int32_t m_Steps = 0;
    int32_t m_Value = 0;
};
