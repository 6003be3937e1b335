#pragma once

#include "engine/system/CMutex.h"

#include <cstdint>
#include <string>

namespace platform {
struct SharedMapping;
}

// A named block of memory shared between processes. Every access is
// bracketed by Map and Unmap, which take and release the named mutex
// name + "MutexName", so the two sides never touch the block at once. Used
// by one thread at a time.
class CSharedMemory {
public:
    CSharedMemory() = default;
    CSharedMemory(const CSharedMemory&) = delete;
    CSharedMemory& operator=(const CSharedMemory&) = delete;
    virtual ~CSharedMemory();

    // Closes, then creates the block or joins the existing one of that name
    // (whose size then stays what its creator chose).
    bool Create(const std::string& name, uint32_t sizeLow, uint32_t sizeHigh);
    // Closes, then joins an existing block; false when there is none.
    bool Open(const std::string& name);
    // Releases a view still mapped, then waits without limit for the mutex
    // and maps the whole block. Null without a block (no mutex taken) or when
    // mapping fails (the mutex is held all the same): Unmap follows anyway.
    void* Map();
    // Unmaps and releases the mutex.
    void Unmap();
    // Unmap, then lets go of the block.
    void Close();

    const std::string& GetName() const { return m_Name; }
    uint64_t GetSize() const;

private:
    std::string m_Name;
    platform::SharedMapping* m_Mapping = nullptr;
    void* m_View = nullptr;
    CMutexLock m_MutexLock;
};
