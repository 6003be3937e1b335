#pragma once

// Per-thread COM initialisation with a count: the first successful call on a
// thread initialises, the matching last release uninitialises. A failed
// initialisation leaves no count, so the next call tries again.
bool InitializeComForThread();
// Nothing on a thread without a count.
void UninitializeComForThread();
