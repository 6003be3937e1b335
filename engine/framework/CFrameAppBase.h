#pragma once

#include "engine/framework/CAppBase.h"
#include "engine/framework/CFrameWindow.h"

#include <cstdint>

// An application whose window is a frame window that reports screen-mode
// changes back to it.
class CFrameAppBase : public CAppBase {
public:
    CFrameAppBase() = default;
    ~CFrameAppBase() override;

    void CreateWindowObject() override;
    // Called on the application thread with the new full-screen depth (0:
    // windowed); nothing here.
    virtual void OnScreenModeChanged(int32_t depth);
};

// A second base of the application's frame window that declares only a
// virtual destructor.
class IAppFrameWindow {
public:
    virtual ~IAppFrameWindow() = default;
};

// The frame window of a CFrameAppBase: forwards screen-mode changes.
class CAppFrameWindow : public CFrameWindow, public IAppFrameWindow {
public:
    explicit CAppFrameWindow(CFrameAppBase* app) : m_App(app) {}
    void OnScreenModeChanged(int32_t depth) override;

private:
    CFrameAppBase* m_App;
};
