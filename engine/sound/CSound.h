#pragma once

#include "engine/platform/Handles.h"
#include "engine/sound/ISound.h"

#include <memory>

// The handle game code holds. It binds to the calling thread's application
// window when constructed, so it is made on the application thread; each Load
// makes a new device sound for that window.
class CSound : public ISound {
public:
    CSound();
    CSound(const CSound&) = delete;
    CSound& operator=(const CSound&) = delete;
    ~CSound() override;

    // Releases the current sound first; on failure the handle stays empty.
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

    // The window the next Load uses; a loaded sound stays where it is.
    virtual void SetHWnd(HWND window);
    HWND GetHWnd() const { return m_Window; }
    bool IsLoaded() const { return m_Sound != nullptr; }

private:
    HWND m_Window;
    std::unique_ptr<ISound> m_Sound; // a CDeviceSound, null while empty
};
