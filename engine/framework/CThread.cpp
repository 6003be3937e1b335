/*
 * Runs a runnable, or the object's own Run, on a platform thread that can be started again later.
 * Stopping is cooperative: RequestStop clears m_Running and sets m_StopEvent, and Join waits for
 * the running code to finish. The thread is listed in CThreadRegistry while it runs, and the
 * program's end waits on that registry.
 */
#include "engine/framework/CThread.h"

#include "engine/framework/CThreadRegistry.h"
#include "engine/platform/Thread.h"
#include "engine/platform/Wait.h"

CThread::CThread() : m_Runnable(nullptr)
{
}

CThread::~CThread()
{
    // FIXME: a thread never joined goes on detached, still running code of an
    // object being destroyed; derived classes must join in their own
    // destructors. Its handle is freed here.
    if (m_hThread)
        platform::CloseThread(m_hThread);
}

bool CThread::Start()
{
    CCriticalLock lock(m_Lock);
    Join();
    m_StartedEvent.Reset();
    // Has to follow Join, which sets this event; left set, it would cut short the new thread's
    // Sleep calls.
    m_StopEvent.Reset();
    m_Running = true;
    m_ThreadId = platform::NewThreadId();
    m_hThread = platform::StartThread(&CThread::ThreadEntry, this, m_ThreadId);
    if (!m_hThread) {
        m_ThreadId = 0;
        m_Running = false;
        return false;
    }
    // Start returns only once the thread is in the registry. m_Lock is held here, so ThreadEntry
    // must not take it before setting the event.
    m_StartedEvent.Wait(platform::kInfinite);
    return true;
}

void CThread::ThreadEntry(void* self)
{
    auto* thread = static_cast<CThread*>(self);
    CThreadRegistry::Get().Add(thread);
    thread->m_StartedEvent.Set();
    if (IRunnable* runnable = thread->m_Runnable.Get())
        runnable->Run();
    else
        thread->Run();
    thread->RequestStop();
    CThreadRegistry::Get().Remove(thread);
}

void CThread::Join()
{
    CCriticalLock lock(m_Lock);
    RequestStop();
    // A thread that joins itself only requests the stop, as waiting for itself would never end.
    if (!m_hThread || platform::CurrentThreadId() == m_ThreadId)
        return;
    platform::ThreadHandle* handle = m_hThread;
    // Taken under the lock, so that one caller waits and closes the handle; another finds none and
    // returns without waiting.
    m_hThread = nullptr;
    m_ThreadId = 0xFFFFFFFFu;
    lock.Leave();
    platform::WaitThread(handle, platform::kInfinite);
    lock.Enter();
    platform::CloseThread(handle);
}

void CThread::RequestStop()
{
    m_Running = false;
    m_StopEvent.Set();
}

int32_t CThread::Suspend()
{
    CCriticalLock lock(m_Lock);
    return m_hThread ? platform::SuspendThread(m_hThread) : 0;
}

int32_t CThread::Resume()
{
    CCriticalLock lock(m_Lock);
    return m_hThread ? platform::ResumeThread(m_hThread) : 0;
}

int32_t CThread::GetPriority()
{
    CCriticalLock lock(m_Lock);
    return m_hThread ? platform::GetThreadPriority(m_hThread) : 0;
}

bool CThread::SetPriority(int priority)
{
    CCriticalLock lock(m_Lock);
    return m_hThread && platform::SetThreadPriority(m_hThread, priority);
}

void CThread::Sleep(uint32_t ms)
{
    // Waiting on the stop event lets RequestStop end the sleep early. Called from another thread,
    // this returns at once.
    if (ms != 0 && platform::CurrentThreadId() == m_ThreadId)
        m_StopEvent.Wait(ms);
}

bool CThread::StartWith(IRunnable* runnable)
{
    SetRunnable(runnable);
    return Start();
}

void CThread::SetRunnable(IRunnable* runnable)
{
    CCriticalLock lock(m_Lock);
    m_Runnable.GetHolder()->Reset(runnable);
}
