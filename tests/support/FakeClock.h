#pragma once

#include "engine/platform/Time.h"

#include <atomic>
#include <vector>

// A manual clock for the whole process while it lives: Sleep advances it and
// records the request.
class FakeClock : public platform::IClock {
public:
    explicit FakeClock(uint32_t start = 1000)
        : m_Now(start)
    {
        m_Previous = platform::SetClock(this);
    }
    ~FakeClock() override { platform::SetClock(m_Previous); }

    uint32_t Now() override { return m_Now.load(); }
    void Sleep(uint32_t ms) override
    {
        m_Sleeps.push_back(ms);
        m_Now += ms;
    }

    void Set(uint32_t now) { m_Now = now; }
    void Advance(uint32_t ms) { m_Now += ms; }
    std::vector<uint32_t>& Sleeps() { return m_Sleeps; }

private:
    std::atomic<uint32_t> m_Now;
    std::vector<uint32_t> m_Sleeps;
    platform::IClock* m_Previous;
};
