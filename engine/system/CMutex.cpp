/*
 * Wraps a named mutex of the platform layer. CMutexLock builds on it: a newly created mutex is
 * owned at once, while for an existing one it waits without a time limit.
 */
#include "engine/system/CMutex.h"

#include "engine/platform/NamedMutex.h"
#include "engine/platform/Wait.h"

CMutex::~CMutex()
{
    CMutex::Close();
}

int CMutex::Create(const std::string& name)
{
    // A handle still held would be lost when m_Handle is overwritten.
    Close();
    platform::NamedMutexCreate result;
    m_Handle = platform::CreateNamedMutex(name, true, &result);
    if (!m_Handle)
        return 0;
    return result == platform::NamedMutexCreate::AlreadyExisted ? 2 : 1;
}

uint32_t CMutex::Wait(uint32_t ms)
{
    if (!m_Handle)
        return platform::kWaitFailed;
    return platform::WaitNamedMutex(m_Handle, ms);
}

void CMutex::Close()
{
    if (m_Handle) {
        platform::ReleaseNamedMutex(m_Handle);
        platform::CloseNamedMutex(m_Handle);
    }
    m_Handle = nullptr;
}

bool CMutexLock::Lock(const std::string& name)
{
    switch (m_Mutex.Create(name)) {
    case 1:
        return true;
    case 2: {
        const uint32_t r = m_Mutex.Wait(platform::kInfinite);
        // An abandoned mutex counts as locked, since the wait has passed ownership to this caller.
        if (r == platform::kWaitObject0 || r == platform::kWaitAbandoned)
            return true;
        m_Mutex.Close();
        return false;
    }
    default:
        return false;
    }
}

void CMutexLock::Unlock()
{
    m_Mutex.Close();
}
