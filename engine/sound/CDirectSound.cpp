/*
 * Brings up a window's audio device in steps: COM, the device, its cooperative level, the primary
 * buffer. The constructor cannot return a failure; it leaves the device pointer null instead.
 * _Teardown serves both a failed start and the destructor, so it copes with any step not having
 * been reached.
 */
#include "engine/sound/CDirectSound.h"

#include "engine/framework/ComInit.h"
#include "engine/platform/Audio.h"
#include "engine/sound/CDirectSoundPrimaryBuffer.h"

CDirectSound::CDirectSound(HWND window, const WAVEFORMATEX* format) : m_Window(window)
{
    _Initialize(format);
}

CDirectSound::~CDirectSound()
{
    _Teardown();
}

bool CDirectSound::SetCooperativeLevel(uint32_t level)
{
    return m_DirectSound && m_DirectSound->SetCooperativeLevel(m_Window, level) >= 0;
}

void CDirectSound::_Initialize(const WAVEFORMATEX* format)
{
    if (!InitializeComForThread())
        return;
    // Set only after COM was initialised, so that _Teardown gives back exactly the one count taken
    // here.
    m_ComCounted = true;
    m_DirectSound = std::make_unique<platform::AudioDevice>();
    if (m_DirectSound->Initialize() < 0) {
        _Teardown();
        return;
    }
    const WAVEFORMATEX primaryFormat = format ? *format : platform::DefaultOutputFormat();
    if (SetCooperativeLevel(DSSCL_PRIORITY) && _CreatePrimaryBuffer(primaryFormat))
        return;
    // Also reached when the priority level was granted but the primary buffer failed.
    if (SetCooperativeLevel(DSSCL_NORMAL))
        return;
    _Teardown();
}

bool CDirectSound::_CreatePrimaryBuffer(const WAVEFORMATEX& format)
{
    m_PrimaryBuffer.reset();
    auto primary = std::make_unique<CDirectSoundPrimaryBuffer>(this);
    if (!primary->Create(&format))
        return false;
    m_PrimaryBuffer = std::move(primary);
    return true;
}

void CDirectSound::_Teardown()
{
    // Undoes the steps in reverse: the primary buffer before the device it was made on, COM last.
    m_PrimaryBuffer.reset();
    if (m_DirectSound) {
        SetCooperativeLevel(DSSCL_NORMAL);
        m_DirectSound.reset();
    }
    if (m_ComCounted) {
        m_ComCounted = false;
        UninitializeComForThread();
    }
}
