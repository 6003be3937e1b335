#pragma once

#include "engine/platform/Handles.h"
#include "engine/sound/ISound.h"

#include <memory>

class CWaveSound;

// Binds a sound to the sound device of one window (the CDirectSound that
// CDirectSoundManager keeps for it, an SDL audio output) and owns the file
// sound made on it.
class CDeviceSound : public ISound {
public:
    explicit CDeviceSound(HWND window);
    CDeviceSound(const CDeviceSound&) = delete;
    CDeviceSound& operator=(const CDeviceSound&) = delete;
    ~CDeviceSound() override;

    // Releases first; false when the window has no device.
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

    // Re-creates a lost buffer of the file sound; false while empty.
    virtual bool Restore();

    HWND GetWindow() const { return m_Window; }

private:
    HWND m_Window;
    std::unique_ptr<CWaveSound> m_Sound; // the file sound, null while empty
};
