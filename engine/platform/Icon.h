#pragma once

#include "engine/platform/Handles.h"

#include <cstdint>
#include <string>

// Icon resources: pictures that the program builds into itself and registers
// under a name before its windows are made. A top-level window whose class
// names a registered icon (WindowClass::iconName) shows it as its SDL window
// icon from its creation on; a class naming none, or an unregistered name,
// leaves the system's default icon.
namespace platform {

// width x height pixels, 0xAARRGGBB, rows top first; copied. A name already
// registered gets the new picture for windows made afterwards. False for an
// empty name, a size outside 1..256 or no pixels.
bool RegisterIconResource(const std::string& name, int32_t width, int32_t height, const uint32_t* argb);
bool IsIconResource(const std::string& name);

// The name of the registered icon the window shows; empty for the default
// icon, a child window or a bad handle. For tests.
std::string GetWindowIconName(HWND hwnd);

} // namespace platform
