/*
 * Gives the application a frame window that hands screen-mode changes back to it through a plain
 * pointer.
 */
#include "engine/framework/CFrameAppBase.h"

#include <new>

CFrameAppBase::~CFrameAppBase()
{
    GetAppThread().RequestStop();
    GetAppThread().Join();
}

void CFrameAppBase::CreateWindowObject()
{
    DestroyWindowObject();
    // A failed allocation leaves m_Window null, which ThreadProc handles like a failed creation.
    m_Window.reset(new (std::nothrow) CAppFrameWindow(this));
}

void CFrameAppBase::OnScreenModeChanged(int32_t)
{
}

void CAppFrameWindow::OnScreenModeChanged(int32_t depth)
{
    if (m_App)
        m_App->OnScreenModeChanged(depth);
}
