#pragma once

#include "engine/system/CCriticalSection.h"

#include <cstdlib>
#include <new>

// The process-wide lock under which every function-local singleton is built.
// Its own first construction is unguarded: it happens during static
// initialisation or on the main thread before a second thread exists.
CCriticalSection& GetSingletonCreationLock();

// A function-local singleton: its own lock is built under the creation lock,
// the object under its own lock; both are destroyed at exit in the reverse
// order of construction, so the object goes before its lock. The creation
// lock is never held while the object's own lock is taken.
template <class T>
class CSingleton {
public:
    static T& Get()
    {
        {
            CCriticalLock creation(GetSingletonCreationLock());
            if (!s_LockBuilt) {
                new (&s_LockStorage) CCriticalSection;
                s_LockBuilt = true;
                std::atexit(&DestroyLock);
            }
        }
        CCriticalLock own(Lock());
        if (!s_ObjectBuilt) {
            new (&s_ObjectStorage) T;
            s_ObjectBuilt = true;
            std::atexit(&DestroyObject);
        }
        return Object();
    }

    // The singleton's own lock (valid once Get has run).
    static CCriticalSection& Lock() { return *std::launder(reinterpret_cast<CCriticalSection*>(&s_LockStorage)); }

private:
    static T& Object() { return *std::launder(reinterpret_cast<T*>(&s_ObjectStorage)); }

    static void DestroyLock()
    {
        s_LockBuilt = false;
        Lock().~CCriticalSection();
    }

    static void DestroyObject()
    {
        s_ObjectBuilt = false;
        Object().~T();
    }

    alignas(CCriticalSection) static inline unsigned char s_LockStorage[sizeof(CCriticalSection)];
    alignas(T) static inline unsigned char s_ObjectStorage[sizeof(T)];
    static inline bool s_LockBuilt = false;
    static inline bool s_ObjectBuilt = false;
};
