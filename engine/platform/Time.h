#pragma once

#include <cstdint>

namespace platform {

// Source of the millisecond clock. The system clock is monotonic; tests may
// install their own to drive timing code deterministically.
class IClock {
public:
    virtual ~IClock() = default;
    // Milliseconds, 32 bits, wrapping every 2^32 ms.
    virtual uint32_t Now() = 0;
    // Blocks for ms milliseconds; 0 yields the processor.
    virtual void Sleep(uint32_t ms) = 0;
};

// Installs a clock for the whole process (null restores the system clock) and
// returns the previous one. The caller keeps ownership.
IClock* SetClock(IClock* clock);

// Adds an offset to the system clock, so that tests can reach the 2^32 wrap.
void SetClockOffset(uint32_t offset);

// A local (time-zone) date and time.
struct LocalDateTime {
    int32_t year;   // e.g. 2024
    int32_t month;  // 1..12
    int32_t day;    // 1..31
    int32_t hour;   // 0..23
    int32_t minute; // 0..59
    int32_t second; // 0..60 (60 only in a leap second)
};

// Source of the local date and time. The system one reads the wall clock in
// the process's time zone; tests may install their own to fix the date.
class ILocalClock {
public:
    virtual ~ILocalClock() = default;
    // False when no local time can be had; out is then left as it was.
    virtual bool Now(LocalDateTime& out) = 0;
};

// Installs a local clock for the whole process (null restores the system
// one) and returns the previous one. The caller keeps ownership.
ILocalClock* SetLocalClock(ILocalClock* clock);

// The local date and time now, from the installed local clock; false leaves
// out as it was. Safe from any thread.
bool GetLocalDateTime(LocalDateTime& out);

// The millisecond clock (timeGetTime and GetTickCount of the engine).
uint32_t TimeGetTime();

// The tick count: the same clock as TimeGetTime here.
uint32_t GetTickCount();

// Sleeps ms milliseconds on the current clock; 0 yields.
void Sleep(uint32_t ms);

// Timer device capabilities: the finest and coarsest period in ms.
struct TimerCaps {
    uint32_t periodMin;
    uint32_t periodMax;
};
// Always succeeds here: the system clock has millisecond resolution.
bool GetTimerCaps(TimerCaps& caps);
bool BeginTimerPeriod(uint32_t ms);
bool EndTimerPeriod(uint32_t ms);

} // namespace platform
