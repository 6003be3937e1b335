#pragma once

#include "engine/sound/ISound.h"

#include <memory>

class CDirectSound;
class IWaveBufferSound;

// A file's sound on one device: decoded whole into a buffer when shorter than
// 2000 ms, else streamed. Listed in CLiveSoundList from construction to
// destruction.
class CWaveSound : public ISound {
public:
    // The device is not owned; CDirectSoundManager::Remove releases this
    // sound before the device goes.
    explicit CWaveSound(CDirectSound* device);
    CWaveSound(const CWaveSound&) = delete;
    CWaveSound& operator=(const CWaveSound&) = delete;
    ~CWaveSound() override;

    // Releases first; on failure the sound stays empty.
    bool Load(const std::string& path) override;
    void Release() override;
    bool Play(bool loop, int32_t startMs) override;
    bool Stop() override;
    bool Pause() override;
    bool Replay() override;
    bool SetPosition(int32_t ms) override;
    int32_t GetPosition() override;
    bool SetVolume(int32_t volume) override;
    int32_t GetVolume() override;
    bool SetPan(int32_t pan) override;
    int32_t GetPan() override;
    bool SetFrequency(uint32_t hz) override;
    uint32_t GetFrequency() override;
    bool IsPlaying() override;
    bool IsPaused() override;
    bool IsLoop() override;
    int32_t GetLength() override;
    std::string GetFileName() override;

    // Re-creates a lost buffer; false while empty.
    virtual bool Restore();

    CDirectSound* GetDevice() const { return m_Device; }
    // A CWaveSoundDS or a CWaveSoundDSStream; null while empty.
    IWaveBufferSound* GetBufferSound() const { return m_Sound.get(); }

private:
    CDirectSound* m_Device;
    std::unique_ptr<IWaveBufferSound> m_Sound;
};
