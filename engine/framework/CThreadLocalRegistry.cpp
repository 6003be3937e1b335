/*
 * Tracks the live per-thread stores in a locked list of plain pointers, shared through a
 * singleton. A store adds itself when built, and the start-up hook later flags those listed at
 * that moment as detached, which makes their destructors skip Remove.
 */
#include "engine/framework/CThreadLocalRegistry.h"

#include "engine/framework/CProgramHooks.h"
#include "engine/framework/CThreadLocal.h"
#include "engine/system/Singleton.h"

CThreadLocalRegistry::CThreadLocalRegistry()
{
    CProgramHooks::Get().AddStartupHook(MakeMemberCallback(this, &CThreadLocalRegistry::DetachAll));
}

CThreadLocalRegistry& CThreadLocalRegistry::Get()
{
    return CSingleton<CThreadLocalRegistry>::Get();
}

void CThreadLocalRegistry::Add(CThreadLocal* store)
{
    CCriticalLock lock(m_Lock);
    m_Stores.push_back(store);
}

void CThreadLocalRegistry::Remove(CThreadLocal* store)
{
    CCriticalLock lock(m_Lock);
    m_Stores.remove(store);
}

void CThreadLocalRegistry::DetachAll()
{
    CCriticalLock lock(m_Lock);
    for (CThreadLocal* store : m_Stores)
        store->SetDetached(true);
}

size_t CThreadLocalRegistry::GetCount()
{
    CCriticalLock lock(m_Lock);
    return m_Stores.size();
}
