#pragma once

#include "engine/platform/Time.h"

#include <cstdint>
#include <memory>

// Millisecond stopwatch. Times are uint32 ms; differences are taken modulo
// 2^32, so a run across the clock's wrap measures correctly.
class IStopWatch {
public:
    virtual void Clear() = 0;
    // Total 0, running from now.
    virtual void Start() = 0;
    // Ends the running interval, adds it to the total and returns it.
    virtual uint32_t Stop() = 0;
    virtual uint32_t Pause() = 0;
    // Runs again from now; the total stays.
    virtual void Resume() = 0;
    // The total including the running interval; keeps running (a stopped
    // watch stays stopped).
    virtual uint32_t Elapsed() = 0;
    // Total ms, running from now.
    virtual void StartAt(uint32_t ms) = 0;
    virtual ~IStopWatch() = default;
};

// A stopwatch over a clock function.
template <uint32_t (*Clock)()>
class CClockStopWatch : public IStopWatch {
public:
    void Clear() override
    {
        m_Total = 0;
        m_Start = 0;
        m_Running = false;
    }
    void Start() override
    {
        m_Total = 0;
        Resume();
    }
    // A stopwatch that is not running adds nothing.
    uint32_t Stop() override
    {
        if (!m_Running)
            return 0;
        const uint32_t t = Clock() - m_Start;
        m_Total += t;
        m_Start = 0;
        m_Running = false;
        return t;
    }
    uint32_t Pause() override { return Stop(); }
    void Resume() override
    {
        m_Start = Clock();
        m_Running = true;
    }
    uint32_t Elapsed() override
    {
        if (!m_Running)
            return m_Total;
        Pause();
        Resume();
        return m_Total;
    }
    void StartAt(uint32_t ms) override
    {
        m_Total = ms;
        Resume();
    }

private:
    uint32_t m_Total = 0;
    uint32_t m_Start = 0;
    // Kept apart from m_Start: the clock reads 0 once every 49 days.
    bool m_Running = false;
};

using CTimeGetTimeStopWatch = CClockStopWatch<&platform::TimeGetTime>;
using CTickCountStopWatch = CClockStopWatch<&platform::GetTickCount>;

// Uses the multimedia clock when the timer-resolution guard got its period,
// else the tick count.
class CStopWatch : public IStopWatch {
public:
    CStopWatch();
    CStopWatch(const CStopWatch&) = delete;
    CStopWatch& operator=(const CStopWatch&) = delete;
    ~CStopWatch() override;

    void Clear() override;
    void Start() override;
    uint32_t Stop() override;
    uint32_t Pause() override;
    void Resume() override;
    uint32_t Elapsed() override;
    void StartAt(uint32_t ms) override;

private:
    std::unique_ptr<IStopWatch> m_Impl;
};

// Asks once per process for the finest timer period below 8 ms and gives it
// back at exit.
class CTimerResolution {
public:
    CTimerResolution();
    virtual ~CTimerResolution();
    bool IsBegun() const { return m_Begun; }

private:
    bool m_Begun = false;
    platform::TimerCaps m_Caps{};
};

CTimerResolution& GetTimerResolution();
bool IsHighResolutionTimer();
