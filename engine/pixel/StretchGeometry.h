#pragma once

#include <cstdint>

// 16.16 distance between neighbouring samples when srcLen pixels are spread
// over dstLen (both at least 2): (srcLen - 1) / (dstLen - 1) * 65536 in
// double precision, truncated. A shrink beyond 32768:1 does not fit and is
// clamped to INT32_MAX.
int32_t CalcStretchStep(int64_t srcLen, int64_t dstLen);

// One axis of a stretch: the destination run [dstStart, dstEnd) maps onto the
// source run [srcStart, srcEnd). Destination pixel j samples source pixel
// srcStart + (((j - dstStart) * step) >> 16).
struct StretchAxis {
    int32_t dstStart;
    int32_t dstEnd;
    int32_t srcStart;
    int32_t srcEnd;
    int32_t clipStart;
    int32_t clipEnd;
    int32_t dstLimit; // destination surface width or height
    int32_t srcLimit; // source surface width or height
};

// The visible destination pixels of one axis: those inside the clip, the
// destination surface, and whose sample lies inside the source run and the
// source surface. Sample positions never decrease, so they form one run.
struct StretchSpan {
    int32_t first;
    int32_t last;  // inclusive
    uint32_t pos0; // 16.16 position at first, counted from srcStart
    uint32_t step;
};

// False when nothing is visible. Positions past INT32_MAX (source runs
// longer than 32768) count as not visible, so every visible position and
// its integer part fit the signed 16.16 form.
bool CalcStretchSpan(const StretchAxis& axis, StretchSpan& span);
