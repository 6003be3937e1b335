/*
 * Keeps the emulated display mode and applies it to the desktop depth and the windows. A request
 * is checked first, then recorded under g_Mutex, and the depth and windows are updated after the
 * mutex is released. The mutex is not recursive, so code that holds it must not call back into
 * functions here that lock it.
 */
#include "engine/platform/Display.h"

#include "engine/platform/Gdi.h"
#include "engine/platform/WindowInternal.h"

#include <SDL.h>
#include <mutex>

namespace platform {
namespace {

std::mutex g_Mutex;
bool g_Changed = false;
DisplayMode g_Mode;
uint32_t g_ChangeCount = 0;
// Bit 0: 16 refused, bit 1: 24, bit 2: 32.
uint32_t g_Refused = 0;

// Returns 0 for a depth that is not emulated, which Accepted takes as a refusal: 8 bits gives
// DISP_CHANGE_BADMODE.
uint32_t DepthBit(uint32_t bits)
{
    return bits == 16 ? 1u : bits == 24 ? 2u : bits == 32 ? 4u : 0u;
}

bool Accepted(const DisplayMode& mode)
{
    if (mode.fields & DM_BITSPERPEL) {
        const uint32_t bit = DepthBit(mode.bitsPerPel);
        // The lock ends with this block, before the refresh rate is asked of SDL.
        std::lock_guard<std::mutex> lock(g_Mutex);
        if (!bit || (g_Refused & bit))
            return false;
    }
    if ((mode.fields & DM_PELSWIDTH) && (mode.width < 1 || mode.width > 4096))
        return false;
    if ((mode.fields & DM_PELSHEIGHT) && (mode.height < 1 || mode.height > 4096))
        return false;
    if ((mode.fields & DM_DISPLAYFREQUENCY) && mode.frequency > 1 &&
        static_cast<int32_t>(mode.frequency) != GetDisplayRefreshRate())
        return false;
    return true;
}

} // namespace

int32_t ChangeDisplaySettings(const DisplayMode* mode, uint32_t flags)
{
    if (!mode) {
        {
            std::lock_guard<std::mutex> lock(g_Mutex);
            ++g_ChangeCount;
            g_Changed = false;
            // Clearing the mode as well means GetFullScreenMode hands out zeroed fields together
            // with its false result.
            g_Mode = DisplayMode{};
        }
        SetDesktopDepth(32);
        ApplyDisplayModeToWindows();
        return DISP_CHANGE_SUCCESSFUL;
    }
    if (!Accepted(*mode))
        return DISP_CHANGE_BADMODE;
    // Tests leave before the counter, the mode and the depth are touched.
    if (flags & CDS_TEST)
        return DISP_CHANGE_SUCCESSFUL;
    {
        std::lock_guard<std::mutex> lock(g_Mutex);
        ++g_ChangeCount;
        g_Changed = true;
        g_Mode = *mode;
    }
    // A mode without a depth keeps the desktop depth of the change before it.
    if (mode->fields & DM_BITSPERPEL)
        SetDesktopDepth(static_cast<int32_t>(mode->bitsPerPel));
    ApplyDisplayModeToWindows();
    return DISP_CHANGE_SUCCESSFUL;
}

bool GetFullScreenMode(DisplayMode* mode)
{
    std::lock_guard<std::mutex> lock(g_Mutex);
    if (mode)
        *mode = g_Mode;
    return g_Changed;
}

int32_t GetDisplayRefreshRate()
{
    SDL_DisplayMode current{};
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetCurrentDisplayMode(0, &current) == 0 && current.refresh_rate > 0)
        return current.refresh_rate;
    return 60;
}

uint32_t GetDisplayChangeCount()
{
    std::lock_guard<std::mutex> lock(g_Mutex);
    return g_ChangeCount;
}

void RefuseDisplayDepth(int32_t bits, bool refuse)
{
    // For any other depth the bit is 0, so neither branch changes the mask.
    const uint32_t bit = DepthBit(static_cast<uint32_t>(bits));
    std::lock_guard<std::mutex> lock(g_Mutex);
    if (refuse)
        g_Refused |= bit;
    else
        g_Refused &= ~bit;
}

} // namespace platform
