#pragma once

#include <cstdint>

// Display modes, emulated: X11 and Wayland cannot switch the colour depth, so
// a full-screen mode at 16, 24 or 32 bits turns the top-most window of the
// mode's size into SDL desktop full screen, its picture scaled to fit, and
// sets the emulated desktop depth (platform::GetDesktopDepth) to the mode's.
// Restoring the registry mode leaves full screen and sets the depth to 32.
// Called on the thread that owns the windows.

// DisplayMode::fields.
constexpr uint32_t DM_BITSPERPEL = 0x00040000;
constexpr uint32_t DM_PELSWIDTH = 0x00080000;
constexpr uint32_t DM_PELSHEIGHT = 0x00100000;
constexpr uint32_t DM_DISPLAYFREQUENCY = 0x00400000;

// ChangeDisplaySettings flags.
constexpr uint32_t CDS_TEST = 0x00000002;
constexpr uint32_t CDS_FULLSCREEN = 0x00000004;

// ChangeDisplaySettings results.
constexpr int32_t DISP_CHANGE_SUCCESSFUL = 0;
constexpr int32_t DISP_CHANGE_FAILED = -1;
constexpr int32_t DISP_CHANGE_BADMODE = -2;

namespace platform {

struct DisplayMode {
    uint32_t fields = 0;
    uint32_t bitsPerPel = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t frequency = 0;
};

// Null mode: back to the registry mode. Otherwise a mode is accepted when its
// depth (when given) is 16, 24 or 32, its size (when given) is between 1 and
// 4096 and its frequency (when given) is 0, 1 or the current refresh rate.
// CDS_TEST only checks. An accepted change is always successful, also when
// no window matches its size yet (the window that becomes top-most at that
// size later goes full screen).
int32_t ChangeDisplaySettings(const DisplayMode* mode, uint32_t flags);

// The mode in force: false in the registry mode.
bool GetFullScreenMode(DisplayMode* mode);

// The refresh rate the display reports, 60 when it reports none.
int32_t GetDisplayRefreshRate();

// The number of ChangeDisplaySettings calls that were not tests, for tests.
uint32_t GetDisplayChangeCount();

// For tests: the display refuses a depth of 16, 24 or 32 (refuse set) as a
// display without it does, tests included, or takes it again.
void RefuseDisplayDepth(int32_t bits, bool refuse);

} // namespace platform
