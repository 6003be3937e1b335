#include "engine/platform/Drivers.h"

#include <cstdlib>

namespace platform {

void SelectHeadlessDrivers()
{
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    const char* audio = std::getenv("SDL_AUDIODRIVER");
    if (!audio || !*audio)
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
}

} // namespace platform
