/*
 * Counts the entries made on an inner lock, so that surplus Leave calls are dropped and open
 * entries can be undone together. The scoped holder keeps a count of its own and therefore gives
 * back only the entries made through it, not others on the same lock.
 */
#include "engine/system/CCriticalSection.h"

CCriticalSection::~CCriticalSection()
{
    for (int32_t n = m_Count; n > 0; --n)
        Leave();
}

void CCriticalSection::Enter()
{
    m_Inner.Enter();
    ++m_Count;
}

void CCriticalSection::Leave()
{
    if (--m_Count < 0) {
        // Left without being entered: ignored.
        m_Count = 0;
        return;
    }
    m_Inner.Leave();
}

void CCriticalSection::LeaveAll()
{
    // Loops on a copy, because Leave lowers m_Count itself.
    for (int32_t n = m_Count; n > 0; --n)
        Leave();
}

int32_t CCriticalSection::GetCount()
{
    return m_Count;
}

CCriticalLock::CCriticalLock(ILock* lock) : m_Lock(lock)
{
    if (m_Lock)
        m_Lock->Enter();
    m_Count = 1;
}

CCriticalLock::~CCriticalLock()
{
    for (int32_t n = m_Count; n > 0; --n)
        Leave();
}

void CCriticalLock::Enter()
{
    if (m_Lock)
        m_Lock->Enter();
    ++m_Count;
}

void CCriticalLock::Leave()
{
    if (--m_Count < 0) {
        m_Count = 0;
        return;
    }
    if (m_Lock)
        m_Lock->Leave();
}

void CCriticalLock::LeaveAll()
{
    for (int32_t n = m_Count; n > 0; --n)
        Leave();
}
