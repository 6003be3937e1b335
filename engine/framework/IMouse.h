#pragma once

#include "engine/system/Types.h"

// The mouse as the frame loop reads it: a snapshot per frame, so that a
// button can be asked whether it is down, was pushed or was released in
// this frame. Positions are client coordinates in a window and screen
// coordinates in full screen.
class IMouse {
public:
    virtual bool Update() = 0;
    virtual bool SetCursorPos(const POINT& point) = 0;
    virtual bool SetCursorPos(int32_t x, int32_t y) = 0;
    virtual void GetCursorPos(POINT& point) = 0;
    virtual void GetCursorPos(int32_t& x, int32_t& y) = 0;
    virtual bool IsLeftDown() = 0;
    virtual bool IsRightDown() = 0;
    virtual bool IsMiddleDown() = 0;
    virtual bool IsLeftPushed() = 0;
    virtual bool IsRightPushed() = 0;
    virtual bool IsMiddlePushed() = 0;
    virtual bool IsLeftReleased() = 0;
    virtual bool IsRightReleased() = 0;
    virtual bool IsMiddleReleased() = 0;
    // Notches this frame: positive towards the user.
    virtual int32_t GetWheel() = 0;
    // While a repeat wait runs every button query answers no.
    virtual void SetRepeatWaitTime(int32_t ms) = 0;
    virtual void SetRepeatWaitFrames(int32_t frames) = 0;
    virtual bool IsRepeatWait() = 0;
    virtual bool IsValid() = 0;
    virtual ~IMouse() = default;
};
