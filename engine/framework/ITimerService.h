#pragma once

#include <cstdint>

class IFunctionCallback;

// Timed callbacks run on a thread of their own.
class ITimerService {
public:
    // Calls callback (owned from now on) after firstDelay ms, then every
    // interval ms; count calls in all, or without end for 0. Returns the
    // entry's id, or 0 for a null callback.
    virtual int Add(IFunctionCallback* callback, uint32_t firstDelay, uint32_t interval, int32_t count) = 0;
    // The entry fires no more and is deleted at the next pass.
    virtual void Remove(int id) = 0;
    virtual void RemoveAll() = 0;
    // A paused entry neither fires nor removes itself; Resume moves its
    // schedule on by the paused time.
    virtual void Pause(int id) = 0;
    virtual void Resume(int id) = 0;
    virtual ~ITimerService() = default;
};
