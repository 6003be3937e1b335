/*
 * Steers SDL through environment variables; the last argument of setenv says whether a value
 * already there is replaced.
 */
#include "engine/platform/Drivers.h"

#include <cstdlib>

namespace platform {

void SelectHeadlessDrivers(bool soundDevice)
{
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    const char* audio = std::getenv("SDL_AUDIODRIVER");
    // An empty variable counts as unset.
    if (audio && *audio)
        return;
    if (!soundDevice) {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        return;
    }
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", "/dev/null", 0);
}

} // namespace platform
