#pragma once

#include "engine/system/CStopWatch.h"

#include <cstdint>

// The repeat wait that both input devices share: for a time or a number of
// frames every query answers no.
class CRepeatWait {
public:
    void SetTime(int32_t ms)
    {
        if (ms == 0) {
            m_WaitMode = kNone;
            return;
        }
        m_WaitValue = ms;
        m_WaitMode = kTime;
        m_StopWatch.Start();
    }

    void SetFrames(int32_t frames)
    {
        if (frames == 0) {
            m_WaitMode = kNone;
            return;
        }
        m_WaitMode = kFrames;
        m_WaitValue = frames;
    }

    bool IsWaiting() const { return m_WaitMode != kNone; }

    // The first step of every Update.
    void Step()
    {
        if (m_WaitMode == kTime) {
            if (m_StopWatch.Elapsed() >= static_cast<uint32_t>(m_WaitValue))
                m_WaitMode = kNone;
        } else if (m_WaitMode == kFrames) {
            const int32_t count = m_WaitValue--;
            if (count == 0)
                m_WaitMode = kNone;
        }
    }

private:
    enum Mode : int32_t { kNone = 0, kTime = 1, kFrames = 2 };

    int32_t m_WaitMode = kNone;
    int32_t m_WaitValue = 0;
    CStopWatch m_StopWatch;
};
