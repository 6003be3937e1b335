/*
 * Stores icon pictures by name and puts the one named by a window's class on its SDL window. The
 * picture map has its own mutex, separate from g_Lock; GetWindowIconName takes g_Lock first and
 * g_IconMutex second, and code needing both should keep that order.
 */
#include "engine/platform/Icon.h"

#include "engine/platform/WindowInternal.h"

#include <SDL.h>
#include <map>
#include <mutex>
#include <vector>

namespace platform {

using namespace windowing;

namespace {

struct IconPicture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;
};

// Not recursive: IsIconResource locks it, so it must not be called with the mutex already held.
std::mutex g_IconMutex;

std::map<std::string, IconPicture>& Icons()
{
    static std::map<std::string, IconPicture> icons;
    return icons;
}

// The registered icon the window's class names, or none.
const std::string* ClassIconName(const Window* w)
{
    auto it = Classes().find(w->className);
    if (it == Classes().end() || it->second.iconName.empty())
        return nullptr;
    return &it->second.iconName;
}

} // namespace

namespace windowing {

void ApplyClassIcon(Window* w)
{
    if (!w->sdl)
        return;
    const std::string* name = ClassIconName(w);
    if (!name)
        return;
    std::lock_guard<std::mutex> lock(g_IconMutex);
    auto it = Icons().find(*name);
    if (it == Icons().end())
        return;
    IconPicture& icon = it->second;
    // The surface uses the icon's pixels in place, 4 bytes each, without copying them. The mutex
    // therefore stays held until the surface is freed, or a new registration could replace the
    // pixels meanwhile.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        icon.pixels.data(), icon.width, icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        return;
    // SDL keeps its own copy of the icon, so the surface can go at once; freeing it leaves the
    // borrowed pixels alone.
    SDL_SetWindowIcon(w->sdl, surface);
    SDL_FreeSurface(surface);
}

} // namespace windowing

bool RegisterIconResource(const std::string& name, int32_t width, int32_t height, const uint32_t* argb)
{
    if (name.empty() || !argb || width < 1 || height < 1 || width > 256 || height > 256)
        return false;
    IconPicture icon;
    icon.width = width;
    icon.height = height;
    // The copy is made before locking, so the mutex is held just for the move into the map.
    icon.pixels.assign(argb, argb + static_cast<size_t>(width) * height);
    std::lock_guard<std::mutex> lock(g_IconMutex);
    Icons()[name] = std::move(icon);
    return true;
}

bool IsIconResource(const std::string& name)
{
    std::lock_guard<std::mutex> lock(g_IconMutex);
    return Icons().count(name) != 0;
}

std::string GetWindowIconName(HWND hwnd)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    if (!Valid(hwnd) || !hwnd->sdl)
        return std::string();
    const std::string* name = ClassIconName(hwnd);
    if (!name || !IsIconResource(*name))
        return std::string();
    return *name;
}

} // namespace platform
