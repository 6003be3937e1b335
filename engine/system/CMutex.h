#pragma once

#include <cstdint>
#include <string>

namespace platform {
struct NamedMutex;
}

// A named mutex shared between processes.
class CMutex {
public:
    CMutex() = default;
    CMutex(const CMutex&) = delete;
    CMutex& operator=(const CMutex&) = delete;
    virtual ~CMutex();

    // Closes any held mutex, then creates or opens the named one, asking to
    // own it. 0 failed, 1 created and owned, 2 already existed (not owned).
    virtual int Create(const std::string& name);
    // A wait result: 0 owned, 0x80 owned after its holder ended without
    // releasing, 0x102 timed out, 0xFFFFFFFF failed (also with no mutex).
    virtual uint32_t Wait(uint32_t ms);
    // Releases and closes.
    virtual void Close();

private:
    platform::NamedMutex* m_Handle = nullptr;
};

// Holds one named mutex between Lock and Unlock.
class CMutexLock {
public:
    CMutexLock() = default;
    virtual ~CMutexLock() = default;

    // Creates the mutex and owns it, waiting for its holder when it already
    // existed. False when it cannot be created or the wait fails; nothing is
    // held then.
    virtual bool Lock(const std::string& name);
    virtual void Unlock();

private:
    CMutex m_Mutex;
};
