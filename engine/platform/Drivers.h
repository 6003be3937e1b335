#pragma once

namespace platform {

// Chooses SDL's headless drivers for the rest of the process: the dummy
// video driver always, the dummy audio driver unless SDL_AUDIODRIVER already
// names one (such as "disk", which writes what is played to a file). Called
// before the first window or sound device is made.
void SelectHeadlessDrivers();

} // namespace platform
