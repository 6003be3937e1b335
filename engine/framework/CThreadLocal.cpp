/*
 * Keeps one integer cell per thread in a list searched by the calling thread's id. Construction
 * enters the store in CThreadLocalRegistry, and destruction takes it out unless it was detached.
 * One lock guards the list, and Set calls Get while holding it, so the lock must allow re-entry.
 */
#include "engine/framework/CThreadLocal.h"

#include "engine/framework/CThreadLocalRegistry.h"
#include "engine/platform/Thread.h"

CThreadLocal::CThreadLocal()
{
    CThreadLocalRegistry::Get().Add(this);
}

CThreadLocal::~CThreadLocal()
{
    Clear();
    if (!m_Detached)
        CThreadLocalRegistry::Get().Remove(this);
}

int32_t* CThreadLocal::Get()
{
    CCriticalLock lock(m_Lock);
    uint32_t id = platform::CurrentThreadId();
    // The returned pointer outlives the lock: it holds until RemoveCurrent or Clear frees the
    // cell.
    for (Entry& e : m_Entries) {
        if (e.threadId == id)
            return e.cell.get();
    }
    return nullptr;
}

void CThreadLocal::Set(int32_t value)
{
    CCriticalLock lock(m_Lock);
    if (int32_t* cell = Get()) {
        *cell = value;
        return;
    }
    m_Entries.push_back(Entry{platform::CurrentThreadId(), std::make_unique<int32_t>(value)});
}

void CThreadLocal::RemoveCurrent()
{
    CCriticalLock lock(m_Lock);
    uint32_t id = platform::CurrentThreadId();
    for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it) {
        if (it->threadId == id) {
            m_Entries.erase(it);
            return;
        }
    }
}

void CThreadLocal::Clear()
{
    CCriticalLock lock(m_Lock);
    m_Entries.clear();
}
