#pragma once

#include "engine/platform/AudioTypes.h"

#include <cstdint>
#include <memory>

class CDirectSound;
namespace platform {
class AudioBuffer;
}

// The owner of one sound buffer made on a device. The boolean operations are
// true when the device says so; Play, Lock, GetStatus and Restore answer 1
// for success, -1 for a lost buffer (which the caller re-creates) and 0 for
// any other failure. Without a device or a buffer every operation fails.
class CDirectSoundBuffer {
public:
    // The device is not owned; it must outlive Create.
    explicit CDirectSoundBuffer(CDirectSound* device);
    CDirectSoundBuffer(const CDirectSoundBuffer&) = delete;
    CDirectSoundBuffer& operator=(const CDirectSoundBuffer&) = delete;
    virtual ~CDirectSoundBuffer();

    // A secondary buffer of bytes bytes in the format, with volume control,
    // the precise play cursor and the flags of CSoundBufferOptions, filled
    // with the format's silence (0x80 for 8 bits, 0 for 16). Releases any
    // buffer first; false leaves none.
    virtual bool Create(const WAVEFORMATEX* format, uint32_t bytes);
    void Release();

    bool SetFormat(const WAVEFORMATEX* format);
    // Copies the 18-byte format record.
    bool GetFormat(WAVEFORMATEX* format);
    bool SetVolume(int32_t volume);
    bool GetVolume(int32_t* volume);
    bool SetPan(int32_t pan);
    bool GetPan(int32_t* pan);
    bool SetFrequency(uint32_t hz);
    bool GetFrequency(uint32_t* hz);
    bool SetCurrentPosition(uint32_t offset);
    bool GetCurrentPosition(uint32_t* play, uint32_t* write);
    int Play(bool loop);
    bool Stop();
    int Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* size1, void** part2, uint32_t* size2);
    bool Unlock(void* part1, uint32_t size1, void* part2, uint32_t size2);
    // -1 when the status shows a lost buffer.
    int GetStatus(uint32_t* status);
    int Restore();

    CDirectSound* GetDevice() const { return m_Device; }
    platform::AudioBuffer* GetBuffer() const { return m_Buffer.get(); }

protected:
    // The buffer the device made, or null (the previous one is released).
    void _SetBuffer(platform::AudioBuffer* buffer);

    CDirectSound* m_Device;

private:
    std::unique_ptr<platform::AudioBuffer> m_Buffer;
};
