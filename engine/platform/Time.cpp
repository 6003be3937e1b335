/*
 * Supplies the engine's millisecond tick, sleeping and local date through two replaceable clocks.
 * Each public call loads an atomic pointer and uses the installed clock, or the built-in system
 * clock when the pointer is null. An installed clock must outlive every call that may still be
 * using it, as only its pointer is kept.
 */
#include "engine/platform/Time.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <time.h>

namespace platform {
namespace {

class SystemClock final : public IClock {
public:
    uint32_t Now() override
    {
        using namespace std::chrono;
        const auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
        // The cast keeps the low 32 bits and the sum wraps too: a tick of 1500 with offset
        // 0xFFFFFC18 (2^32 - 1000) reads 500.
        return static_cast<uint32_t>(ms) + m_Offset.load(std::memory_order_relaxed);
    }

    void Sleep(uint32_t ms) override
    {
        if (ms == 0)
            std::this_thread::yield();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }

    std::atomic<uint32_t> m_Offset{0};
};

SystemClock& GetSystemClock()
{
    static SystemClock clock;
    return clock;
}

std::atomic<IClock*> g_Clock{nullptr};

IClock& CurrentClock()
{
    // Acquire pairs with the release in SetClock, so a thread that sees the pointer also sees the
    // clock fully built.
    IClock* clock = g_Clock.load(std::memory_order_acquire);
    return clock ? *clock : GetSystemClock();
}

class SystemLocalClock final : public ILocalClock {
public:
    bool Now(LocalDateTime& out) override
    {
        const time_t now = ::time(nullptr);
        struct tm tm {};
        if (now == static_cast<time_t>(-1) || !localtime_r(&now, &tm))
            return false;
        // tm counts years from 1900 and months from 0: 124 and 2 become 2024 and 3. Out is written
        // only after both calls have succeeded.
        out = LocalDateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
        return true;
    }
};

std::atomic<ILocalClock*> g_LocalClock{nullptr};

ILocalClock& CurrentLocalClock()
{
    static SystemLocalClock clock;
    ILocalClock* installed = g_LocalClock.load(std::memory_order_acquire);
    return installed ? *installed : clock;
}

} // namespace

IClock* SetClock(IClock* clock)
{
    // Null comes back when the system clock was in use, so handing the result to SetClock again
    // restores the earlier state.
    return g_Clock.exchange(clock, std::memory_order_acq_rel);
}

void SetClockOffset(uint32_t offset)
{
    // Reaches the system clock even while another is installed; the offset then shows once that
    // one is removed.
    GetSystemClock().m_Offset.store(offset, std::memory_order_relaxed);
}

ILocalClock* SetLocalClock(ILocalClock* clock)
{
    return g_LocalClock.exchange(clock, std::memory_order_acq_rel);
}

bool GetLocalDateTime(LocalDateTime& out)
{
    return CurrentLocalClock().Now(out);
}

uint32_t TimeGetTime()
{
    return CurrentClock().Now();
}

// FIXME: the tick count is the same clock as TimeGetTime, with millisecond
// steps instead of the coarse timer tick.
uint32_t GetTickCount()
{
    return CurrentClock().Now();
}

void Sleep(uint32_t ms)
{
    CurrentClock().Sleep(ms);
}

bool GetTimerCaps(TimerCaps& caps)
{
    caps.periodMin = 1;
    caps.periodMax = 1000000;
    return true;
}

bool BeginTimerPeriod(uint32_t ms)
{
    // Only checks the argument; no state is kept between begin and end.
    return ms >= 1;
}

bool EndTimerPeriod(uint32_t ms)
{
    return ms >= 1;
}

} // namespace platform
