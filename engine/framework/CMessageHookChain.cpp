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

LRESULT CMessageHookChain::Dispatch(
    HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, WNDPROC prevProc, bool callDefault)
{
    {
        CCriticalLock lock(m_Lock);
        // Walks a copy: a listener that removes itself (or is destroyed)
        // while the message runs must not break the walk or be called.
        const std::vector<IMessageListener*> listeners = m_Listeners;
        for (size_t i = 0; i < listeners.size(); ++i) {
            IMessageListener* listener = listeners[i];
            if (std::find(m_Listeners.begin(), m_Listeners.end(), listener) == m_Listeners.end())
                continue;
            if (LRESULT r = listener->OnMessage(hwnd, message, wParam, lParam))
                return r;
        }
    }
    if (!callDefault)
        return 0;
    if (prevProc)
        return platform::CallWindowProc(prevProc, hwnd, message, wParam, lParam);
    return platform::DefWindowProc(hwnd, message, wParam, lParam);
}
