#pragma once

#include <cstdint>

namespace platform {

// A kernel-style event. An auto-reset event lets exactly one wait through per
// Set and stays set until a wait takes it; a manual-reset event stays set
// until Reset.
struct Event;

// Null only when memory runs out.
Event* CreateEvent(bool manualReset, bool initiallySet);
void CloseEvent(Event* event);

bool SetEvent(Event* event);
bool ResetEvent(Event* event);

// kWaitObject0 when signalled, kWaitTimeout after ms (kInfinite: never),
// kWaitFailed for a null event.
uint32_t WaitEvent(Event* event, uint32_t ms);

// Waits for any (result kWaitObject0 + index of the first set one) or for all
// of count events (result kWaitObject0). kWaitFailed for a null event or a
// count of 0.
uint32_t WaitEvents(uint32_t count, Event* const* events, bool waitAll, uint32_t ms);

} // namespace platform
