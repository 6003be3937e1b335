#pragma once

#include <cstdint>

namespace platform {

// Time-out value for waits that never time out.
constexpr uint32_t kInfinite = 0xFFFFFFFFu;

// Results of the wait operations.
constexpr uint32_t kWaitObject0 = 0x000u;   // signalled (first object for multi-waits)
constexpr uint32_t kWaitAbandoned = 0x080u; // a mutex whose owner ended without releasing it
constexpr uint32_t kWaitTimeout = 0x102u;
constexpr uint32_t kWaitFailed = 0xFFFFFFFFu;

} // namespace platform
