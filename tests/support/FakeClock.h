#pragma once

#include "engine/platform/Time.h"

#include <atomic>
#include <vector>

// A manual clock for the whole process while it lives: Sleep advances it and
// records the request.
class FakeClock : public platform::IClock {
public:
    explicit FakeClock(uint32_t start = 1000) : m_Now(start) { m_Previous = platform::SetClock(this); }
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

// A fixed local date and time for the whole process while it lives; with
// Fail set it answers that no local time can be had.
class FakeLocalClock : public platform::ILocalClock {
public:
    explicit FakeLocalClock(const platform::LocalDateTime& now) : m_Now(now)
    {
        m_Previous = platform::SetLocalClock(this);
    }
    ~FakeLocalClock() override { platform::SetLocalClock(m_Previous); }

    bool Now(platform::LocalDateTime& out) override
    {
        if (m_Fail)
            return false;
        out = m_Now;
        return true;
    }

    void Set(const platform::LocalDateTime& now) { m_Now = now; }
    void SetFail(bool fail) { m_Fail = fail; }

private:
    platform::LocalDateTime m_Now;
    bool m_Fail = false;
    platform::ILocalClock* m_Previous;
};
