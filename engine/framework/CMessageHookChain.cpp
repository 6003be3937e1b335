/*
 * Keeps the listener list under a lock and passes each message along a copy of it until one
 * listener answers non-zero. If none does, the message goes to the previous or default window
 * procedure, provided the caller allows it.
 */
#include "engine/framework/CMessageHookChain.h"

#include "engine/framework/IMessageListener.h"

#include <algorithm>

void CMessageHookChain::Add(IMessageListener* listener)
{
    CCriticalLock lock(m_Lock);
    m_Listeners.push_back(listener);
}

void CMessageHookChain::Remove(IMessageListener* listener)
{
    CCriticalLock lock(m_Lock);
    // The remaining listeners keep their order, and with it their turn in Dispatch; an unknown
    // listener changes nothing.
    m_Listeners.erase(std::remove(m_Listeners.begin(), m_Listeners.end(), listener), m_Listeners.end());
}

void CMessageHookChain::Clear()
{
    CCriticalLock lock(m_Lock);
    m_Listeners.clear();
}

size_t CMessageHookChain::GetCount()
{
    CCriticalLock lock(m_Lock);
    return m_Listeners.size();
}

bool CMessageHookChain::_Contains(IMessageListener* listener)
{
    CCriticalLock lock(m_Lock);
    return std::find(m_Listeners.begin(), m_Listeners.end(), listener) != m_Listeners.end();
}

LRESULT CMessageHookChain::Dispatch(
    HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, WNDPROC prevProc, bool callDefault)
{
    std::vector<IMessageListener*> listeners;
    {
        CCriticalLock lock(m_Lock);
        // Iterating a copy lets a listener call Add or Remove without invalidating the loop; one
        // added now is first asked at the next message.
        listeners = m_Listeners;
    }
    // A listener that removes itself or another one (or is destroyed) while
    // the message runs is not called any more.
    for (IMessageListener* listener : listeners) {
        // The lookup compares addresses only, so a pointer to a destroyed listener is not
        // dereferenced once it has been removed.
        if (!_Contains(listener))
            continue;
        if (LRESULT r = listener->OnMessage(hwnd, message, wParam, lParam))
            return r;
    }
    if (!callDefault)
        return 0;
    if (prevProc)
        return platform::CallWindowProc(prevProc, hwnd, message, wParam, lParam);
    return platform::DefWindowProc(hwnd, message, wParam, lParam);
}
