#pragma once

#include "engine/sound/CSound.h"
#include "engine/system/CCriticalSection.h"

// A sound handle whose every operation runs under one lock of its own, so
// that the application thread and the timer thread may both use it. A
// streamed sound's own lock is taken under this one.
class CLockedSound : public CSound {
public:
    CLockedSound() = default;
    ~CLockedSound() override;

    // Runs the object's Release (an override too) under the lock first.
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
    void SetHWnd(HWND window) override;

private:
    CCriticalSection m_Lock;
};
