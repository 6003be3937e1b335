#pragma once

#include "engine/platform/Handles.h"
#include "engine/system/CCriticalSection.h"

#include <cstdint>
#include <list>

class CAppBase;
class CAppMain;
class CScreenBuffer;
class CDirectSoundHolder;
class IMessageListener;

// Which application, main object, screen and sound device belong to a thread
// (or to an application window). None of the registered objects is owned.
// Lookups with hwnd null mean the calling thread's record; a non-null hwnd
// finds the first record whose application's window is hwnd.
class CAppManager {
public:
    struct AppRecord {
        uint32_t threadId;
        CAppBase* app;
        CAppMain* main;
        CScreenBuffer* screen;
        CDirectSoundHolder* soundHolder;
    };

    CAppManager() = default;
    CAppManager(const CAppManager&) = delete;
    CAppManager& operator=(const CAppManager&) = delete;
    // Frees the records, not the objects they point to.
    virtual ~CAppManager();

    static CAppManager& Get();

    // The calling thread's application window; null without a record or
    // without an application in it.
    static HWND GetHWnd();
    static HWND GetHWndOfThread(uint32_t threadId);
    static CAppBase* GetApp(HWND hwnd = nullptr);
    static CAppMain* GetMain(HWND hwnd = nullptr);
    static CScreenBuffer* GetScreen(HWND hwnd = nullptr);
    static CDirectSoundHolder* GetDirectSoundHolder(HWND hwnd = nullptr);

    // Overwrite the member of the record found for hwnd, or append a record
    // for the calling thread with only that member set.
    static void SetApp(CAppBase* app, HWND hwnd = nullptr);
    static void SetMain(CAppMain* main, HWND hwnd = nullptr);
    static void SetScreen(CScreenBuffer* screen, HWND hwnd = nullptr);
    static void SetDirectSoundHolder(CDirectSoundHolder* holder, HWND hwnd = nullptr);

    // Clear the member in the first record (of any thread) holding the
    // pointer; a record left with no member is deleted.
    static void RemoveApp(CAppBase* app);
    static void RemoveMain(CAppMain* main);
    static void RemoveScreen(CScreenBuffer* screen);
    static void RemoveDirectSoundHolder(CDirectSoundHolder* holder);

    // Adds to / removes from the listener chain of the application window of
    // hwnd (null: the calling thread's); nothing without one.
    static void AddMessageListener(IMessageListener* listener, HWND hwnd = nullptr);
    static void RemoveMessageListener(IMessageListener* listener, HWND hwnd = nullptr);

    // Number of records (for tests).
    size_t GetRecordCount();

private:
    AppRecord* _Find(HWND hwnd);
    AppRecord* _FindOrAdd(HWND hwnd);
    template <class T>
    void _Remove(T* AppRecord::*member, T* value);

    // A list, so that a record found stays in place while others come and go.
    std::list<AppRecord> m_Records;
    // Lock order: the singleton-creation lock, a screen buffer's and the
    // surface registry's may be held when it is taken; under it only a
    // window's listener chain lock is taken (Add/RemoveMessageListener).
    // Listeners run without the chain lock, so they may take this one.
    CCriticalSection m_Lock;
};
