#pragma once

#include <string>

namespace platform {

// An exclusive lock between processes (and between objects of one process)
// on a lock file at an engine path, created when missing and left in place.
// The system drops it when its holder dies. Not copyable; unlocks when
// destroyed.
class FileLock {
public:
    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Waits until the lock is free and takes it; false when the lock file
    // cannot be opened or made. Unlocks a lock held before.
    bool Lock(const std::string& path);
    void Unlock();
    bool IsLocked() const { return m_Fd >= 0; }

private:
    int m_Fd = -1;
};

} // namespace platform
