#pragma once

#include "engine/system/CCriticalSection.h"

#include <list>

class CThreadLocal;

// Every per-thread store (not owned). Its constructor adds DetachAll as a
// start-up hook, so the stores that exist when the program instance is
// built are detached from it.
class CThreadLocalRegistry {
public:
    CThreadLocalRegistry();
    CThreadLocalRegistry(const CThreadLocalRegistry&) = delete;
    CThreadLocalRegistry& operator=(const CThreadLocalRegistry&) = delete;
    virtual ~CThreadLocalRegistry() = default;

    static CThreadLocalRegistry& Get();

    void Add(CThreadLocal* store);
    // Removes every entry equal to store.
    void Remove(CThreadLocal* store);
    void DetachAll();
    size_t GetCount();

private:
    std::list<CThreadLocal*> m_Stores;
    CCriticalSection m_Lock;
};
