#pragma once

#include "engine/framework/CAppBase.h"
#include "engine/framework/CWindow.h"
#include "engine/framework/CWindowDesc.h"

// An application whose hidden window is made on the calling thread, without
// starting the application thread; for lookups that need a window.
class WindowOnlyApp : public CAppBase {
public:
    bool Open(const char* className)
    {
        CreateWindowObject();
        CWindowDesc d;
        d.wc.className = className;
        d.windowStyle &= ~WS_VISIBLE;
        return m_Window && m_Window->Create(d);
    }
};
