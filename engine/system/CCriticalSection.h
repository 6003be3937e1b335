#pragma once

#include "engine/system/CWin32CriticalSection.h"

#include <atomic>
#include <cstdint>

// The lock the whole system uses: re-entrant for its owner, with a count of
// the entries not yet left. A Leave without an Enter is ignored.
class CCriticalSection : public ILock {
public:
    CCriticalSection() = default;
    CCriticalSection(const CCriticalSection&) = delete;
    CCriticalSection& operator=(const CCriticalSection&) = delete;
    // Leaves as many times as the count says.
    ~CCriticalSection() override;

    void Enter() override;
    void Leave() override;
    virtual void LeaveAll();
    // While held, the owner's nesting depth.
    virtual int32_t GetCount();

private:
    CWin32CriticalSection m_Inner;
    std::atomic<int32_t> m_Count{0};
};

// Scoped holder: enters the lock at construction and, at destruction, leaves
// as often as it entered. Enter and Leave may be called in between, e.g. to
// let the lock go around a wait. A null lock is allowed and only counted.
class CCriticalLock : public ILock {
public:
    explicit CCriticalLock(ILock* lock);
    explicit CCriticalLock(ILock& lock) : CCriticalLock(&lock) {}
    CCriticalLock(const CCriticalLock&) = delete;
    CCriticalLock& operator=(const CCriticalLock&) = delete;
    ~CCriticalLock() override;

    void Enter() override;
    void Leave() override;
    void LeaveAll();
    int32_t GetCount() const { return m_Count; }

private:
    ILock* m_Lock;
    int32_t m_Count = 0;
};
