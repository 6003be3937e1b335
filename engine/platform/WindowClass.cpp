#include "engine/platform/Window.h"
#include "engine/platform/WindowInternal.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace platform {

using namespace windowing;

namespace {

constexpr const char* kControlClasses[] = {"BUTTON", "COMBOBOX", "EDIT", "LISTBOX", "MDICLIENT", "SCROLLBAR", "STATIC"};

// FIXME: the predefined controls are plain windows: they draw nothing and
// answer none of their control messages.
LRESULT ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(hwnd, message, wParam, lParam);
}

} // namespace

namespace windowing {

std::map<std::string, ClassEntry>& Classes()
{
    static std::map<std::string, ClassEntry> classes;
    return classes;
}

void EnsureControlClasses()
{
    auto& classes = Classes();
    if (classes.count("EDIT"))
        return;
    for (const char* name : kControlClasses) {
        ClassEntry e;
        e.className = name;
        e.wc.proc = &ControlProc;
        e.wc.background = 0xFFFFFF;
        classes[name] = e;
    }
}

} // namespace windowing

// Icon names find the icon resources of Icon.h. FIXME: menus are resources,
// which do not exist here: their names are kept, nothing is loaded and no
// window gets a menu bar.
bool RegisterClass(const WindowClass& wc)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    EnsureControlClasses();
    if (!wc.className || !*wc.className || Classes().count(wc.className))
        return false;
    ClassEntry e;
    e.wc = wc;
    e.className = wc.className;
    e.iconName = wc.iconName ? wc.iconName : "";
    e.menuName = wc.menuName ? wc.menuName : "";
    Classes()[e.className] = e;
    return true;
}

bool GetClassInfo(Module* /*instance*/, const char* className, WindowClass* out)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    EnsureControlClasses();
    if (!className)
        return false;
    auto it = Classes().find(className);
    if (it == Classes().end())
        return false;
    if (out) {
        *out = it->second.wc;
        out->className = it->second.className.c_str();
        out->iconName = it->second.iconName.empty() ? nullptr : it->second.iconName.c_str();
        out->menuName = it->second.menuName.empty() ? nullptr : it->second.menuName.c_str();
    }
    return true;
}

bool UnregisterClass(const char* className)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    EnsureControlClasses();
    if (!className)
        return false;
    for (const char* name : kControlClasses) {
        if (std::strcmp(name, className) == 0)
            return false;
    }
    for (Window* w : Windows()) {
        if (w->className == className)
            return false;
    }
    return Classes().erase(className) != 0;
}

} // namespace platform
