/*
 * Keeps the list of surfaces and runs the restore and release passes over it. The static methods
 * work on the one instance from GetInstance, under its lock, and m_Busy marks a pass in progress,
 * so that Register and Unregister calls a surface makes from inside Restore or Release leave the
 * list as it is.
 */
#include "engine/graphics/CSurfaceRegistry.h"

#include "engine/graphics/ISurface.h"
#include "engine/system/Singleton.h"

CSurfaceRegistry& CSurfaceRegistry::GetInstance()
{
    return CSingleton<CSurfaceRegistry>::Get();
}

void CSurfaceRegistry::Register(ISurface* surface, HWND owner)
{
    CSurfaceRegistry& self = GetInstance();
    CCriticalLock lock(self.m_Lock);
    if (!self.m_Busy)
        self.m_Entries.push_back({surface, owner});
}

void CSurfaceRegistry::Unregister(ISurface* surface)
{
    CSurfaceRegistry& self = GetInstance();
    CCriticalLock lock(self.m_Lock);
    if (self.m_Busy)
        return;
    for (auto it = self.m_Entries.begin(); it != self.m_Entries.end(); ++it) {
        if (it->surface == surface) {
            self.m_Entries.erase(it);
            return;
        }
    }
}

void CSurfaceRegistry::RestoreAll(HWND owner)
{
    CSurfaceRegistry& self = GetInstance();
    CCriticalLock lock(self.m_Lock);
    // Other threads wait at the lock, so only calls nested in this thread can find the flag set.
    self.m_Busy = true;
    for (size_t i = 0; i < self.m_Entries.size();) {
        Entry& entry = self.m_Entries[i];
        if (entry.owner != owner) {
            ++i;
            continue;
        }
        ISurface* surface = entry.surface;
        if (surface->Restore()) {
            self.m_Entries[i].owner = surface->GetOwner();
            ++i;
        } else {
            surface->Release();
            // No ++i here, because the next entry slides into slot i: with three matching entries
            // and a failure at 1, the third moves to 1 and is handled next.
            self.m_Entries.erase(self.m_Entries.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    self.m_Busy = false;
}

void CSurfaceRegistry::ReleaseAll(HWND owner)
{
    CSurfaceRegistry& self = GetInstance();
    CCriticalLock lock(self.m_Lock);
    self.m_Busy = true;
    for (size_t i = 0; i < self.m_Entries.size();) {
        if (self.m_Entries[i].owner != owner) {
            ++i;
            continue;
        }
        ISurface* surface = self.m_Entries[i].surface;
        surface->Release();
        self.m_Entries.erase(self.m_Entries.begin() + static_cast<std::ptrdiff_t>(i));
    }
    self.m_Busy = false;
}
