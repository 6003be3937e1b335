/*
 * Reads the processor's feature bits through CPUID into a singleton and serves them through
 * GetCpuFlags, which looks at a process-wide override first and leaves the singleton alone while
 * one is set.
 */
#include "engine/pixel/CCpuInfo.h"

#include "engine/system/Singleton.h"

#include <atomic>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace {

// Wider than the 32-bit flags, so that -1 can mean no override while 0 remains a value that can be
// forced.
std::atomic<int64_t> g_Override{-1};

} // namespace

CCpuInfo::CCpuInfo()
{
#if defined(__i386__) || defined(__x86_64__)
    // __get_cpuid checks that the leaf exists (on 32-bit builds it also
    // makes the identification-flag test); without it the flags stay 0.
    unsigned eax, ebx, ecx, edx;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx)) {
        if (edx & (1u << 23))
            m_Flags |= kCpuMmx;
        if (edx & (1u << 25))
            m_Flags |= kCpuSse;
        if (edx & (1u << 26))
            m_Flags |= kCpuSse2;
    }
    // Leaf 0x80000000 returns the highest extended leaf in eax, which has to be tested before the
    // next call overwrites it.
    if (__get_cpuid(0x80000000u, &eax, &ebx, &ecx, &edx) && eax >= 0x80000001u &&
        __get_cpuid(0x80000001u, &eax, &ebx, &ecx, &edx)) {
        if (edx & (1u << 31))
            m_Flags |= kCpu3DNow;
        if (edx & (1u << 30))
            m_Flags |= kCpu3DNowExt;
    }
#endif
}

CCpuInfo& CCpuInfo::Instance()
{
    return CSingleton<CCpuInfo>::Get();
}

uint32_t GetCpuFlags()
{
    const int64_t forced = g_Override.load(std::memory_order_relaxed);
    if (forced >= 0)
        return static_cast<uint32_t>(forced);
    return CCpuInfo::Instance().GetFlags();
}

void SetCpuFlagsOverride(int64_t flags)
{
    g_Override.store(flags, std::memory_order_relaxed);
}
