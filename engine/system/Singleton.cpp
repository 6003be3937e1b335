/*
 * Builds one process-wide lock in raw static storage on first request and registers its
 * destruction at exit. Later calls return the same object.
 */
#include "engine/system/Singleton.h"

namespace {

alignas(CCriticalSection) unsigned char g_CreationLockStorage[sizeof(CCriticalSection)];
// Constant-initialised, so it already reads false when a static constructor elsewhere asks first.
bool g_CreationLockBuilt = false;

CCriticalSection& CreationLock()
{
    return *std::launder(reinterpret_cast<CCriticalSection*>(g_CreationLockStorage));
}

void DestroyCreationLock()
{
    g_CreationLockBuilt = false;
    CreationLock().~CCriticalSection();
}

// Built during static initialisation, before any other thread exists.
[[maybe_unused]] CCriticalSection& g_CreationLockAtStart = GetSingletonCreationLock();

} // namespace

CCriticalSection& GetSingletonCreationLock()
{
    if (!g_CreationLockBuilt) {
        g_CreationLockBuilt = true;
        new (g_CreationLockStorage) CCriticalSection;
        std::atexit(&DestroyCreationLock);
    }
    return CreationLock();
}
