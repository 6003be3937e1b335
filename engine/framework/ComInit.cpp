/*
 * Both functions change a per-thread count under one lock: the step from 0 to 1 calls
 * CoInitialize, and the step back to 0 calls CoUninitialize.
 */
#include "engine/framework/ComInit.h"

#include "engine/framework/CThreadLocal.h"
#include "engine/platform/Com.h"
#include "engine/system/CCriticalSection.h"

namespace {

// Built before the program instance, so the registry detaches it at start-up.
CThreadLocal g_ComCounts;
CCriticalSection g_ComLock;

} // namespace

bool InitializeComForThread()
{
    CCriticalLock lock(g_ComLock);
    if (!g_ComCounts.Get())
        g_ComCounts.Set(0);
    // Failure is a negative HRESULT; S_FALSE, meaning COM was already initialised here, passes and
    // is counted.
    if (*g_ComCounts.Get() == 0 && platform::CoInitialize() < 0) {
        g_ComCounts.RemoveCurrent();
        return false;
    }
    g_ComCounts.Set(*g_ComCounts.Get() + 1);
    return true;
}

void UninitializeComForThread()
{
    CCriticalLock lock(g_ComLock);
    int32_t* count = g_ComCounts.Get();
    if (!count)
        return;
    g_ComCounts.Set(*count - 1);
    if (*g_ComCounts.Get() == 0) {
        platform::CoUninitialize();
        g_ComCounts.RemoveCurrent();
    }
}
