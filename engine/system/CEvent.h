#pragma once

#include "engine/system/CCriticalSection.h"

#include <cstdint>

namespace platform {
struct Event;
}

using EventHandle = platform::Event*;

class IEvent {
public:
    virtual void Set() = 0;
    virtual void Reset() = 0;
    // A wait result: 0 signalled, 0x102 timed out, 0xFFFFFFFF failed.
    virtual uint32_t Wait(uint32_t ms) = 0;
    // The value last given by Set or Reset, not the kernel state.
    virtual bool IsSet() = 0;
    virtual ~IEvent() = default;
    virtual EventHandle GetHandle() = 0;
};

// An unnamed event, automatic-reset from construction.
class CEvent : public IEvent {
public:
    CEvent();
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;
    ~CEvent() override;

    void Set() override;
    void Reset() override;
    uint32_t Wait(uint32_t ms) override;
    bool IsSet() override;
    EventHandle GetHandle() override;

    // Replaces the handle with a new non-signalled automatic-reset event;
    // null on failure. The signalled flag is left as it was.
    virtual EventHandle Create();
    virtual void Close();

protected:
    EventHandle m_Handle = nullptr;
    bool m_Signalled = false;
    CCriticalSection m_Lock;
};

// Its Create makes a manual-reset event. Until Create is called, the handle
// is the automatic-reset event made at construction.
class CManualResetEvent : public CEvent {
public:
    ~CManualResetEvent() override = default;
    EventHandle Create() override;
};

// Waits on count contiguous events; the result of a multiple-object wait.
uint32_t WaitForEvents(uint32_t count, CEvent* events, bool waitAll, uint32_t ms);
