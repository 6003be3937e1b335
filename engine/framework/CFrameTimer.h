#pragma once

#include "engine/system/CStopWatch.h"

#include <cstdint>

// Paces the main loop at a fixed frame rate. The frame length is kept in
// 16.16 fixed point and its fraction carried from frame to frame, so that at
// 60 fps the lengths run 16, 17, 16, 17, 17, 16 ms and 60 frames take 999 ms.
class IFrameTimer {
public:
    // Starts measuring the frame's work.
    virtual void Begin() = 0;
    // ms since Begin; at two frame lengths or more the schedule is reset and
    // 0 returned.
    virtual uint32_t GetElapsed() = 0;
    // Sleeps to the next deadline, or flags late frames to be skipped.
    virtual void Wait() = 0;
    virtual bool IsSkip() = 0;
    // Restarts the schedule at now; returns 0.
    virtual int Reset() = 0;
    // A rate of at least 1; the current rate changes nothing.
    virtual void SetFPS(int fps) = 0;
    virtual int GetFPS() = 0;
    virtual ~IFrameTimer() = default;
};

// Shared state and all operations but Wait.
class CFrameTimerBase : public IFrameTimer {
public:
    void Begin() override;
    uint32_t GetElapsed() override;
    bool IsSkip() override { return m_Skip; }
    int Reset() override;
    void SetFPS(int fps) override;
    int GetFPS() override { return m_Fps; }

protected:
    explicit CFrameTimerBase(int fps);

    int32_t m_Fps = 0;
    uint32_t m_Base = 0;   // clock value at which the current frame's slot began
    uint32_t m_Period = 0; // frame length, 16.16 ms
    uint32_t m_Carry = 0;  // low 16 bits: the fraction carried into the next frame
    bool m_Skip = false;
    CStopWatch m_StopWatch;
};

// The game's frame timer: a frame up to one frame late skips the next
// picture; later than that the schedule keeps the lateness (up to 250 ms) and
// skips only at six frame lengths behind.
class CFrameTimerEx : public CFrameTimerBase {
public:
    CFrameTimerEx() : CFrameTimerBase(60) {}
    explicit CFrameTimerEx(int fps) : CFrameTimerBase(fps) {}
    void Wait() override;
};

// The simpler variant: no one-frame-late branch, skips at three frame lengths.
class CFrameTimer : public CFrameTimerBase {
public:
    CFrameTimer() : CFrameTimerBase(60) {}
    explicit CFrameTimer(int fps) : CFrameTimerBase(fps) {}
    void Wait() override;
};
