#pragma once

#include "engine/graphics/ISurface.h"

// Scoped lock of a surface: Lock at construction, Unlock at destruction only
// when that Lock succeeded. A null surface is never locked.
class CSurfaceLockGuard {
public:
    explicit CSurfaceLockGuard(ISurface* surface) : m_Surface(surface), m_Locked(surface && surface->Lock()) {}
    CSurfaceLockGuard(const CSurfaceLockGuard&) = delete;
    CSurfaceLockGuard& operator=(const CSurfaceLockGuard&) = delete;
    ~CSurfaceLockGuard()
    {
        if (m_Locked)
            m_Surface->Unlock();
    }

    bool IsLocked() const { return m_Locked; }

private:
    ISurface* m_Surface;
    bool m_Locked;
};
