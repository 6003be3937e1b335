/*
 * Pairs a platform event with a flag that records the last Set or Reset under m_Lock. Wait uses
 * the handle without taking that lock, so a waiting thread does not block the one that has to call
 * Set. A successful wait resets an automatic-reset event but not the flag, so IsSet can stay true
 * afterwards.
 */
#include "engine/system/CEvent.h"

#include "engine/platform/Event.h"

#include <vector>

CEvent::CEvent()
{
    Close();
    m_Handle = platform::CreateEvent(false, false);
}

CEvent::~CEvent()
{
    if (m_Handle)
        platform::CloseEvent(m_Handle);
}

void CEvent::Set()
{
    CCriticalLock lock(m_Lock);
    platform::SetEvent(m_Handle);
    m_Signalled = true;
}

void CEvent::Reset()
{
    CCriticalLock lock(m_Lock);
    platform::ResetEvent(m_Handle);
    m_Signalled = false;
}

uint32_t CEvent::Wait(uint32_t ms)
{
    return platform::WaitEvent(m_Handle, ms);
}

bool CEvent::IsSet()
{
    CCriticalLock lock(m_Lock);
    return m_Signalled;
}

EventHandle CEvent::GetHandle()
{
    return m_Handle;
}

EventHandle CEvent::Create()
{
    Close();
    m_Handle = platform::CreateEvent(false, false);
    return m_Handle;
}

void CEvent::Close()
{
    if (m_Handle)
        platform::CloseEvent(m_Handle);
    m_Handle = nullptr;
}

EventHandle CManualResetEvent::Create()
{
    // Drops the automatic-reset event that the base constructor made.
    Close();
    m_Handle = platform::CreateEvent(true, false);
    return m_Handle;
}

uint32_t WaitForEvents(uint32_t count, CEvent* events, bool waitAll, uint32_t ms)
{
    // The handles are collected once, so no event may be closed or recreated during the wait.
    std::vector<EventHandle> handles;
    handles.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
        handles.push_back(events[i].GetHandle());
    return platform::WaitEvents(count, handles.data(), waitAll, ms);
}
