#pragma once

#include <cstdint>

// An interpolating counter: a value that runs from a start to an end value
// over a number of steps, stepped once per frame (or timer tick) and read as
// an integer. The two ends are exact; the curve decides the values between.
class ICounter {
public:
    // Restarts at step 0 over the given number of steps (0 counts as 1; the
    // curves take a negative count as its size, mirrored).
    virtual void Set(int32_t from, int32_t to, int32_t steps) = 0;
    // The value at the current step.
    virtual int32_t Get() = 0;
    // One step towards the end; nothing at the end.
    virtual void Next() = 0;
    // One step towards the start; nothing at the start.
    virtual void Prev() = 0;
    // Goes to step |step|, held to the step count.
    virtual void SetStep(int32_t step) = 0;
    virtual int32_t GetStep() = 0;
    virtual bool IsAtStart() = 0;
    virtual bool IsAtEnd() = 0;
    virtual int32_t GetFrom() = 0;
    virtual int32_t GetTo() = 0;
    virtual int32_t GetSteps() = 0;
    virtual ~ICounter() = default;
    // The curve's value at a step strictly between the ends.
    virtual int32_t Value(int32_t step) = 0;
};
