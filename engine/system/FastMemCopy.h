#pragma once

#include <cstddef>

// The engine's bulk copy of non-overlapping blocks; returns destination.
void* FastMemCopy(void* destination, const void* source, size_t length);
