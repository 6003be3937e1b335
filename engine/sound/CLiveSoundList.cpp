/*
 * Keeps pairs of device and sound under one lock, so that an operation on a device reaches the
 * sounds made on it. The device is noted once, when the sound is added, and later matched by
 * pointer.
 */
#include "engine/sound/CLiveSoundList.h"

#include "engine/sound/CWaveSound.h"
#include "engine/system/Singleton.h"

CLiveSoundList& CLiveSoundList::Get()
{
    return CSingleton<CLiveSoundList>::Get();
}

void CLiveSoundList::Add(CWaveSound* sound)
{
    CCriticalLock lock(m_Lock);
    m_Sounds.emplace_back(sound->GetDevice(), sound);
}

void CLiveSoundList::Remove(CWaveSound* sound)
{
    CCriticalLock lock(m_Lock);
    m_Sounds.remove_if([sound](const auto& entry) { return entry.second == sound; });
}

void CLiveSoundList::ReleaseAll(CDirectSound* device)
{
    CCriticalLock lock(m_Lock);
    // Release must not add or remove list entries, as this loop is walking them.
    for (const auto& [owner, sound] : m_Sounds) {
        if (owner == device)
            sound->Release();
    }
}

void CLiveSoundList::RestoreAll(CDirectSound* device)
{
    CCriticalLock lock(m_Lock);
    for (const auto& [owner, sound] : m_Sounds) {
        if (owner == device)
            sound->Restore();
    }
}
