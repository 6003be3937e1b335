#pragma once

#include "engine/system/CCriticalSection.h"
#include "engine/system/CRefHolder.h"
#include "engine/system/FunctionCallback.h"

#include <list>

// The process's start-up and shutdown hooks. Each list runs once, in order
// of registration, and is emptied by its run (which deletes the callbacks);
// a hook added after its list ran waits for a run that does not come.
class CProgramHooks {
public:
    CProgramHooks() = default;
    CProgramHooks(const CProgramHooks&) = delete;
    CProgramHooks& operator=(const CProgramHooks&) = delete;
    virtual ~CProgramHooks() = default;

    static CProgramHooks& Get();

    // Takes ownership of the callback.
    void AddStartupHook(IFunctionCallback* callback);
    void AddShutdownHook(IFunctionCallback* callback);
    // Run by the program instance's constructor and destructor.
    void RunStartupHooks();
    void RunShutdownHooks();

    size_t GetStartupHookCount();
    size_t GetShutdownHookCount();

private:
    static void Run(std::list<CRefHandle<IFunctionCallback>>& hooks, CCriticalSection& lock);

    std::list<CRefHandle<IFunctionCallback>> m_Startup;
    std::list<CRefHandle<IFunctionCallback>> m_Shutdown;
    CCriticalSection m_Lock;
};
