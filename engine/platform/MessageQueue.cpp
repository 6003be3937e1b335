/*
 * Gives each thread a queue of posted messages and one of messages sent from other threads, both
 * guarded by g_Lock. PeekMessage first answers sent messages, then lets the video thread pump SDL,
 * then looks through the posted ones, and last makes up a WM_PAINT. SendMessage calls the window
 * procedure directly on the owning thread; from another thread it queues an item and waits for its
 * result. g_Changed wakes the waiting threads, and the locks taken here are released before a
 * window procedure runs.
 */
#include "engine/platform/Thread.h"
#include "engine/platform/Time.h"
#include "engine/platform/Window.h"
#include "engine/platform/WindowInternal.h"

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>

namespace platform {

using namespace windowing;

namespace {

// The caller holds g_Lock. Only the last entry is compared, so a move, a key and another move stay
// three messages in order.
void Enqueue(uint32_t threadId, const Msg& msg)
{
    Queue& q = Queues()[threadId];
    // Mouse moves are coalesced as the window manager does.
    // FIXME: moves posted with PostMessage are merged too, and a handler
    // never sees the positions in between.
    if (msg.message == WM_MOUSEMOVE && !q.posted.empty() && q.posted.back().message == WM_MOUSEMOVE &&
        q.posted.back().hwnd == msg.hwnd) {
        q.posted.back() = msg;
    } else {
        q.posted.push_back(msg);
    }
    g_Changed.notify_all();
}

// me must be the calling thread: SendMessage below then takes its direct path instead of queueing
// again.
void ProcessSent(uint32_t me)
{
    for (;;) {
        SentItem* item;
        {
            std::lock_guard<std::recursive_mutex> lock(g_Lock);
            Queue& q = Queues()[me];
            if (q.sent.empty())
                return;
            item = q.sent.front();
            // Taken out before the handler runs, so that a handler that peeks or sends does not
            // run it a second time.
            q.sent.pop_front();
        }
        LRESULT r = SendMessage(item->msg.hwnd, item->msg.message, item->msg.wParam, item->msg.lParam);
        std::lock_guard<std::recursive_mutex> lock(g_Lock);
        // The item lives on the sender's stack. Once done is set and the lock released, the sender
        // may return, so the item must not be touched after this block.
        item->result = r;
        item->done = true;
        g_Changed.notify_all();
    }
}

// Accepts messages for the filter window and its descendants. Thread messages such as WM_QUIT have
// no window and pass only without a filter.
bool Matches(const Msg& m, HWND filter)
{
    if (!filter)
        return true;
    HWND h = m.hwnd;
    while (h) {
        if (h == filter)
            return true;
        h = Valid(h) ? h->parent : nullptr;
    }
    return false;
}

} // namespace

namespace windowing {

std::map<uint32_t, Queue>& Queues()
{
    static std::map<uint32_t, Queue> queues;
    return queues;
}

// Takes no lock itself, so the caller must hold g_Lock; a message for a window that is gone is
// dropped.
void PostTo(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (Valid(hwnd))
        Enqueue(hwnd->threadId, Msg{hwnd, message, wParam, lParam});
}

} // namespace windowing

bool PeekMessage(Msg* msg, HWND hwnd, uint32_t removeFlags)
{
    uint32_t me = CurrentThreadId();
    ProcessSent(me);
    bool video;
    {
        std::lock_guard<std::recursive_mutex> lock(g_Lock);
        video = g_VideoThread == me;
    }
    if (video)
        PumpSdl();
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    Queue& q = Queues()[me];
    for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
        if (Matches(*it, hwnd)) {
            if (msg)
                *msg = *it;
            if (removeFlags & PM_REMOVE)
                q.posted.erase(it);
            return true;
        }
    }
    for (Window* w : Windows()) {
        // Never stored in the queue, so PM_REMOVE does not take it away: it comes back until
        // invalid is cleared. The filter must be the window itself here, not an ancestor.
        if (w->threadId == me && w->invalid && w->visible && (!hwnd || w == hwnd)) {
            if (msg)
                *msg = Msg{w, WM_PAINT, 0, 0};
            return true;
        }
    }
    return false;
}

