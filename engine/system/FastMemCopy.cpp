/*
 * Wraps memcpy, returning early at length 0 so null pointers work.
 */
#include "engine/system/FastMemCopy.h"

#include <cstring>

void* FastMemCopy(void* destination, const void* source, size_t length)
{
    if (length == 0)
        return destination;
    return std::memcpy(destination, source, length);
}
