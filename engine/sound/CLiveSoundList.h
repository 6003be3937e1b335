#pragma once

#include "engine/system/CCriticalSection.h"

#include <list>
#include <utility>

class CDirectSound;
class CWaveSound;

// Every CWaveSound alive, with the device it was made on, so that a device's
// sounds can be released before the device goes. Each operation holds the
// list's lock, also while it calls the sounds.
class CLiveSoundList {
public:
    CLiveSoundList() = default;
    CLiveSoundList(const CLiveSoundList&) = delete;
    CLiveSoundList& operator=(const CLiveSoundList&) = delete;

    static CLiveSoundList& Get();

    // By CWaveSound's constructor and destructor.
    void Add(CWaveSound* sound);
    void Remove(CWaveSound* sound);

    // Releases every listed sound of the device; they stay listed, empty.
    void ReleaseAll(CDirectSound* device);
    // Restores every listed sound of the device.
    void RestoreAll(CDirectSound* device);

private:
    std::list<std::pair<CDirectSound*, CWaveSound*>> m_Sounds;
    CCriticalSection m_Lock;
};
