/*
 * Interface for running, updating and closing the application and for reaching its window and
 * timer thread, usable without the definition of CAppBase.
 */
#pragma once

#include "engine/platform/Handles.h"

class IWindow;
class CTimerThread;

// The application object. See CAppBase for the contracts.
class IAppBase {
public:
    virtual bool Run() = 0;
    virtual bool Close() = 0;
    virtual bool ForceClose() = 0;
    virtual IWindow* GetWindow() = 0;
    virtual HWND GetHWnd() = 0;
    virtual CTimerThread* GetTimerThread() = 0;
    virtual void Main() = 0;
    virtual bool Update() = 0;
    virtual void Quit() = 0;
    virtual ~IAppBase() = default;
};
