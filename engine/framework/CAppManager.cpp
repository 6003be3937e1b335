/*
 * Maps threads and windows to their registered objects through one list of records. The static
 * calls lock the list, find a record by thread or window, and read or write one member; setters
 * add a missing record and _Remove erases one that has become empty. The lock protects the
 * records, not the objects, so a pointer handed out is usable only as long as its owner keeps the
 * object alive.
 */
#include "engine/framework/CAppManager.h"

#include "engine/framework/CAppBase.h"
#include "engine/framework/IWindow.h"
#include "engine/platform/Thread.h"
#include "engine/system/Singleton.h"

CAppManager::~CAppManager() = default;

CAppManager& CAppManager::Get()
{
    return CSingleton<CAppManager>::Get();
}

CAppManager::AppRecord* CAppManager::_Find(HWND hwnd)
{
    // The returned pointer outlasts this lock, so callers hold m_Lock themselves until they are
    // done with the record. That works because the same thread may take the lock again.
    CCriticalLock lock(m_Lock);
    if (!hwnd) {
        uint32_t id = platform::CurrentThreadId();
        for (AppRecord& record : m_Records) {
            if (record.threadId == id)
                return &record;
        }
        return nullptr;
    }
    for (AppRecord& record : m_Records) {
        // A record without an application cannot match a window; it is found only from its own
        // thread, with a null hwnd.
        if (record.app && record.app->GetHWnd() == hwnd)
            return &record;
    }
    return nullptr;
}

CAppManager::AppRecord* CAppManager::_FindOrAdd(HWND hwnd)
{
    CCriticalLock lock(m_Lock);
    if (AppRecord* record = _Find(hwnd))
        return record;
    // The hwnd is not stored. If thread 7 calls SetScreen with a window that matches no record,
    // the new record is {7, null, null, screen, null}.
    return &m_Records.emplace_back(AppRecord{platform::CurrentThreadId(), nullptr, nullptr, nullptr, nullptr});
}

// The member pointer selects the field to search and clear, so one body serves the four Remove
// calls.
template <class T>
void CAppManager::_Remove(T* AppRecord::*member, T* value)
{
    CCriticalLock lock(m_Lock);
    for (auto it = m_Records.begin(); it != m_Records.end(); ++it) {
        AppRecord& record = *it;
        if (record.*member == value) {
            record.*member = nullptr;
            // A record {7, app, main, null, null} survives RemoveApp because main is still set;
            // RemoveMain then erases it.
            if (!record.app && !record.main && !record.screen && !record.soundHolder)
                m_Records.erase(it);
            // Must leave here: after an erase the iterator is invalid and the loop could not
            // advance it.
            return;
        }
    }
}

size_t CAppManager::GetRecordCount()
{
    CCriticalLock lock(m_Lock);
    return m_Records.size();
}

HWND CAppManager::GetHWnd()
{
    CAppManager& self = Get();
    CCriticalLock lock(self.m_Lock);
    AppRecord* record = self._Find(nullptr);
    // Also null while the application has no window object.
    return record && record->app ? record->app->GetHWnd() : nullptr;
}

HWND CAppManager::GetHWndOfThread(uint32_t threadId)
{
    CAppManager& self = Get();
    CCriticalLock lock(self.m_Lock);
    for (AppRecord& record : self.m_Records) {
        if (record.threadId == threadId)
            return record.app ? record.app->GetHWnd() : nullptr;
    }
    return nullptr;
}

CAppBase* CAppManager::GetApp(HWND hwnd)
{
    CAppManager& self = Get();
    CCriticalLock lock(self.m_Lock);
    AppRecord* record = self._Find(hwnd);
    return record ? record->app : nullptr;
}

CAppMain* CAppManager::GetMain(HWND hwnd)
{
    CAppManager& self = Get();
    CCriticalLock lock(self.m_Lock);
    AppRecord* record = self._Find(hwnd);
    return record ? record->main : nullptr;
}

CScreenBuffer* CAppManager::GetScreen(HWND hwnd)
{
    CAppManager& self = Get();
    CCriticalLock lock(self.m_Lock);
    AppRecord* record = self._Find(hwnd);
    return record ? record->screen : nullptr;
}

CDirectSoundHolder* CAppManager::GetDirectSoundHolder(HWND hwnd)
{
    CAppManager& self = Get();
    CCriticalLock lock(self.m_Lock);
    AppRecord* record = self._Find(hwnd);
    return record ? record->soundHolder : nullptr;
}

void CAppManager::SetApp(CAppBase* app, HWND hwnd)
{
    CAppManager& self = Get();
    CCriticalLock lock(self.m_Lock);
    self._FindOrAdd(hwnd)->app = app;
}

void CAppManager::SetMain(CAppMain* main, HWND hwnd)
{
    CAppManager& self = Get();
    CCriticalLock lock(self.m_Lock);
    self._FindOrAdd(hwnd)->main = main;
}

void CAppManager::SetScreen(CScreenBuffer* screen, HWND hwnd)
{
    CAppManager& self = Get();
    CCriticalLock lock(self.m_Lock);
    self._FindOrAdd(hwnd)->screen = screen;
}

void CAppManager::SetDirectSoundHolder(CDirectSoundHolder* holder, HWND hwnd)
{
    CAppManager& self = Get();
    CCriticalLock lock(self.m_Lock);
    self._FindOrAdd(hwnd)->soundHolder = holder;
}

void CAppManager::RemoveApp(CAppBase* app)
{
    // No lock is needed here, since _Remove takes it.
    Get()._Remove(&AppRecord::app, app);
}

void CAppManager::RemoveMain(CAppMain* main)
{
    Get()._Remove(&AppRecord::main, main);
}

void CAppManager::RemoveScreen(CScreenBuffer* screen)
{
    Get()._Remove(&AppRecord::screen, screen);
}

void CAppManager::RemoveDirectSoundHolder(CDirectSoundHolder* holder)
{
    Get()._Remove(&AppRecord::soundHolder, holder);
}

void CAppManager::AddMessageListener(IMessageListener* listener, HWND hwnd)
{
    CAppManager& self = Get();
    CCriticalLock lock(self.m_Lock);
    // The lock stays held through the call into the window, so a RemoveApp on another thread waits
    // until the listener has been added.
    CAppBase* app = GetApp(hwnd);
    if (app && app->GetWindow())
        app->GetWindow()->AddMessageListener(listener);
}

void CAppManager::RemoveMessageListener(IMessageListener* listener, HWND hwnd)
{
    CAppManager& self = Get();
    CCriticalLock lock(self.m_Lock);
    // Has to run before RemoveApp, as ThreadProc does it: the window is reached through the
    // application's record, and without that nothing is removed.
    CAppBase* app = GetApp(hwnd);
    if (app && app->GetWindow())
        app->GetWindow()->RemoveMessageListener(listener);
}
