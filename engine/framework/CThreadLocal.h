#pragma once

#include "engine/system/CCriticalSection.h"

#include <cstdint>
#include <list>
#include <memory>

// A store of one value per thread.
class IThreadLocal {
public:
    virtual void RemoveCurrent() = 0;
    virtual void Clear() = 0;
    virtual void SetDetached(bool detached) = 0;
    virtual ~IThreadLocal() = default;
};

// One signed 32-bit value per thread, keyed by thread id. Registers with
// CThreadLocalRegistry at construction; a store detached by the program
// instance's start-up does not unregister when it is destroyed.
class CThreadLocal : public IThreadLocal {
public:
    CThreadLocal();
    CThreadLocal(const CThreadLocal&) = delete;
    CThreadLocal& operator=(const CThreadLocal&) = delete;
    ~CThreadLocal() override;

    // The calling thread's cell, null when it has none.
    int32_t* Get();
    void Set(int32_t value);
    void RemoveCurrent() override;
    void Clear() override;
    void SetDetached(bool detached) override { m_Detached = detached; }
    bool IsDetached() const { return m_Detached; }

private:
    struct Entry {
        uint32_t threadId;
        std::unique_ptr<int32_t> cell;
    };

    std::list<Entry> m_Entries;
    bool m_Detached = false;
    CCriticalSection m_Lock;
};
