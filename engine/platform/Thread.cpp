/*
 * Runs engine threads on std::thread behind an opaque handle. StartThread gives each thread a
 * ThreadState that it shares with its handle; the thread records its kernel id there, runs the
 * entry, then sets the done flag that WaitThread and CloseThread read under the state's mutex. Ids
 * given out ahead of a start and ids taken on demand by CurrentThreadId come from one counter. A
 * handle must not be used after CloseThread, which deletes it.
 */
#include "engine/platform/Thread.h"

#include "engine/platform/Wait.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace platform {
namespace {

std::atomic<uint32_t> g_NextId{0};

uint32_t AllocateId()
{
    // The counter may wrap, so the loop steps over the two reserved values: after 0xFFFFFFFE the
    // next id is 1.
    for (;;) {
        const uint32_t id = g_NextId.fetch_add(1, std::memory_order_relaxed) + 1;
        if (id != 0 && id != 0xFFFFFFFFu)
            return id;
    }
}

// 0 means that this thread has no id yet, which is why AllocateId must not return it.
thread_local uint32_t t_Id = 0;

// Maps the engine's priority scale to a nice value for the thread.
// FIXME: priorities are nice values, best effort: raising one above normal
// needs privileges, a refusal is ignored, and GetThreadPriority reads back
// the requested value, not the thread's real one.
int NiceFor(int priority)
{
    if (priority <= kThreadPriorityIdle)
        return 19;
    if (priority >= kThreadPriorityTimeCritical)
        return -10;
    // Twice the priority with the sign turned, as a lower nice value means more processor time: 2
    // gives -4, -1 gives 2.
    return -priority * 2;
}

} // namespace

// Held by shared_ptr from both the handle and the running thread, so a detached thread can still
// set done after its handle is gone.
struct ThreadState {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    pid_t tid = 0;
};

struct ThreadHandle {
    std::thread thread;
    std::shared_ptr<ThreadState> state;
    int priority = kThreadPriorityNormal;
};

uint32_t NewThreadId()
{
    return AllocateId();
}

ThreadHandle* StartThread(ThreadEntry entry, void* arg, uint32_t newId)
{
    auto handle = std::make_unique<ThreadHandle>();
    handle->state = std::make_shared<ThreadState>();
    try {
        handle->thread = std::thread([entry, arg, newId, state = handle->state] {
            // Set before entry runs, so that CurrentThreadId inside it returns the starter's id
            // and does not allocate another.
            t_Id = newId;
            {
                std::lock_guard<std::mutex> lock(state->mutex);
                state->tid = static_cast<pid_t>(::syscall(SYS_gettid));
            }
            entry(arg);
            std::lock_guard<std::mutex> lock(state->mutex);
            state->done = true;
            state->ended.notify_all();
        });
    } catch (...) {
        return nullptr;
    }
    return handle.release();
}

uint32_t WaitThread(ThreadHandle* thread, uint32_t ms)
{
    if (!thread || !thread->state)
        return kWaitFailed;
    ThreadState& state = *thread->state;
    std::unique_lock<std::mutex> lock(state.mutex);
    // Infinite needs its own branch: taken as a number, 0xFFFFFFFF ms would time out after about
    // 49.7 days.
    if (ms == kInfinite)
        state.ended.wait(lock, [&] { return state.done; });
    else if (!state.ended.wait_for(lock, std::chrono::milliseconds(ms), [&] { return state.done; }))
        return kWaitTimeout;
    lock.unlock();
    // Joining leaves the thread no longer joinable, so a second wait on the same handle skips this
    // and succeeds at once.
    if (thread->thread.joinable() && thread->thread.get_id() != std::this_thread::get_id())
        thread->thread.join();
    return kWaitObject0;
}

void CloseThread(ThreadHandle* thread)
{
    if (!thread)
        return;
    // Destroying a joinable std::thread terminates the process, so it is joined or detached first.
    // Join is chosen only once done is set, so closing does not wait for entry to return.
    if (thread->thread.joinable()) {
        bool done;
        {
            std::lock_guard<std::mutex> lock(thread->state->mutex);
            done = thread->state->done;
        }
        if (done && thread->thread.get_id() != std::this_thread::get_id())
            thread->thread.join();
        else
            thread->thread.detach();
    }
    delete thread;
}

uint32_t CurrentThreadId()
{
    if (t_Id == 0)
        t_Id = AllocateId();
    return t_Id;
}

bool SetThreadPriority(ThreadHandle* thread, int priority)
{
    if (!thread)
        return false;
    thread->priority = priority;
    pid_t tid;
    {
        std::lock_guard<std::mutex> lock(thread->state->mutex);
        tid = thread->state->done ? 0 : thread->state->tid;
    }
    if (tid != 0)
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(tid), NiceFor(priority)); // refusal is not an error here
    return true;
}

int GetThreadPriority(ThreadHandle* thread)
{
    return thread ? thread->priority : 0;
}

// FIXME: threads cannot be suspended or resumed here; both always fail with
// -1 (nothing calls them yet).
int32_t SuspendThread(ThreadHandle*)
{
    return -1;
}

int32_t ResumeThread(ThreadHandle*)
{
    return -1;
}

} // namespace platform
