/*
 * Interface for running, updating and closing the program's main object and for switching to full
 * screen by depth; CAppBase is just forward-declared, so a caller that uses GetApp's result needs
 * its header.
 */
#pragma once

#include "engine/platform/Handles.h"

#include <cstdint>

class CAppBase;

// The object that runs inside the application thread. See CAppMain.
class IAppMain {
public:
    virtual bool Run() = 0;
    virtual bool Update() = 0;
    virtual void Quit() = 0;
    virtual bool Execute() = 0;
    virtual CAppBase* GetApp() = 0;
    virtual HWND GetHWnd() = 0;
    virtual void Close() = 0;
    virtual void ForceClose() = 0;
    virtual bool SetFullScreen(int32_t depth) = 0;
    virtual bool SupportsDepth(int32_t depth) = 0;
    virtual bool IsFullScreen() = 0;
    virtual int32_t GetFullScreenDepth() = 0;
    virtual ~IAppMain() = default;
};
