#pragma once

#include "engine/system/ILock.h"

#include <mutex>

// A plain re-entrant lock with no count and no checks.
class CWin32CriticalSection : public ILock {
public:
    void Enter() override { m_Mutex.lock(); }
    void Leave() override { m_Mutex.unlock(); }

private:
    std::recursive_mutex m_Mutex;
};
