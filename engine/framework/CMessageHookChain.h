#pragma once

#include "engine/platform/Window.h"
#include "engine/system/CCriticalSection.h"

#include <vector>

class IMessageListener;

// An ordered list of listeners (not owned). Dispatch asks them in order of
// addition without holding the lock, so a listener may take any lock and
// wait for any thread. A listener is removed on the window's thread (each
// removes itself in its destructor there): one removed on another thread
// while a message is on its way may still receive it.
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
    // else the default procedure's. Walks the listeners as they were when it
    // began, skipping those removed since.
    virtual LRESULT Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, WNDPROC prevProc, bool callDefault);

    size_t GetCount();

private:
    bool _Contains(IMessageListener* listener);

    std::vector<IMessageListener*> m_Listeners;
    // Lock order: taken last. It is held only to read or change the list,
    // never while a listener runs, so nothing is taken under it; the
    // application registry's lock may be held when it is taken.
    CCriticalSection m_Lock;
};
