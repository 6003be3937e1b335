#pragma once

#include "engine/platform/Handles.h"
#include "engine/system/CCriticalSection.h"

#include <vector>

class ISurface;

// The process-wide list of surface implementations to rebuild after a display
// change, each with its owner window, in registration order. The registry
// owns none of them. Every operation holds the registry's re-entrant lock;
// during a restore or release pass Register and Unregister do nothing, so a
// surface that reloads itself keeps its one entry.
class CSurfaceRegistry {
public:
    CSurfaceRegistry() = default;
    CSurfaceRegistry(const CSurfaceRegistry&) = delete;
    CSurfaceRegistry& operator=(const CSurfaceRegistry&) = delete;

    static CSurfaceRegistry& GetInstance();

    // Appends an entry; registering twice gives two entries.
    static void Register(ISurface* surface, HWND owner);
    // Removes the first entry holding the surface.
    static void Unregister(ISurface* surface);
    // Restores every surface of that window in order: on success the entry
    // takes the surface's GetOwner, on failure the surface is released and
    // its entry dropped.
    static void RestoreAll(HWND owner);
    // Releases every surface of that window and drops its entries.
    static void ReleaseAll(HWND owner);

private:
    struct Entry {
        ISurface* surface;
        HWND owner;
    };

    std::vector<Entry> m_Entries;
    bool m_Busy = false;
    CCriticalSection m_Lock;
};
