/*
 * Gives the main object access to the application running on its thread. The constructor registers
 * it and looks that application up; the other calls mostly forward to it and answer false, 0 or
 * nothing when there is none. Depth support is asked of the window once, at construction, and
 * SupportsDepth answers from the stored flags.
 */
#include "engine/framework/CAppMain.h"

#include "engine/framework/CAppBase.h"
#include "engine/framework/CAppManager.h"
#include "engine/framework/IWindow.h"
#include "engine/platform/Time.h"

CAppMain::CAppMain()
{
    CAppManager::SetMain(this);
    m_App = CAppManager::GetApp();
    m_hWnd = CAppManager::GetHWnd();
    // Without an application or window the three flags stay false, so SupportsDepth accepts only
    // 0.
    if (m_App && m_App->GetWindow()) {
        IWindow* window = m_App->GetWindow();
        m_Supports16 = window->TestDisplayMode(16);
        m_Supports24 = window->TestDisplayMode(24);
        m_Supports32 = window->TestDisplayMode(32);
    }
}

CAppMain::~CAppMain()
{
    CAppManager::RemoveMain(this);
}

bool CAppMain::Run()
{
    while (Update())
        platform::Sleep(20);
    return false;
}

bool CAppMain::Update()
{
    return m_App ? m_App->Update() : false;
}

void CAppMain::Quit()
{
    if (m_App)
        m_App->Quit();
}

bool CAppMain::Execute()
{
    // Looked up again because the application or its window may have changed since construction;
    // the depth flags are not measured again.
    m_App = CAppManager::GetApp();
    m_hWnd = CAppManager::GetHWnd();
    return Run();
}

void CAppMain::Close()
{
    if (m_App)
        m_App->Close();
}

void CAppMain::ForceClose()
{
    if (m_App)
        m_App->ForceClose();
}

bool CAppMain::SetFullScreen(int32_t depth)
{
    if (!m_App || !m_App->GetWindow())
        return false;
    return m_App->GetWindow()->SetFullScreen(depth);
}

bool CAppMain::SupportsDepth(int32_t depth)
{
    switch (depth) {
    case 0:
        return true;
    case 16:
        return m_Supports16;
    case 24:
        return m_Supports24;
    case 32:
        return m_Supports32;
    default:
        return false;
    }
}

bool CAppMain::IsFullScreen()
{
    IWindow* window = m_App ? m_App->GetWindow() : nullptr;
    return window ? window->IsFullScreen() : false;
}

int32_t CAppMain::GetFullScreenDepth()
{
    IWindow* window = m_App ? m_App->GetWindow() : nullptr;
    return window ? window->GetFullScreenDepth() : 0;
}
