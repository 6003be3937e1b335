/*
 * Paces frames against the millisecond clock. SetFPS and Reset fix the schedule's start and the
 * 16.16 frame length; each Wait adds that length to the carried fraction and takes the whole part
 * as the frame's duration. An early frame sleeps out its slot, while a late one moves the base and
 * may set the flag that IsSkip reports.
 */
#include "engine/framework/CFrameTimer.h"

#include "engine/platform/Time.h"

namespace {

constexpr uint32_t kMaxLate = 250;

} // namespace

CFrameTimerBase::CFrameTimerBase(int fps)
{
    SetFPS(fps);
    m_StopWatch.Start();
    m_Base = platform::TimeGetTime();
    m_Period = 65536000u / static_cast<uint32_t>(m_Fps);
    m_Carry = 0;
    m_Skip = false;
}

void CFrameTimerBase::Begin()
{
    m_StopWatch.Start();
}

uint32_t CFrameTimerBase::GetElapsed()
{
    const uint32_t e = m_StopWatch.Elapsed();
    if (e < 2 * (m_Period >> 16))
        return e;
    Reset();
    return 0;
}

int CFrameTimerBase::Reset()
{
    m_StopWatch.Start();
    m_Base = platform::TimeGetTime();
    m_Period = 65536000u / static_cast<uint32_t>(m_Fps);
    m_Carry = 0;
    m_Skip = false;
    return 0;
}

void CFrameTimerBase::SetFPS(int fps)
{
    if (fps < 1)
        fps = 1;
    // m_Fps starts at 0, so the constructor's clamped rate passes this test and the divisor is at
    // least 1 from then on.
    if (fps == m_Fps)
        return;
    m_Fps = fps;
    Reset();
}

void CFrameTimerEx::Wait()
{
    const uint32_t now = platform::TimeGetTime();
    m_Carry = (m_Carry & 0xFFFF) + m_Period;
    const uint32_t d = m_Carry >> 16;

    // The base may lie up to a millisecond ahead of now; compared as a signed
    // difference so that the clock's wrap is not read as a base far ahead.
    const int32_t ahead = static_cast<int32_t>(now - m_Base);
    if (ahead < 0 || static_cast<uint32_t>(ahead) <= d) {
        platform::Sleep(m_Base + d - now);
        m_Base += d;
        m_Skip = false;
        return;
    }

    const uint32_t e = now - m_Base;
    const uint32_t d2 = (m_Carry + m_Period) >> 16;
    // At 60 fps from a zero carry, d is 16 and d2 is 33, so 17 to 33 ms since the base skip one
    // picture.
    if (e <= d2) {
        m_Skip = true;
        m_Base += d2 - d;
        return;
    }

    uint32_t late = e - d;
    // Lateness beyond the cap is forgotten, so a long stall is not made up by a run of frames
    // without sleep.
    if (late > kMaxLate)
        late = 0;
    m_Skip = late >= 6 * d;
    m_Base = now - late;
}

void CFrameTimer::Wait()
{
    const uint32_t now = platform::TimeGetTime();
    const uint32_t e = now - m_Base;
    m_Carry = (m_Carry & 0xFFFF) + m_Period;
    const uint32_t d = m_Carry >> 16;

    if (e < d) {
        platform::Sleep(d - e);
        m_Base += d;
        m_Skip = false;
        return;
    }

    uint32_t late = e - d;
    if (late > kMaxLate)
        late = 0;
    m_Skip = late >= 3 * d;
    m_Base = now - late;
}
