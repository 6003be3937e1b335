/*
 * Keeps a list of sound devices keyed by window and searched from the front. The operations on the
 * list take m_Lock first, so _Find expects the lock to be held already.
 */
#include "engine/sound/CDirectSoundManager.h"

#include "engine/sound/CDirectSound.h"
#include "engine/sound/CLiveSoundList.h"
#include "engine/system/Singleton.h"

CDirectSoundManager::~CDirectSoundManager()
{
    CCriticalLock lock(m_Lock);
    m_Devices.clear();
}

CDirectSoundManager& CDirectSoundManager::GetInstance()
{
    return CSingleton<CDirectSoundManager>::Get();
}

CDirectSound* CDirectSoundManager::_Find(HWND window)
{
    for (const std::unique_ptr<CDirectSound>& device : m_Devices) {
        if (device->GetWindow() == window)
            return device.get();
    }
    return nullptr;
}

bool CDirectSoundManager::Initialize(HWND window, const WAVEFORMATEX* format)
{
    CCriticalLock lock(m_Lock);
    if (_Find(window))
        return false;
    auto device = std::make_unique<CDirectSound>(window, format);
    if (!device->GetDirectSound())
        return false;
    m_Devices.push_back(std::move(device));
    return true;
}

CDirectSound* CDirectSoundManager::Find(HWND window)
{
    CCriticalLock lock(m_Lock);
    return _Find(window);
}

void CDirectSoundManager::Remove(HWND window)
{
    CCriticalLock lock(m_Lock);
    for (auto it = m_Devices.begin(); it != m_Devices.end(); ++it) {
        if ((*it)->GetWindow() == window) {
            // The sounds go first, while their device still exists. The sound list's lock is taken
            // under m_Lock here, so code holding that lock must not call into the manager.
            CLiveSoundList::Get().ReleaseAll(it->get());
            m_Devices.erase(it);
            return;
        }
    }
}
