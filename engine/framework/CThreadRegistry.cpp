/*
 * Tracks running threads and lets shutdown wait for them to go. Add and Remove change the list
 * under the lock and then set both events, so StopAll and WaitAll wake and look at the list again
 * instead of relying on the event alone.
 */
#include "engine/framework/CThreadRegistry.h"

#include "engine/framework/CThread.h"
#include "engine/platform/Thread.h"
#include "engine/platform/Wait.h"
#include "engine/system/Singleton.h"

#include <algorithm>

CThreadRegistry::CThreadRegistry()
{
    m_StopAllEvent.Reset();
    m_WaitAllEvent.Reset();
}

CThreadRegistry& CThreadRegistry::Get()
{
    return CSingleton<CThreadRegistry>::Get();
}

void CThreadRegistry::Add(CThread* thread)
{
    CCriticalLock lock(m_Lock);
    m_Threads.push_back(thread);
    m_StopAllEvent.Set();
    m_WaitAllEvent.Set();
}

void CThreadRegistry::Remove(CThread* thread)
{
    CCriticalLock lock(m_Lock);
    auto it = std::find(m_Threads.begin(), m_Threads.end(), thread);
    if (it != m_Threads.end())
        m_Threads.erase(it);
    m_StopAllEvent.Set();
    m_WaitAllEvent.Set();
}

void CThreadRegistry::WaitAll()
{
    CCriticalLock lock(m_Lock);
    while (!m_Threads.empty()) {
        // The lock is let go while waiting, since Remove needs it to empty the list.
        lock.Leave();
        m_WaitAllEvent.Wait(platform::kInfinite);
        lock.Enter();
    }
}

bool CThreadRegistry::StopAll()
{
    {
        // A separate lock, released before any waiting, so a second caller gets false at once
        // while the first still waits.
        CCriticalLock flag(m_FlagLock);
        const bool done = m_StopAllDone;
        m_StopAllDone = true;
        if (done)
            return false;
    }
    const uint32_t self = platform::CurrentThreadId();
    CCriticalLock lock(m_Lock);
    for (;;) {
        if (m_Threads.empty())
            break;
        if (m_Threads.size() == 1 && m_Threads.front()->GetThreadId() == self)
            break;
        // Repeated after each wake-up, so a thread added meanwhile is asked too.
        for (CThread* thread : m_Threads)
            thread->RequestStop();
        lock.Leave();
        m_StopAllEvent.Wait(platform::kInfinite);
        lock.Enter();
    }
    return true;
}

size_t CThreadRegistry::GetCount()
{
    CCriticalLock lock(m_Lock);
    return m_Threads.size();
}
