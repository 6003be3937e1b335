/*
 * Forwards sound operations to a device sound that it owns and replaces on each load. While
 * m_Sound is null they answer false, 0 or an empty string, so callers can use an empty handle
 * without a check. The window takes effect when Load passes it to a new CDeviceSound.
 */
#include "engine/sound/CSound.h"

#include "engine/framework/CAppManager.h"
#include "engine/sound/CDeviceSound.h"

CSound::CSound() : m_Window(CAppManager::GetHWnd())
{
}

CSound::~CSound()
{
    // In a destructor this runs CSound's own Release, as the derived parts are already gone.
    Release();
}

bool CSound::Load(const std::string& path)
{
    Release();
    auto sound = std::make_unique<CDeviceSound>(m_Window);
    // Only a sound that loaded reaches m_Sound; a failed one is destroyed with the local pointer.
    if (!sound->Load(path))
        return false;
    m_Sound = std::move(sound);
    return true;
}

void CSound::Release()
{
    if (m_Sound) {
        m_Sound->Release();
        m_Sound.reset();
    }
}

bool CSound::Play(bool loop, int32_t startMs)
{
    return m_Sound && m_Sound->Play(loop, startMs);
}

bool CSound::Stop()
{
    return m_Sound && m_Sound->Stop();
}

bool CSound::Pause()
{
    return m_Sound && m_Sound->Pause();
}

bool CSound::Replay()
{
    return m_Sound && m_Sound->Replay();
}

bool CSound::SetPosition(int32_t ms)
{
    return m_Sound && m_Sound->SetPosition(ms);
}

int32_t CSound::GetPosition()
{
    return m_Sound ? m_Sound->GetPosition() : 0;
}

bool CSound::SetVolume(int32_t volume)
{
    return m_Sound && m_Sound->SetVolume(volume);
}

int32_t CSound::GetVolume()
{
    // 0 is also the loudest volume, so IsLoaded is what tells an empty handle from a loud one.
    return m_Sound ? m_Sound->GetVolume() : 0;
}

bool CSound::SetPan(int32_t pan)
{
    return m_Sound && m_Sound->SetPan(pan);
}

int32_t CSound::GetPan()
{
    return m_Sound ? m_Sound->GetPan() : 0;
}

bool CSound::SetFrequency(uint32_t hz)
{
    return m_Sound && m_Sound->SetFrequency(hz);
}

uint32_t CSound::GetFrequency()
{
    return m_Sound ? m_Sound->GetFrequency() : 0;
}

bool CSound::IsPlaying()
{
    return m_Sound && m_Sound->IsPlaying();
}

bool CSound::IsPaused()
{
    return m_Sound && m_Sound->IsPaused();
}

bool CSound::IsLoop()
{
    return m_Sound && m_Sound->IsLoop();
}

int32_t CSound::GetLength()
{
    return m_Sound ? m_Sound->GetLength() : 0;
}

std::string CSound::GetFileName()
{
    return m_Sound ? m_Sound->GetFileName() : std::string();
}

void CSound::SetHWnd(HWND window)
{
    m_Window = window;
}
