#include "engine/platform/Window.h"
#include "engine/platform/WindowInternal.h"

#include <array>
#include <mutex>

namespace platform {

using namespace windowing;

namespace windowing {

std::array<bool, 256> g_KeyDown{};

} // namespace windowing

int16_t GetKeyState(int virtualKey)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    if (virtualKey < 0 || virtualKey > 255)
        return 0;
    return g_KeyDown[virtualKey] ? static_cast<int16_t>(0x8000) : 0;
}

// FIXME: the same state as GetKeyState, as of the last translated event, not
// the keys as they are now.
int16_t GetAsyncKeyState(int virtualKey)
{
    return GetKeyState(virtualKey);
}

bool GetKeyboardState(uint8_t* keys)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    if (!keys)
        return false;
    for (size_t i = 0; i < g_KeyDown.size(); ++i)
        keys[i] = g_KeyDown[i] ? 0x80 : 0;
    return true;
}

} // namespace platform
