#pragma once

#include <cstdint>

class IFunctionCallback;

// Timed callbacks run on a thread of their own.
class ITimerService {
public:
    // Calls callback (owned from now on) after firstDelay ms, then every
    // interval ms; count calls in all, or without end for 0. Returns the
    // entry's id, or 0 for a null callback.
    virtual int Add(IFunctionCallback* callback, uint32_t firstDelay, uint32_t interval, int32_t count) = 0;
    // The entry fires no more and is deleted at the next pass.
    virtual void Remove(int id) = 0;
    virtual void RemoveAll() = 0;
    // A paused entry neither fires nor removes itself; Resume moves its
    // schedule on by the paused time.
    virtual void Pause(int id) = 0;
    virtual void Resume(int id) = 0;
    virtual ~ITimerService() = default;

    // The re-entrant lock that Add, Remove, Pause, Resume and the passes
    // that run the callbacks hold; taken from outside through
    // CTimerServiceLock. A callback takes its own locks under it, so a
    // caller takes it before any lock a callback may take.
    virtual void EnterLock() = 0;
    virtual void LeaveLock() = 0;
};

// Holds a timer service's lock while it lives: no callback of the service
// runs meanwhile, so a caller changes its entries and the state its
// callbacks read in one step. A null service holds nothing.
class CTimerServiceLock {
public:
    explicit CTimerServiceLock(ITimerService* service) : m_Service(service)
    {
        if (m_Service)
            m_Service->EnterLock();
    }
    ~CTimerServiceLock()
    {
        if (m_Service)
            m_Service->LeaveLock();
    }
    CTimerServiceLock(const CTimerServiceLock&) = delete;
    CTimerServiceLock& operator=(const CTimerServiceLock&) = delete;

private:
    ITimerService* m_Service;
};
