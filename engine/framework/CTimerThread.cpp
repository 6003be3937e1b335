/*
 * Runs a polling loop that fires due callbacks from a locked list. Other threads and the callbacks
 * themselves only append entries or change their flags and times. Erasing is left to _Purge, at
 * the start and end of a pass, so the walk in between never loses the entry it stands on.
 */
#include "engine/framework/CTimerThread.h"

#include "engine/platform/Thread.h"
#include "engine/platform/Time.h"

CTimerThread::CTimerThread()
{
    Start();
    SetPriority(platform::kThreadPriorityHighest);
}

CTimerThread::~CTimerThread()
{
    RemoveAll();
    {
        CCriticalLock lock(m_Lock);
        _Purge();
    }
    // Joined without the lock, because the thread needs it to finish its last _Pass.
    Join();
}

int CTimerThread::_NextId()
{
    // Counts up before use: a new timer's first id is 2, and 0xFFFFFFFD is followed by 1.
    ++m_NextId;
    if (m_NextId >= 0xFFFFFFFEu)
        m_NextId = 1;
    return static_cast<int>(m_NextId);
}

int CTimerThread::Add(IFunctionCallback* callback, uint32_t firstDelay, uint32_t interval, int32_t count)
{
    if (!callback)
        return 0;
    CCriticalLock lock(m_Lock);
    const int id = _NextId();
    m_Entries.push_back(TimerEntry{
        1, id, CRefHandle<IFunctionCallback>(callback), firstDelay, interval, count, platform::TimeGetTime(), 0, 0, 0});
    return id;
}

void CTimerThread::Remove(int id)
{
    CCriticalLock lock(m_Lock);
    for (TimerEntry& entry : m_Entries) {
        if (entry.id == id) {
            entry.active = 0;
            return;
        }
    }
}

void CTimerThread::RemoveAll()
{
    CCriticalLock lock(m_Lock);
    for (TimerEntry& entry : m_Entries)
        entry.active = 0;
}

void CTimerThread::Pause(int id)
{
    CCriticalLock lock(m_Lock);
    for (TimerEntry& entry : m_Entries) {
        // A second Pause is ignored, which keeps the first pauseStart.
        if (entry.id == id && !entry.paused) {
            entry.paused = 1;
            entry.pauseStart = platform::TimeGetTime();
            return;
        }
    }
}

void CTimerThread::Resume(int id)
{
    CCriticalLock lock(m_Lock);
    for (TimerEntry& entry : m_Entries) {
        if (entry.id == id && entry.paused) {
            entry.paused = 0;
            // Shifts last by the paused time. With last 1000, paused at 1300 and resumed at 2000,
            // last becomes 1700, so 300 ms still count as elapsed.
            entry.last += platform::TimeGetTime() - entry.pauseStart;
        }
    }
}

void CTimerThread::EnterLock()
{
    m_Lock.Enter();
}

void CTimerThread::LeaveLock()
{
    m_Lock.Leave();
}

void CTimerThread::_Purge()
{
    for (auto it = m_Entries.begin(); it != m_Entries.end();) {
        if (it->active == 0) {
            it = m_Entries.erase(it); // releases the callback holder
        } else {
            ++it;
        }
    }
}

size_t CTimerThread::_GetEntryCount()
{
    CCriticalLock lock(m_Lock);
    return m_Entries.size();
}

uint32_t CTimerThread::_Pass()
{
    CCriticalLock lock(m_Lock);
    uint32_t wait = 50;
    _Purge();
    // Entries added by a callback are appended and visited in the same walk.
    for (TimerEntry& entry : m_Entries) {
        if (entry.paused || !entry.active)
            continue;
        const uint32_t now = platform::TimeGetTime();
        const uint32_t period = entry.fired == 0 ? entry.firstDelay : entry.interval;
        // Unsigned subtraction stays right when the millisecond clock wraps past zero.
        const uint32_t since = now - entry.last;
        if (since < period) {
            if (period - since <= wait)
                wait = 1;
            continue;
        }
        // Counted from now, not from the due time: a 100 ms entry reached after 350 ms fires once,
        // without catching up.
        entry.last = now;
        if (IFunctionCallback* callback = entry.callback.Get())
            callback->Invoke();
        ++entry.fired;
        // A count of 0 repeats without end; a count of 3 is flagged after the third call and
        // erased by the _Purge below.
        if (entry.count != 0 && entry.fired == entry.count)
            Remove(entry.id);
        else
            wait = 1;
    }
    _Purge();
    return wait;
}

void CTimerThread::Run()
{
    while (IsRunning())
        Sleep(_Pass());
}
