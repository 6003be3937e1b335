#include "engine/framework/CProgramHooks.h"

#include "engine/system/Singleton.h"

CProgramHooks& CProgramHooks::Get()
{
    return CSingleton<CProgramHooks>::Get();
}

void CProgramHooks::AddStartupHook(IFunctionCallback* callback)
{
    CCriticalLock lock(m_Lock);
    m_Startup.emplace_back(callback);
}

void CProgramHooks::AddShutdownHook(IFunctionCallback* callback)
{
    CCriticalLock lock(m_Lock);
    m_Shutdown.emplace_back(callback);
}

void CProgramHooks::Run(std::list<CRefHandle<IFunctionCallback>>& hooks, CCriticalSection& lock)
{
    // Taken out of the list first, so that a hook may add hooks (which wait
    // for the next run) without the list changing under the loop.
    std::list<CRefHandle<IFunctionCallback>> running;
    {
        CCriticalLock hold(lock);
        running.swap(hooks);
    }
    for (auto& hook : running) {
        if (IFunctionCallback* callback = hook.Get())
            callback->Invoke();
    }
}

void CProgramHooks::RunStartupHooks()
{
    Run(m_Startup, m_Lock);
}

void CProgramHooks::RunShutdownHooks()
{
    Run(m_Shutdown, m_Lock);
}

size_t CProgramHooks::GetStartupHookCount()
{
    CCriticalLock lock(m_Lock);
    return m_Startup.size();
}

size_t CProgramHooks::GetShutdownHookCount()
{
    CCriticalLock lock(m_Lock);
    return m_Shutdown.size();
}
