/*
 * Installs itself as the platform clock and puts back the one it replaced, so overlapping
 * instances must be destroyed in reverse order.
 */
#include "game/app/CFrameClock.h"

#include "engine/platform/Thread.h"

#include <chrono>
#include <thread>

CFrameClock::CFrameClock(uint32_t start) : m_Now(start)
{
    m_Previous = platform::SetClock(this);
}

CFrameClock::~CFrameClock()
{
    platform::SetClock(m_Previous);
}

uint32_t CFrameClock::Now()
{
    return m_Now.load();
}

void CFrameClock::Sleep(uint32_t ms)
{
    // Only the marked thread skips the real sleep: Sleep(16) there turns 1000 into 1016 and
    // returns at once.
    if (m_Waiting.load() == platform::CurrentThreadId()) {
        m_Now += ms;
        return;
    }
    if (ms == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void CFrameClock::BeginFrameWait()
{
    m_Waiting = platform::CurrentThreadId();
}

void CFrameClock::EndFrameWait()
{
    m_Waiting = 0;
}
