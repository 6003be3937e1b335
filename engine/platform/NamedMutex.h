#pragma once

#include <cstdint>
#include <string>

namespace platform {

// A mutex shared by every process that opens the same name. Ownership is
// recursive for the owning thread. Waiters block in the kernel and a release
// hands the mutex to the longest waiter; an owner that dies (thread or
// process) leaves it abandoned to the next waiter. The mutex lives in a lock
// file under $XDG_RUNTIME_DIR (else /tmp) whose name is derived from the
// mutex name, so any byte string is a valid name; the last process to close
// the name removes the file.
struct NamedMutex;

enum class NamedMutexCreate {
    Created,        // nobody had it open; with initialOwner the calling thread owns it
    AlreadyExisted, // some handle (of any process) had it open: the caller does not own it
};

// Opens the mutex and, when initialOwner is set and it did not exist, takes it.
// Null when the lock file cannot be opened or holds no mutex.
NamedMutex* CreateNamedMutex(const std::string& name, bool initialOwner, NamedMutexCreate* result);

// kWaitObject0 once the calling thread owns it (a nested take for the owner),
// kWaitAbandoned when it owns it after an owner ended without releasing it,
// kWaitTimeout, or kWaitFailed for null.
uint32_t WaitNamedMutex(NamedMutex* mutex, uint32_t ms);

// Gives up one level of ownership; false when the caller does not own it.
bool ReleaseNamedMutex(NamedMutex* mutex);

// Closes the handle. Ownership taken through it is given up when the owning
// thread closes it; closed on another thread, the mutex stays owned until its
// owner releases it or ends.
void CloseNamedMutex(NamedMutex* mutex);

// The lock file used for a mutex name (for tests and diagnostics).
std::string NamedMutexPath(const std::string& name);

} // namespace platform
