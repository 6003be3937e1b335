#pragma once

#include "engine/system/Types.h"

#include <cstdint>

class CSurface;

// A drawable. It keeps the list of areas it changed since it was last drawn
// (its dirty rectangles) and draws itself into a target restricted to a
// rectangle. The all-zero rectangle is what a container hands a hidden child
// and every child in a frame without dirty areas: the standard sprites draw
// nothing for it. Draw clears the sprite's own dirty list.
class ISprite {
public:
    // Once per frame, from the owner's Move.
    virtual void Update() = 0;
    // target may be null; rect is the area to redraw, half-open.
    virtual void Draw(CSurface* target, RECT rect) = 0;
    // Adds the area the sprite covers now to its own dirty list.
    virtual void Invalidate() = 0;
    // After lost surfaces were restored: leaf sprites Invalidate, containers
    // pass it to their children.
    virtual void PostDraw() = 0;
    virtual int32_t GetDirtyRectCount() = 0;
    // Rectangle index (below GetDirtyRectCount) into out; returns out.
    virtual RECT& GetDirtyRect(RECT& out, int32_t index) = 0;
    virtual void SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    virtual RECT& GetClipRect(RECT& out);
    virtual bool IsClipped();
    // There is something to draw.
    virtual bool IsDrawable() = 0;
    virtual ~ISprite() = default;
};
