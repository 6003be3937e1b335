/*
 * Forwards stopwatch calls to one of two clock implementations, picked at construction by whether
 * the process-wide timer guard got its period. The choice then holds for the object's life. If the
 * nothrow allocation yields null, calls do nothing and those with a result return 0.
 */
#include "engine/system/CStopWatch.h"

#include "engine/system/Singleton.h"

#include <new>

CStopWatch::CStopWatch()
{
    if (GetTimerResolution().IsBegun())
        m_Impl.reset(new (std::nothrow) CTimeGetTimeStopWatch);
    else
        m_Impl.reset(new (std::nothrow) CTickCountStopWatch);
}

CStopWatch::~CStopWatch() = default;

void CStopWatch::Clear()
{
    if (m_Impl)
        m_Impl->Clear();
}

void CStopWatch::Start()
{
    if (m_Impl)
        m_Impl->Start();
}

uint32_t CStopWatch::Stop()
{
    return m_Impl ? m_Impl->Stop() : 0;
}

uint32_t CStopWatch::Pause()
{
    return m_Impl ? m_Impl->Pause() : 0;
}

void CStopWatch::Resume()
{
    if (m_Impl)
        m_Impl->Resume();
}

uint32_t CStopWatch::Elapsed()
{
    return m_Impl ? m_Impl->Elapsed() : 0;
}

void CStopWatch::StartAt(uint32_t ms)
{
    if (m_Impl)
        m_Impl->StartAt(ms);
}

CTimerResolution::CTimerResolution()
{
    // The order matters: periodMin is read only after the caps were filled, and requested only
    // when below 8. A minimum of 1 is requested; with 8 m_Begun stays false.
    if (platform::GetTimerCaps(m_Caps) && m_Caps.periodMin < 8 && platform::BeginTimerPeriod(m_Caps.periodMin))
        m_Begun = true;
}

CTimerResolution::~CTimerResolution()
{
    // Must name the same period that was begun, so m_Caps may not change in between.
    if (m_Begun)
        platform::EndTimerPeriod(m_Caps.periodMin);
}

CTimerResolution& GetTimerResolution()
{
    return CSingleton<CTimerResolution>::Get();
}

bool IsHighResolutionTimer()
{
    return GetTimerResolution().IsBegun();
}
