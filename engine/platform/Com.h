#pragma once

#include <cstdint>

// COM does not exist here. CoInitialize keeps a count per thread and
// answers S_OK the first time, S_FALSE when the thread is initialised;
// CoUninitialize takes one count away.
namespace platform {

constexpr int32_t kS_OK = 0;
constexpr int32_t kS_FALSE = 1;
constexpr int32_t kE_FAIL = static_cast<int32_t>(0x80004005u);

int32_t CoInitialize();
void CoUninitialize();

// For tests: the calling thread's count, the number of calls made on it, and
// a failure that the next CoInitialize on any thread returns once.
int32_t GetComCount();
uint32_t GetCoInitializeCalls();
uint32_t GetCoUninitializeCalls();
void FailNextCoInitialize(int32_t result);

// Common controls need nothing; counted for tests.
void InitCommonControls();
uint32_t GetInitCommonControlsCalls();

} // namespace platform
