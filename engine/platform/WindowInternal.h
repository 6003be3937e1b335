#pragma once

// Between the display and window parts of the platform layer.
namespace platform {

// Puts the windows into or out of SDL full screen after the display mode
// changed. Called on the thread that owns the windows.
void ApplyDisplayModeToWindows();

} // namespace platform
