#pragma once

#include "engine/sound/IWaveBufferSound.h"

#include <memory>

class CDirectSound;
class CDirectSoundBuffer;

// A sound decoded whole into one buffer: a file shorter than two seconds.
// Used on the application thread, or under a channel's lock from the timer
// thread. A lost buffer is noticed by Play, Replay and IsPlaying and loaded
// again from the file.
class CWaveSoundDS : public IWaveBufferSound {
public:
    // The device is not owned and must outlive the sound's buffer.
    explicit CWaveSoundDS(CDirectSound* device);
    CWaveSoundDS(const CWaveSoundDS&) = delete;
    CWaveSoundDS& operator=(const CWaveSoundDS&) = delete;
    ~CWaveSoundDS() override;

    bool Load(const std::string& path) override;
    void Release() override;
    bool Play(bool loop, int32_t startMs) override;
    // Clears paused; true at once when not playing, else stops and rewinds.
    bool Stop() override;
    // Only when not paused: sets paused and stops, playing or not; false
    // when already paused.
    bool Pause() override;
    // Only when paused: plays on from the position, as the last Play looped;
    // false when not paused.
    bool Replay() override;
    bool SetPosition(int32_t ms) override;
    int32_t GetPosition() override;
    bool SetVolume(int32_t volume) override;
    int32_t GetVolume() override;
    bool SetPan(int32_t pan) override;
    int32_t GetPan() override;
    bool SetFrequency(uint32_t hz) override;
    uint32_t GetFrequency() override;
    // A lost buffer is restored first; one that stays lost answers false.
    bool IsPlaying() override;
    bool IsPaused() override;
    bool IsLoop() override;
    int32_t GetLength() override;
    std::string GetFileName() override;

    // False when the buffer stays lost or the file cannot be loaded again
    // (the sound is then empty).
    bool Restore() override;
    // Decodes the whole sound from the decoder's position into a new buffer
    // of GetLength x bytes per second / 1000 bytes.
    bool Load(const std::string& path, ISoundDecoder& decoder) override;

    // The buffer, null while empty.
    CDirectSoundBuffer* GetBuffer() const { return m_Buffer.get(); }

private:
    CDirectSound* m_Device;
    std::unique_ptr<CDirectSoundBuffer> m_Buffer;
    std::string m_FileName;
    int32_t m_Length = 0;          // ms
    uint32_t m_BytesPerSecond = 0; // of the format
    bool m_Loop = false;
    bool m_Paused = false;
};
