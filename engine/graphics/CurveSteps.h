#pragma once

#include <cstdint>

// A curve's step count: 0 becomes 1, a negative count its size and mirrored.
struct CurveSteps {
    int32_t steps;
    bool mirrored;
};

inline CurveSteps CurveStepsOf(int32_t steps)
{
    if (steps == 0)
        return {1, false};
    if (steps < 0)
        return {steps == INT32_MIN ? INT32_MAX : -steps, true};
    return {steps, false};
}
