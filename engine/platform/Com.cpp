/*
 * Fakes COM initialisation with thread-local counters, while the injected failure and the
 * common-controls counter are atomics shared by the whole process.
 */
#include "engine/platform/Com.h"

#include <atomic>

namespace platform {
namespace {

thread_local int32_t t_Count = 0;
thread_local uint32_t t_InitCalls = 0;
thread_local uint32_t t_UninitCalls = 0;
std::atomic<int32_t> g_FailNext{0};
std::atomic<uint32_t> g_CommonControls{0};

} // namespace

int32_t CoInitialize()
{
    ++t_InitCalls;
    // The exchange reads and clears in one step, so a single call takes the failure; that call
    // still counts as made but leaves t_Count alone.
    int32_t fail = g_FailNext.exchange(0);
    if (fail < 0)
        return fail;
    return t_Count++ == 0 ? kS_OK : kS_FALSE;
}

void CoUninitialize()
{
    ++t_UninitCalls;
    if (t_Count > 0)
        --t_Count;
}

int32_t GetComCount()
{
    return t_Count;
}

uint32_t GetCoInitializeCalls()
{
    return t_InitCalls;
}

uint32_t GetCoUninitializeCalls()
{
    return t_UninitCalls;
}

void FailNextCoInitialize(int32_t result)
{
    g_FailNext = result;
}

void InitCommonControls()
{
    ++g_CommonControls;
}

uint32_t GetInitCommonControlsCalls()
{
    return g_CommonControls.load();
}

} // namespace platform