bool WaitMessage(uint32_t ms)
{
    uint32_t me = CurrentThreadId();
    uint32_t start = TimeGetTime();
    for (;;) {
        if (PeekMessage(nullptr, nullptr, PM_NOREMOVE))
            return true;
        // Unsigned subtraction survives the clock's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
        uint32_t elapsed = TimeGetTime() - start;
        if (ms != 0xFFFFFFFFu && elapsed >= ms)
            return false;
        // Short steps, because each wait below watches one source only and the loop must look at
        // the others too. For 25 ms the steps are about 10, 10 and 5.
        uint32_t step = ms == 0xFFFFFFFFu ? 10 : std::min<uint32_t>(ms - elapsed, 10);
        std::unique_lock<std::recursive_mutex> lock(g_Lock);
        if (g_VideoThread == me) {
            // Other threads need the lock to post while this one sleeps. The null event leaves
            // what arrives in SDL's queue for PumpSdl.
            lock.unlock();
            SDL_WaitEventTimeout(nullptr, static_cast<int>(step));
        } else {
            g_Changed.wait_for(lock, std::chrono::milliseconds(step));
        }
    }
}

bool PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    if (!hwnd) {
        Enqueue(CurrentThreadId(), Msg{nullptr, message, wParam, lParam});
        return true;
    }
    if (!Valid(hwnd))
        return false;
    Enqueue(hwnd->threadId, Msg{hwnd, message, wParam, lParam});
    return true;
}

bool PostThreadMessage(uint32_t threadId, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    Enqueue(threadId, Msg{nullptr, message, wParam, lParam});
    return true;
}

void PostQuitMessage(int exitCode)
{
    // Queued behind messages posted earlier, so those can be handled before the quit.
    PostThreadMessage(CurrentThreadId(), WM_QUIT, static_cast<WPARAM>(exitCode), 0);
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WNDPROC proc;
    uint32_t owner;
    {
        std::lock_guard<std::recursive_mutex> lock(g_Lock);
        if (!Valid(hwnd))
            return 0;
        proc = hwnd->proc;
        owner = hwnd->threadId;
    }
    uint32_t me = CurrentThreadId();
    if (owner == me)
        return proc ? proc(hwnd, message, wParam, lParam) : 0;
    // The owner's queue holds a pointer to this local, so the function may not return before done
    // is set.
    SentItem item;
    item.msg = Msg{hwnd, message, wParam, lParam};
    std::unique_lock<std::recursive_mutex> lock(g_Lock);
    Queues()[owner].sent.push_back(&item);
    g_Changed.notify_all();
    // Messages sent to this thread meanwhile are run while it waits, so that
    // two threads sending to each other's windows both get their answers.
    while (!item.done) {
        if (!Queues()[me].sent.empty()) {
            lock.unlock();
            ProcessSent(me);
            lock.lock();
            continue;
        }
        // Releases one level of the recursive lock, so a caller sending to another thread must not
        // hold g_Lock already, or the owner could never answer.
        g_Changed.wait(lock);
    }
    return item.result;
}

LRESULT DispatchMessage(const Msg* msg)
{
    if (!msg || !msg->hwnd)
        return 0;
    WNDPROC proc;
    {
        std::lock_guard<std::recursive_mutex> lock(g_Lock);
        if (!Valid(msg->hwnd) || msg->hwnd->threadId != CurrentThreadId())
            return 0;
        proc = msg->hwnd->proc;
    }
    LRESULT r = proc ? proc(msg->hwnd, msg->message, msg->wParam, msg->lParam) : 0;
    if (msg->message == WM_PAINT) {
        // A handler that did not paint would see WM_PAINT again forever.
        std::lock_guard<std::recursive_mutex> lock(g_Lock);
        // Checked again, as the handler may have destroyed the window.
        if (Valid(msg->hwnd))
            msg->hwnd->invalid = false;
    }
    return r;
}

bool TranslateMessage(const Msg* msg)
{
    // Makes no WM_CHAR; the result only tells whether there was a message.
    return msg != nullptr;
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

} // namespace platform
