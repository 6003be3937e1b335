#pragma once

#include "engine/platform/Time.h"

#include <atomic>
#include <cstdint>

// The headless run's clock: time stands still but for the frame timer's
// waits on the application thread, each of which moves it on by the time
// it would sleep, at once. Sleeps anywhere else (other threads, or the
// application thread outside a frame wait) take real time and leave the
// clock where it is, so timers and sound threads see frame time pass only
// as frames are run. Installed for the whole process while it lives.
// Timer-driven state is not frame-deterministic under this clock: the timer
// thread wakes on real sleeps and fires an entry at most once a wake, so at
// a given frame a sound fade or repeat has run as many steps as real time
// allowed, and two runs may differ there.
class CFrameClock : public platform::IClock {
public:
    // start: the clock's first reading, ms.
    explicit CFrameClock(uint32_t start);
    CFrameClock(const CFrameClock&) = delete;
    CFrameClock& operator=(const CFrameClock&) = delete;
    ~CFrameClock() override;

    uint32_t Now() override;
    void Sleep(uint32_t ms) override;

    // Around one frame-timer wait on the calling thread.
    void BeginFrameWait();
    void EndFrameWait();

private:
    std::atomic<uint32_t> m_Now;
    // The thread inside a frame wait, 0 when none.
    std::atomic<uint32_t> m_Waiting{0};
    platform::IClock* m_Previous;
};
