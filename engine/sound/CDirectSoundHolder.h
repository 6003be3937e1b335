#pragma once

#include "engine/platform/Handles.h"

// Opens sound output for the calling thread's application window for as long
// as it lives, and registers itself with CAppManager. Built and destroyed on
// the application thread; without a device (no sound output) the game runs
// silent.
class CDirectSoundHolder {
public:
    CDirectSoundHolder();
    CDirectSoundHolder(const CDirectSoundHolder&) = delete;
    CDirectSoundHolder& operator=(const CDirectSoundHolder&) = delete;
    // Unregisters, then destroys the window's device.
    virtual ~CDirectSoundHolder();

    HWND GetWindow() const { return m_Window; }

private:
    HWND m_Window;
};
