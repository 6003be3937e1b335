/*
 * Passes the playback calls on to a CWaveSound that exists only from a successful Load until the
 * next Release or Load. While there is none, the bool calls return false, the numeric getters 0
 * and GetFileName an empty string. The window's device is looked up in Load, not in the
 * constructor, so it has to be registered with CDirectSoundManager by then.
 */
#include "engine/sound/CDeviceSound.h"

#include "engine/sound/CDirectSoundManager.h"
#include "engine/sound/CWaveSound.h"

CDeviceSound::CDeviceSound(HWND window) : m_Window(window)
{
}

CDeviceSound::~CDeviceSound()
{
    // Inside a destructor this call runs this class's own Release, even if a derived class
    // overrides it.
    Release();
}

bool CDeviceSound::Load(const std::string& path)
{
    // The old sound goes first, so a failed Load leaves the object empty and does not bring the
    // previous sound back.
    Release();
    CDirectSound* device = CDirectSoundManager::GetInstance().Find(m_Window);
    if (!device)
        return false;
    // Kept in a local until the file has loaded, so m_Sound never holds a sound whose Load failed.
    auto sound = std::make_unique<CWaveSound>(device);
    if (!sound->Load(path)) {
        Release();
        return false;
    }
    m_Sound = std::move(sound);
    return true;
}

void CDeviceSound::Release()
{
    if (m_Sound) {
        m_Sound->Release();
        m_Sound.reset();
    }
}

bool CDeviceSound::Play(bool loop, int32_t startMs)
{
    return m_Sound && m_Sound->Play(loop, startMs);
}

bool CDeviceSound::Stop()
{
    return m_Sound && m_Sound->Stop();
}

bool CDeviceSound::Pause()
{
    return m_Sound && m_Sound->Pause();
}

bool CDeviceSound::Replay()
{
    return m_Sound && m_Sound->Replay();
}

bool CDeviceSound::SetPosition(int32_t ms)
{
    return m_Sound && m_Sound->SetPosition(ms);
}

int32_t CDeviceSound::GetPosition()
{
    // 0 can also be the position of a loaded sound, so it does not tell that the object is empty.
    return m_Sound ? m_Sound->GetPosition() : 0;
}

bool CDeviceSound::SetVolume(int32_t volume)
{
    return m_Sound && m_Sound->SetVolume(volume);
}

int32_t CDeviceSound::GetVolume()
{
    return m_Sound ? m_Sound->GetVolume() : 0;
}

bool CDeviceSound::SetPan(int32_t pan)
{
    return m_Sound && m_Sound->SetPan(pan);
}

int32_t CDeviceSound::GetPan()
{
    return m_Sound ? m_Sound->GetPan() : 0;
}

bool CDeviceSound::SetFrequency(uint32_t hz)
{
    return m_Sound && m_Sound->SetFrequency(hz);
}

uint32_t CDeviceSound::GetFrequency()
{
    return m_Sound ? m_Sound->GetFrequency() : 0;
}

bool CDeviceSound::IsPlaying()
{
    return m_Sound && m_Sound->IsPlaying();
}

bool CDeviceSound::IsPaused()
{
    return m_Sound && m_Sound->IsPaused();
}

bool CDeviceSound::IsLoop()
{
    return m_Sound && m_Sound->IsLoop();
}

int32_t CDeviceSound::GetLength()
{
    return m_Sound ? m_Sound->GetLength() : 0;
}

std::string CDeviceSound::GetFileName()
{
    return m_Sound ? m_Sound->GetFileName() : std::string();
}

bool CDeviceSound::Restore()
{
    return m_Sound && m_Sound->Restore();
}
