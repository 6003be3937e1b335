#pragma once

#include "engine/platform/Handles.h"
#include "engine/system/Types.h"

class CDirtyRectSurface;
class CDirtyRectList;

// Results of the present operations.
constexpr int32_t kPresentCopied = 1;
constexpr int32_t kPresentFailed = 0;
// The back buffer cannot be copied as it is, or everything must be drawn
// again.
constexpr int32_t kPresentRedraw = -1;

// The off-screen back buffer that the frame is drawn into, and its copy to
// the window.
class IScreenBuffer {
public:
    virtual int32_t PresentRect(int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
    virtual int32_t PresentAll() = 0;
    virtual int32_t PresentToDC(HDC hdc, RECT rect) = 0;
    virtual int32_t PresentAllToDC(HDC hdc) = 0;
    virtual bool Restore() = 0;
    virtual CDirtyRectSurface* GetSurface() = 0;
    virtual CDirtyRectList* GetDirtyRectList() = 0;
    virtual ~IScreenBuffer() = default;
};
