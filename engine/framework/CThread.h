#pragma once

#include "engine/system/CCriticalSection.h"
#include "engine/system/CEvent.h"
#include "engine/system/CRefHolder.h"

#include <atomic>
#include <cstdint>

namespace platform {
struct ThreadHandle;
}

// An object a CThread can run instead of its own Run.
class IRunnable {
public:
    virtual void Run() = 0;
    virtual ~IRunnable() = default;
};

class IThread {
public:
    virtual void Run() = 0;
    virtual bool Start() = 0;
    virtual void Join() = 0;
    virtual void RequestStop() = 0;
    virtual int32_t Suspend() = 0;
    virtual int32_t Resume() = 0;
    virtual bool IsRunning() = 0;
    virtual int32_t GetPriority() = 0;
    virtual bool SetPriority(int priority) = 0;
    virtual uint32_t GetThreadId() = 0;
    virtual void Sleep(uint32_t ms) = 0;
    virtual ~IThread() = default;
};

// A worker thread. While its body runs it is listed in CThreadRegistry. Run
// is expected to loop while IsRunning and to pause with Sleep, so that
// RequestStop ends it within one pause. Derived classes stop and join in
// their own destructors: this one does neither.
class CThread : public IThread {
public:
    CThread();
    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;
    ~CThread() override;

    // The body when no runnable is set; empty here.
    void Run() override {}
    // Joins an earlier run, then starts the thread and waits until it is in
    // the registry. False when it cannot be created.
    bool Start() override;
    // Asks the thread to stop and, unless called from the thread itself,
    // waits for it to end and closes its handle.
    void Join() override;
    void RequestStop() override;
    // Threads cannot be suspended on this platform: -1 with a thread, 0 without.
    int32_t Suspend() override;
    int32_t Resume() override;
    bool IsRunning() override { return m_Running.load(); }
    int32_t GetPriority() override;
    bool SetPriority(int priority) override;
    // 0xFFFFFFFF when idle, 0 after a failed start.
    uint32_t GetThreadId() override { return m_ThreadId.load(); }
    // From the thread itself only: waits up to ms, woken at once by a stop
    // request. From another thread, or with 0, returns at once.
    void Sleep(uint32_t ms) override;

    // For an idle thread: the runnable (owned from now on) replaces Run.
    virtual bool StartWith(IRunnable* runnable);
    virtual void SetRunnable(IRunnable* runnable);

private:
    static void ThreadEntry(void* self);

    platform::ThreadHandle* m_hThread = nullptr;
    std::atomic<uint32_t> m_ThreadId{0xFFFFFFFFu};
    std::atomic<bool> m_Running{false};
    CEvent m_StartedEvent;
    CManualResetEvent m_StopEvent;
    CRefHandle<IRunnable> m_Runnable;
    CCriticalSection m_Lock;
};
