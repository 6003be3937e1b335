/*
 * Abstract lock that callers enter and leave through virtual calls.
 */
#pragma once

class ILock {
public:
    virtual void Enter() = 0;
    virtual void Leave() = 0;
    virtual ~ILock() = default;
};
