#pragma once

#include "engine/platform/Window.h"

#include <cstdint>
#include <string>

// Describes a window class and a window. The defaults make the engine's
// application window: class "Application", caption "Application", a popup
// with caption, system menu and minimise box, 800x600 client area centred.
class CWindowDesc {
public:
    // The window class: an empty menu name means no menu, an empty icon
    // name the system's default icon; background is the erase colour
    // (0x00BBGGRR, black).
    struct ClassDesc {
        uint32_t style = 0;
        WNDPROC proc = nullptr;
        platform::Module* instance = nullptr;
        std::string iconName;
        std::string menuName;
        std::string className;
        uint32_t background = 0;
    };

    CWindowDesc();
    virtual ~CWindowDesc() = default;

    // Empties every field (a destroyed window's copy).
    void Clear();

    ClassDesc wc;
    std::string title;
    uint32_t windowStyle;
    uint32_t windowExStyle;
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    HWND parent;
    bool centre;
    bool clientSize;
    bool setFocus;
    uintptr_t controlId;
};
