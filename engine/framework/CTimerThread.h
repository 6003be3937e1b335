#pragma once

#include "engine/framework/CThread.h"
#include "engine/framework/ITimerService.h"
#include "engine/system/CCriticalSection.h"
#include "engine/system/CRefHolder.h"
#include "engine/system/FunctionCallback.h"

#include <cstdint>
#include <list>

// Runs timed callbacks at the highest normal priority. The thread polls its
// list every 50 ms, or every millisecond while an entry is due within 50 ms
// or has just fired. Callbacks run on the timer thread with the timer's lock
// held; they may call Add, Remove, Pause and Resume of the same timer.
class CTimerThread : public ITimerService, public CThread {
public:
    // Starts the thread.
    CTimerThread();
    // Drops every entry, then stops and joins the thread.
    ~CTimerThread() override;

    int Add(IFunctionCallback* callback, uint32_t firstDelay, uint32_t interval, int32_t count) override;
    void Remove(int id) override;
    void RemoveAll() override;
    void Pause(int id) override;
    void Resume(int id) override;
    void EnterLock() override;
    void LeaveLock() override;
    // The thread's own Resume, beside the entries'.
    using CThread::Resume;

    void Run() override;

protected:
    // For a class built on this one: the thread is not started, since it
    // calls virtual operations and must not run while a derived part is
    // built or destroyed. The derived class starts it (Start, SetPriority)
    // once built and joins it in its own destructor.
    struct DeferStart {};
    explicit CTimerThread(DeferStart) {}

    // One pass over the entries; returns the time to sleep before the next.
    uint32_t _Pass();
    // Number of entries, flagged ones included.
    size_t _GetEntryCount();
    // Sets the last id given out, so that the next Add returns id + 1.
    void _SetLastId(uint32_t id) { m_NextId = id; }

private:
    struct TimerEntry {
        uint8_t active;
        int32_t id;
        CRefHandle<IFunctionCallback> callback;
        uint32_t firstDelay;
        uint32_t interval;
        int32_t count;
        uint32_t last;
        int32_t fired;
        uint8_t paused;
        uint32_t pauseStart;
    };

    int _NextId();
    void _Purge();

    // A list: entries that a callback adds are appended without moving the
    // one being visited.
    std::list<TimerEntry> m_Entries;
    uint32_t m_NextId = 1;
    CCriticalSection m_Lock;
};
