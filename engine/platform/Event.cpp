/*
 * Builds events from a flag, one shared mutex and condition variables. Setting an event wakes both
 * its own waiters and the shared condition of the multi-waits; each waiter then checks the flags
 * again under the mutex. An auto-reset flag is cleared before that mutex is released, so no two
 * waits take the same signal.
 */
#include "engine/platform/Event.h"

#include "engine/platform/Wait.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>

namespace platform {
namespace {

// One mutex guards every event's state, so that a wait on several events sees
// them all at one instant. Single waits sleep on their event's own condition;
// multi-waits on the shared one.
std::mutex& StateMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::condition_variable& AnyChanged()
{
    static std::condition_variable changed;
    return changed;
}

template <class Ready>
bool WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, uint32_t ms, Ready ready)
{
    if (ms == kInfinite) {
        cv.wait(lock, ready);
        return true;
    }
    // The predicate is tested before sleeping and again at the timeout, so 0 ms is a plain poll.
    return cv.wait_for(lock, std::chrono::milliseconds(ms), ready);
}

} // namespace

struct Event {
    bool manualReset;
    bool set;
    std::condition_variable changed;
};

Event* CreateEvent(bool manualReset, bool initiallySet)
{
    // Built before the first event exists, so that it outlives them all.
    StateMutex();
    AnyChanged();
    return new (std::nothrow) Event{manualReset, initiallySet, {}};
}

// No wait may still be using the event, as its condition variable goes with it.
void CloseEvent(Event* event)
{
    delete event;
}

bool SetEvent(Event* event)
{
    if (!event)
        return false;
    std::lock_guard<std::mutex> lock(StateMutex());
    event->set = true;
    // Notifying under the mutex keeps a woken waiter from returning, and perhaps closing the
    // event, before this call is done with it. All waiters wake, but with auto-reset the first
    // clears the flag and the others sleep on.
    event->changed.notify_all();
    AnyChanged().notify_all();
    return true;
}

bool ResetEvent(Event* event)
{
    if (!event)
        return false;
    std::lock_guard<std::mutex> lock(StateMutex());
    event->set = false;
    return true;
}

uint32_t WaitEvent(Event* event, uint32_t ms)
{
    if (!event)
        return kWaitFailed;
    std::unique_lock<std::mutex> lock(StateMutex());
    if (!WaitUntil(event->changed, lock, ms, [event] { return event->set; }))
        return kWaitTimeout;
    if (!event->manualReset)
        event->set = false;
    return kWaitObject0;
}

uint32_t WaitEvents(uint32_t count, Event* const* events, bool waitAll, uint32_t ms)
{
    if (count == 0 || !events)
        return kWaitFailed;
    for (uint32_t i = 0; i < count; ++i)
        if (!events[i])
            return kWaitFailed;

    std::unique_lock<std::mutex> lock(StateMutex());
    uint32_t first = 0;
    auto ready = [&] {
        bool all = true;
        for (uint32_t i = 0; i < count; ++i) {
            if (events[i]->set) {
                if (!waitAll) {
                    // The lowest index wins: with events 1 and 2 set, the result is kWaitObject0 +
                    // 1 and event 2 stays set.
                    first = i;
                    return true;
                }
            } else {
                all = false;
            }
        }
        return waitAll && all;
    };
    if (!WaitUntil(AnyChanged(), lock, ms, ready))
        return kWaitTimeout;
    // Nothing is reset until all are set at once, so a wait that times out consumes no signal.
    if (waitAll) {
        for (uint32_t i = 0; i < count; ++i)
            if (!events[i]->manualReset)
                events[i]->set = false;
        return kWaitObject0;
    }
    if (!events[first]->manualReset)
        events[first]->set = false;
    return kWaitObject0 + first;
}

} // namespace platform
