#pragma once

#include <cstdint>
#include <string>

namespace platform {

// A mutex shared by every process that opens the same name. Ownership is
// recursive for the owning thread; a process that dies while owning it
// releases it. Across processes the lock is an flock on a file under
// $XDG_RUNTIME_DIR (else /tmp) whose name is derived from the mutex name, so
// any byte string is a valid name.
struct NamedMutex;

enum class NamedMutexCreate {
    Created,        // the calling thread owns it
    AlreadyExisted, // someone holds it: the caller does not own it
};

// Opens the mutex and, when initialOwner is set and nobody holds it, takes it.
// Null when the lock file cannot be opened.
NamedMutex* CreateNamedMutex(const std::string& name, bool initialOwner, NamedMutexCreate* result);

// kWaitObject0 once the calling thread owns it (a nested take for the owner),
// kWaitTimeout, or kWaitFailed for null.
uint32_t WaitNamedMutex(NamedMutex* mutex, uint32_t ms);

// Gives up one level of ownership; false when the caller does not own it.
bool ReleaseNamedMutex(NamedMutex* mutex);

// Closes the handle; ownership still held through it is given up.
void CloseNamedMutex(NamedMutex* mutex);

// The lock file used for a mutex name (for tests and diagnostics).
std::string NamedMutexPath(const std::string& name);

} // namespace platform
