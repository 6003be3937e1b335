#pragma once

#include "engine/platform/AudioTypes.h"
#include "engine/platform/Handles.h"
#include "engine/system/CCriticalSection.h"

#include <list>
#include <memory>

class CDirectSound;

// At most one sound device per window, owned here. Every operation holds the
// manager's lock; devices are made and removed on the application thread.
class CDirectSoundManager {
public:
    CDirectSoundManager() = default;
    CDirectSoundManager(const CDirectSoundManager&) = delete;
    CDirectSoundManager& operator=(const CDirectSoundManager&) = delete;
    // Destroys the devices still listed (at exit).
    virtual ~CDirectSoundManager();

    static CDirectSoundManager& GetInstance();

    // Makes the window's device (format: its primary format, null for the
    // default); false when the window has one already (which stays) or when
    // the device cannot be created.
    bool Initialize(HWND window, const WAVEFORMATEX* format);
    // The window's device, or null.
    CDirectSound* Find(HWND window);
    // Releases the sounds made on the window's device (CLiveSoundList), then
    // destroys it; nothing for a window without one.
    void Remove(HWND window);

private:
    CDirectSound* _Find(HWND window);

    std::list<std::unique_ptr<CDirectSound>> m_Devices;
    CCriticalSection m_Lock;
};
