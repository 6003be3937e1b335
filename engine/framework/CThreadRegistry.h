#pragma once

#include "engine/system/CCriticalSection.h"
#include "engine/system/CEvent.h"

#include <list>

class CThread;

class IThreadRegistry {
public:
    virtual bool StopAll() = 0;
    virtual void WaitAll() = 0;
    virtual void Add(CThread* thread) = 0;
    virtual void Remove(CThread* thread) = 0;
    virtual ~IThreadRegistry() = default;
};

// Every running CThread, in order of registration (not owned). Shutdown asks
// them all to stop and waits until none is left.
class CThreadRegistry : public IThreadRegistry {
public:
    CThreadRegistry();
    CThreadRegistry(const CThreadRegistry&) = delete;
    CThreadRegistry& operator=(const CThreadRegistry&) = delete;

    // The process-wide registry.
    static CThreadRegistry& Get();

    // Asks every registered thread to stop and waits until none is left but
    // the caller. Works once per object: later calls return false at once.
    bool StopAll() override;
    // Returns when no thread is registered.
    void WaitAll() override;
    void Add(CThread* thread) override;
    void Remove(CThread* thread) override;

    size_t GetCount();

private:
    std::list<CThread*> m_Threads;
    CEvent m_StopAllEvent;
    CEvent m_WaitAllEvent;
    CCriticalSection m_Lock;
    bool m_StopAllDone = false;
    CCriticalSection m_FlagLock;
};
