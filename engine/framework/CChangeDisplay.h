#pragma once

#include <cstdint>

// Switches the screen to a resolution and depth for full-screen play and
// back to the registry (windowed) mode. Depth is bits per pixel; 0 means
// the registry mode.
class CChangeDisplay {
public:
    virtual bool ChangeDisplay(int32_t width, int32_t height, int32_t depth) = 0;
    // Asks whether the mode would be accepted; nothing changes.
    virtual bool TestDisplayMode(int32_t width, int32_t height, int32_t depth) = 0;
    virtual bool Reset() = 0;
    // A change is in force (also after a change that failed, until Reset).
    virtual bool IsChanged() = 0;
    // 1 for the Win32 changer, 2 for the DirectDraw one.
    virtual int32_t GetKind() = 0;
    virtual ~CChangeDisplay() = default;
};
