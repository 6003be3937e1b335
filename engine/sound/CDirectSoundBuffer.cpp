/*
 * Owns one platform AudioBuffer and translates its result codes. Most calls reduce them to a bool;
 * Play, Lock, GetStatus and Restore return 1 for success, -1 for a lost buffer and 0 for any other
 * failure. Calls that need a buffer fail while there is none. Create makes a buffer on the device
 * and fills it with silence before reporting success.
 */
#include "engine/sound/CDirectSoundBuffer.h"

#include "engine/platform/Audio.h"
#include "engine/sound/CDirectSound.h"
#include "engine/sound/CSoundBufferOptions.h"

#include <cstring>

namespace {

// Any non-negative code is a success, so 0 becomes 1. Callers have to compare with 1, as -1 is
// also true in a condition.
int ToCode(int32_t result)
{
    if (result >= 0)
        return 1;
    return result == DSERR_BUFFERLOST ? -1 : 0;
}

} // namespace

CDirectSoundBuffer::CDirectSoundBuffer(CDirectSound* device) : m_Device(device)
{
}

CDirectSoundBuffer::~CDirectSoundBuffer() = default;

void CDirectSoundBuffer::_SetBuffer(platform::AudioBuffer* buffer)
{
    // Takes ownership of the pointer and drops the buffer held before.
    m_Buffer.reset(buffer);
}

bool CDirectSoundBuffer::Create(const WAVEFORMATEX* format, uint32_t bytes)
{
    // Comes before the argument checks, so a failed Create leaves no buffer, not even the earlier
    // one.
    Release();
    if (!m_Device || !m_Device->GetDirectSound() || !format)
        return false;
    DSBUFFERDESC desc{};
    desc.size = DSBUFFERDESC_SIZE;
    // Position and volume control are requested in every case; the shared options can add flags
    // but not take these away.
    desc.flags = DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_CTRLVOLUME | CSoundBufferOptions::Get().GetFlags();
    desc.bufferBytes = bytes;
    desc.format = format;
    platform::AudioBuffer* made = nullptr;
    if (m_Device->GetDirectSound()->CreateSoundBuffer(&desc, &made) < 0)
        return false;
    _SetBuffer(made);

    void* part1 = nullptr;
    void* part2 = nullptr;
    uint32_t size1 = 0, size2 = 0;
    // Locking the whole buffer from offset 0 cannot wrap round its end, so part1 covers all of it
    // and part2 is only handed back to Unlock.
    if (Lock(0, bytes, &part1, &size1, &part2, &size2) == 1) {
        // The format's silence: 8-bit samples are unsigned around 0x80.
        std::memset(part1, format->bitsPerSample == 8 ? 0x80 : 0, size1);
        if (Unlock(part1, size1, part2, size2))
            return true;
    }
    // Reached when Lock or Unlock failed: a buffer that may not hold silence is not kept.
    Release();
    return false;
}

void CDirectSoundBuffer::Release()
{
    m_Buffer.reset();
}

bool CDirectSoundBuffer::SetFormat(const WAVEFORMATEX* format)
{
    // In the bool calls a lost buffer looks like any other failure; GetStatus tells them apart.
    return m_Buffer && m_Buffer->SetFormat(format) >= 0;
}

bool CDirectSoundBuffer::GetFormat(WAVEFORMATEX* format)
{
    return m_Buffer && m_Buffer->GetFormat(format) >= 0;
}

bool CDirectSoundBuffer::SetVolume(int32_t volume)
{
    return m_Buffer && m_Buffer->SetVolume(volume) >= 0;
}

bool CDirectSoundBuffer::GetVolume(int32_t* volume)
{
    return m_Buffer && m_Buffer->GetVolume(volume) >= 0;
}

bool CDirectSoundBuffer::SetPan(int32_t pan)
{
    return m_Buffer && m_Buffer->SetPan(pan) >= 0;
}

bool CDirectSoundBuffer::GetPan(int32_t* pan)
{
    return m_Buffer && m_Buffer->GetPan(pan) >= 0;
}

bool CDirectSoundBuffer::SetFrequency(uint32_t hz)
{
    return m_Buffer && m_Buffer->SetFrequency(hz) >= 0;
}

bool CDirectSoundBuffer::GetFrequency(uint32_t* hz)
{
    return m_Buffer && m_Buffer->GetFrequency(hz) >= 0;
}

bool CDirectSoundBuffer::SetCurrentPosition(uint32_t offset)
{
    return m_Buffer && m_Buffer->SetCurrentPosition(offset) >= 0;
}

bool CDirectSoundBuffer::GetCurrentPosition(uint32_t* play, uint32_t* write)
{
    return m_Buffer && m_Buffer->GetCurrentPosition(play, write) >= 0;
}

int CDirectSoundBuffer::Play(bool loop)
{
    return m_Buffer ? ToCode(m_Buffer->Play(loop ? DSBPLAY_LOOPING : 0)) : 0;
}

bool CDirectSoundBuffer::Stop()
{
    return m_Buffer && m_Buffer->Stop() >= 0;
}

int CDirectSoundBuffer::Lock(
    uint32_t offset, uint32_t bytes, void** part1, uint32_t* size1, void** part2, uint32_t* size2)
{
    return m_Buffer ? ToCode(m_Buffer->Lock(offset, bytes, part1, size1, part2, size2)) : 0;
}

bool CDirectSoundBuffer::Unlock(void* part1, uint32_t size1, void* part2, uint32_t size2)
{
    return m_Buffer && m_Buffer->Unlock(part1, size1, part2, size2) >= 0;
}

int CDirectSoundBuffer::GetStatus(uint32_t* status)
{
    if (!m_Buffer || !status || m_Buffer->GetStatus(status) < 0)
        return 0;
    // The query itself can succeed on a lost buffer, so the loss is read from the status bit. The
    // caller's status is filled in for -1 as well as for 1.
    return (*status & DSBSTATUS_BUFFERLOST) ? -1 : 1;
}

int CDirectSoundBuffer::Restore()
{
    // -1 means the buffer is still lost and the call can be tried again later, while 0 covers
    // having no buffer and other errors.
    return m_Buffer ? ToCode(m_Buffer->Restore()) : 0;
}
