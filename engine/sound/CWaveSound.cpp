/*
 * Puts one interface before two ways of playing a file: Load measures the file with a decoder,
 * creates the fitting buffer sound and hands it the open decoder, and the other calls go to that
 * object. No volume, pan or position is kept here, so a setting made while empty is refused and
 * forgotten, and a new Load starts from a new buffer's settings.
 */
#include "engine/sound/CWaveSound.h"

#include "engine/sound/CLiveSoundList.h"
#include "engine/sound/CSoundFile.h"
#include "engine/sound/CWaveSoundDS.h"
#include "engine/sound/CWaveSoundDSStream.h"

namespace {

// From this length on a sound is streamed.
constexpr int32_t kStreamFromMs = 2000;

} // namespace

CWaveSound::CWaveSound(CDirectSound* device) : m_Device(device)
{
    CLiveSoundList::Get().Add(this);
}

CWaveSound::~CWaveSound()
{
    // Off the list before the buffer goes, so that the list does not lead to a half-destroyed
    // sound.
    CLiveSoundList::Get().Remove(this);
    Release();
}

bool CWaveSound::Load(const std::string& path)
{
    Release();
    CSoundFile file;
    if (!file.Open(path))
        return false;
    std::unique_ptr<IWaveBufferSound> sound;
    // 1999 ms is decoded whole, 2000 ms streamed. A length of 0 goes to CWaveSoundDS, whose Load
    // refuses it.
    if (file.GetLength() >= kStreamFromMs)
        sound = std::make_unique<CWaveSoundDSStream>(m_Device);
    else
        sound = std::make_unique<CWaveSoundDS>(m_Device);
    if (!sound->Load(path, file)) {
        Release();
        return false;
    }
    // Stored only once loaded, so a failed load leaves m_Sound null.
    m_Sound = std::move(sound);
    return true;
}

void CWaveSound::Release()
{
    if (m_Sound) {
        m_Sound->Release();
        m_Sound.reset();
    }
}

bool CWaveSound::Play(bool loop, int32_t startMs)
{
    return m_Sound && m_Sound->Play(loop, startMs);
}

bool CWaveSound::Stop()
{
    return m_Sound && m_Sound->Stop();
}

bool CWaveSound::Pause()
{
    return m_Sound && m_Sound->Pause();
}

bool CWaveSound::Replay()
{
    return m_Sound && m_Sound->Replay();
}

bool CWaveSound::SetPosition(int32_t ms)
{
    return m_Sound && m_Sound->SetPosition(ms);
}

int32_t CWaveSound::GetPosition()
{
    return m_Sound ? m_Sound->GetPosition() : 0;
}

bool CWaveSound::SetVolume(int32_t volume)
{
    return m_Sound && m_Sound->SetVolume(volume);
}

int32_t CWaveSound::GetVolume()
{
    // An empty sound's 0 is also the value of an unattenuated one; it does not tell the two apart.
    return m_Sound ? m_Sound->GetVolume() : 0;
}

bool CWaveSound::SetPan(int32_t pan)
{
    return m_Sound && m_Sound->SetPan(pan);
}

int32_t CWaveSound::GetPan()
{
    return m_Sound ? m_Sound->GetPan() : 0;
}

bool CWaveSound::SetFrequency(uint32_t hz)
{
    return m_Sound && m_Sound->SetFrequency(hz);
}

uint32_t CWaveSound::GetFrequency()
{
    return m_Sound ? m_Sound->GetFrequency() : 0;
}

bool CWaveSound::IsPlaying()
{
    return m_Sound && m_Sound->IsPlaying();
}

bool CWaveSound::IsPaused()
{
    return m_Sound && m_Sound->IsPaused();
}

bool CWaveSound::IsLoop()
{
    return m_Sound && m_Sound->IsLoop();
}

int32_t CWaveSound::GetLength()
{
    return m_Sound ? m_Sound->GetLength() : 0;
}

std::string CWaveSound::GetFileName()
{
    return m_Sound ? m_Sound->GetFileName() : std::string();
}

bool CWaveSound::Restore()
{
    return m_Sound && m_Sound->Restore();
}
