#pragma once

#include <cstdint>

// The keyboard as the frame loop reads it, by virtual-key code (0 to 255):
// a snapshot per frame, with pushed and released meaning changed since the
// previous frame.
class IKeyboard {
public:
    virtual bool Update() = 0;
    virtual bool IsDown(int32_t vk) = 0;
    virtual bool IsPushed(int32_t vk) = 0;
    virtual bool IsReleased(int32_t vk) = 0;
    virtual void SetRepeatWaitTime(int32_t ms) = 0;
    virtual void SetRepeatWaitFrames(int32_t frames) = 0;
    virtual bool IsRepeatWait() = 0;
    virtual bool IsValid() = 0;
    virtual ~IKeyboard() = default;
};
