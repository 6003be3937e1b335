#pragma once

namespace platform {

// Chooses SDL's headless drivers for the rest of the process: the dummy
// video driver always; unless SDL_AUDIODRIVER already names one (such as
// "disk", which writes what is played to a file), the dummy audio driver,
// which is no sound device, or with soundDevice the disk driver writing to
// SDL_DISKAUDIOFILE (/dev/null unless set), so that sounds load and play.
// Called before the first window or sound device is made.
void SelectHeadlessDrivers(bool soundDevice = false);

} // namespace platform
