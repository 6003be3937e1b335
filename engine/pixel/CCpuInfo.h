#pragma once

#include <cstdint>

// Processor feature bits.
constexpr uint32_t kCpuMmx = 1;
constexpr uint32_t kCpuSse = 2;
constexpr uint32_t kCpuSse2 = 4;
constexpr uint32_t kCpu3DNow = 8;
constexpr uint32_t kCpu3DNowExt = 16;

// The processor's feature word, probed once per process. The pipeline's
// processor path is the flags masked with 3: 0 plain, 1 MMX, 2 or 3 MMX with
// prefetch; the fast copies test kCpuSse alone.
class CCpuInfo {
public:
    CCpuInfo();
    virtual ~CCpuInfo() = default;

    static CCpuInfo& Instance();
    uint32_t GetFlags() const { return m_Flags; }

private:
    uint32_t m_Flags = 0;
};

// The singleton's flags, or the override when one is set.
uint32_t GetCpuFlags();

// Replaces the flags that GetCpuFlags reports for the whole process, so that
// every processor path can be run on any machine; a negative value removes
// the override.
void SetCpuFlagsOverride(int64_t flags);
