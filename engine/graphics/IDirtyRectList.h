#pragma once

#include "engine/system/Types.h"

#include <cstdint>

// A short list of changed rectangles within an optional clip rectangle.
class IDirtyRectList {
public:
    // Empties the list and brings a pending clip into force.
    virtual void Clear() = 0;
    virtual void Add(int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
    virtual void AddRect(const RECT& rect) = 0;
    virtual void AddXYWH(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    virtual int32_t GetCount() = 0;
    // index must be below GetCount.
    virtual void GetRect(RECT& rect, int32_t index) = 0;
    // Pending until the next Clear.
    virtual void SetClip(int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
    // The clip in force, not a pending one.
    virtual void GetClip(RECT& rect) = 0;
    virtual ~IDirtyRectList() = default;
};
