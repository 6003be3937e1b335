/*
 * Fits one axis of a stretch: a 16.16 source step comes from the two lengths, then a walk over the
 * clipped destination finds the run whose samples lie inside the source.
 */
#include "engine/pixel/StretchGeometry.h"

#include <algorithm>
#include <limits>

int32_t CalcStretchStep(int64_t srcLen, int64_t dstLen)
{
    // Lengths less one pair the end pixels: 4 onto 7 gives 3 / 6 * 65536 = 32768, and 6 * 32768 >>
    // 16 = 3.
    const double step = static_cast<double>(srcLen - 1) / static_cast<double>(dstLen - 1) * 65536.0;
    if (step >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (step <= 0.0)
        return 0;
    return static_cast<int32_t>(step);
}

bool CalcStretchSpan(const StretchAxis& axis, StretchSpan& span)
{
    const int64_t step = CalcStretchStep(
        static_cast<int64_t>(axis.srcEnd) - axis.srcStart, static_cast<int64_t>(axis.dstEnd) - axis.dstStart);
    const int64_t from =
        std::max({static_cast<int64_t>(axis.dstStart), static_cast<int64_t>(axis.clipStart), int64_t{0}});
    const int64_t to = std::min(
        {static_cast<int64_t>(axis.dstEnd), static_cast<int64_t>(axis.clipEnd), static_cast<int64_t>(axis.dstLimit)});
    const int64_t srcFrom = std::max(static_cast<int64_t>(axis.srcStart), int64_t{0});
    const int64_t srcTo = std::min(axis.srcEnd, axis.srcLimit);
    bool found = false;
    for (int64_t j = from; j < to; ++j) {
        // Counted from the unclipped start, so clipping doesn't shift the sampling.
        const int64_t pos = (j - axis.dstStart) * step;
        if (pos > std::numeric_limits<int32_t>::max())
            break;
        const int64_t s = axis.srcStart + (pos >> 16);
        // The step is never negative, so s never falls and the run has no gaps.
        if (s < srcFrom)
            continue;
        if (s >= srcTo)
            break;
        if (!found) {
            span.first = static_cast<int32_t>(j);
            span.pos0 = static_cast<uint32_t>(pos);
            found = true;
        }
        span.last = static_cast<int32_t>(j);
    }
    // Written even when nothing is found; the other fields then stay untouched.
    span.step = static_cast<uint32_t>(step);
    return found;
}
