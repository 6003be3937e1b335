#pragma once

#include "engine/framework/CRepeatWait.h"
#include "engine/framework/IKeyboard.h"

#include <cstdint>

class IWindow;

// The keyboard state of the system, taken once a frame; all keys read as
// up while the application window is inactive.
class CKeyboardImpl : public IKeyboard {
public:
    CKeyboardImpl();

    bool Update() override;
    bool IsDown(int32_t vk) override;
    bool IsPushed(int32_t vk) override;
    bool IsReleased(int32_t vk) override;
    void SetRepeatWaitTime(int32_t ms) override { m_Wait.SetTime(ms); }
    void SetRepeatWaitFrames(int32_t frames) override { m_Wait.SetFrames(frames); }
    bool IsRepeatWait() override { return m_Wait.IsWaiting(); }
    bool IsValid() override { return true; }

private:
    // With swapped mouse buttons the two button keys trade places.
    static int32_t MapButton(int32_t vk);
    // Codes outside the buffers (0..259) read as up.
    bool Bit(int32_t half, int32_t vk) const { return vk >= 0 && vk < kKeyCount && (m_Keys[half][vk] & 0x80) != 0; }
    void Clear();

    IWindow* m_Window;
    int32_t m_Index = 0;
    static constexpr int32_t kKeyCount = 260;
    uint8_t m_Keys[2][kKeyCount] = {};
    CRepeatWait m_Wait;
};
