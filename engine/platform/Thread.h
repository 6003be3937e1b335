#pragma once

#include <cstdint>

namespace platform {

// Thread priorities, in the engine's scale.
constexpr int kThreadPriorityIdle = -15;
constexpr int kThreadPriorityLowest = -2;
constexpr int kThreadPriorityBelowNormal = -1;
constexpr int kThreadPriorityNormal = 0;
constexpr int kThreadPriorityAboveNormal = 1;
constexpr int kThreadPriorityHighest = 2;
constexpr int kThreadPriorityTimeCritical = 15;

struct ThreadHandle;
using ThreadEntry = void (*)(void* arg);

// A fresh thread id, never 0 or 0xFFFFFFFF.
uint32_t NewThreadId();

// Starts a thread that runs entry(arg) under the given id (from NewThreadId),
// so that the starter knows the id before the thread runs. Returns null when
// the thread cannot be created.
ThreadHandle* StartThread(ThreadEntry entry, void* arg, uint32_t id);

// Waits up to ms milliseconds (kInfinite: no limit) for the thread to end:
// kWaitObject0 when it has ended, kWaitTimeout, or kWaitFailed for null.
uint32_t WaitThread(ThreadHandle* thread, uint32_t ms);

// Frees the handle; a thread that is still running goes on detached.
void CloseThread(ThreadHandle* thread);

// The calling thread's id, in the same numbering as StartThread's.
uint32_t CurrentThreadId();

// Priorities are best effort: a change the system refuses (raising without
// privileges) is still reported as done and read back as set.
bool SetThreadPriority(ThreadHandle* thread, int priority);
int GetThreadPriority(ThreadHandle* thread);

// Threads cannot be suspended here: both fail with -1.
int32_t SuspendThread(ThreadHandle* thread);
int32_t ResumeThread(ThreadHandle* thread);

} // namespace platform
