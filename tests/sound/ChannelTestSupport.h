#pragma once

// An application for sound channels made on the test's own thread: its
// window handle is a test window (so that a CDirectSoundHolder opens a
// device for it) and its timer is a TestTimer, manual or running.

#include "engine/framework/CAppBase.h"
#include "engine/framework/CAppManager.h"
#include "engine/framework/CTimerThread.h"
#include "engine/framework/ITimerService.h"
#include "engine/platform/Thread.h"
#include "engine/platform/Time.h"
#include "engine/system/FunctionCallback.h"
#include "tests/sound/SoundTestSupport.h"

#include <cstdint>
#include <memory>
#include <vector>

// A timer that records every Add and every call of an entry's callback. A
// manual one never starts its thread: the test runs the passes itself, under
// a FakeClock. The records are kept under the timer's own lock.
class TestTimer : public CTimerThread {
public:
    struct Arming {
        uint32_t firstDelay;
        uint32_t interval;
        int32_t count;
    };

    explicit TestTimer(bool manual) : CTimerThread(DeferStart{})
    {
        if (!manual) {
            Start();
            SetPriority(platform::kThreadPriorityHighest);
        }
    }
    ~TestTimer() override { Join(); }

    int Add(IFunctionCallback* callback, uint32_t firstDelay, uint32_t interval, int32_t count) override
    {
        CTimerServiceLock hold(this);
        m_Armings.push_back({firstDelay, interval, count});
        return CTimerThread::Add(callback ? new Counted(this, callback) : nullptr, firstDelay, interval, count);
    }

    std::vector<Arming> Armings()
    {
        CTimerServiceLock hold(this);
        return m_Armings;
    }
    // The clock at every callback call.
    std::vector<uint32_t> Calls()
    {
        CTimerServiceLock hold(this);
        return m_Calls;
    }
    void ClearRecords()
    {
        CTimerServiceLock hold(this);
        m_Armings.clear();
        m_Calls.clear();
    }

    using CTimerThread::_GetEntryCount;
    using CTimerThread::_Pass;

private:
    class Counted : public IFunctionCallback {
    public:
        Counted(TestTimer* owner, IFunctionCallback* inner) : m_Owner(owner), m_Inner(inner) {}
        void Invoke() override
        {
            m_Owner->m_Calls.push_back(platform::TimeGetTime());
            m_Inner->Invoke();
        }

    private:
        TestTimer* m_Owner;
        std::unique_ptr<IFunctionCallback> m_Inner;
    };

    std::vector<Arming> m_Armings;
    std::vector<uint32_t> m_Calls;
};

// Registered as the calling thread's application while it lives; never run.
class ChannelApp : public CAppBase {
public:
    explicit ChannelApp(bool manualTimer) : m_Timer(manualTimer) { CAppManager::SetApp(this); }
    ~ChannelApp() override { CAppManager::RemoveApp(this); }

    HWND GetHWnd() override { return TestWindow(9); }
    CTimerThread* GetTimerThread() override { return &m_Timer; }
    TestTimer& Timer() { return m_Timer; }

private:
    TestTimer m_Timer;
};
