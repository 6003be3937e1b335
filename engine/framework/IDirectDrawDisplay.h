#pragma once

#include "engine/platform/Handles.h"

#include <cstdint>

// What the DirectDraw display changer needs of a window's DirectDraw object.
// The DirectDraw device implements it and installs its lookup with
// SetDirectDrawFinder; until then no window has one.
// FIXME: a stand-in for the DirectDraw manager and device, which do not exist
// yet: the default lookup finds nothing, so the DirectDraw changer always
// works the Win32 way.
class IDirectDrawDisplay {
public:
    virtual bool SetCooperativeLevel(uint32_t flags) = 0;
    virtual bool SetDisplayMode(int32_t width, int32_t height, int32_t bpp, int32_t refreshRate) = 0;
    virtual bool RestoreDisplayMode() = 0;
    virtual ~IDirectDrawDisplay() = default;
};

// The window's DirectDraw object, or null; creates nothing.
using DirectDrawFinder = IDirectDrawDisplay* (*)(HWND hwnd);

// Null restores the default lookup, which finds nothing.
void SetDirectDrawFinder(DirectDrawFinder finder);
IDirectDrawDisplay* FindDirectDraw(HWND hwnd);
