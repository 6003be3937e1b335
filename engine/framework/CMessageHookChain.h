#pragma once

#include "engine/platform/Window.h"
#include "engine/system/CCriticalSection.h"

#include <vector>

class IMessageListener;

// An ordered list of listeners (not owned). Dispatch asks them in order of
// addition while holding the lock; a listener must not wait for a thread
// that adds or removes listeners of the same chain.
class CMessageHookChain {
public:
    CMessageHookChain() = default;
    CMessageHookChain(const CMessageHookChain&) = delete;
    CMessageHookChain& operator=(const CMessageHookChain&) = delete;
    virtual ~CMessageHookChain() = default;

    // The same listener may be added twice.
    virtual void Add(IMessageListener* listener);
    // Removes every entry equal to listener.
    virtual void Remove(IMessageListener* listener);
    virtual void Clear();
    // The first non-zero listener result. When all answer 0: 0 without
    // callDefault, else the previous procedure's result when there is one,
    // else the default procedure's.
    virtual LRESULT Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, WNDPROC prevProc, bool callDefault);

    size_t GetCount();

private:
    std::vector<IMessageListener*> m_Listeners;
    CCriticalSection m_Lock;
};
