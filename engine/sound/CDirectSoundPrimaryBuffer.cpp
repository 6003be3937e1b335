/*
 * Creates the device's primary buffer in two steps, since DirectSound takes no format in a primary
 * buffer's description: the buffer is made first and its format set afterwards.
 */
#include "engine/sound/CDirectSoundPrimaryBuffer.h"

#include "engine/platform/Audio.h"
#include "engine/sound/CDirectSound.h"

bool CDirectSoundPrimaryBuffer::Create(const WAVEFORMATEX* format, uint32_t /*bytes*/)
{
    Release();
    if (!m_Device || !m_Device->GetDirectSound())
        return false;
    DSBUFFERDESC desc{};
    desc.size = DSBUFFERDESC_SIZE;
    desc.flags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRLVOLUME;
    platform::AudioBuffer* made = nullptr;
    if (m_Device->GetDirectSound()->CreateSoundBuffer(&desc, &made) < 0)
        return false;
    _SetBuffer(made);
    if (SetFormat(format))
        return true;
    Release();
    return false;
}
