/*
 * Reports each request to the harness before the base class acts on it, so the harness hears of
 * the request first.
 */
#include "game/app/CGameSceneControl.h"

#include "game/app/CGameHarness.h"

void CGameSceneControl::Change(int id)
{
    if (m_Harness)
        m_Harness->OnRequest("Change", id);
    CSceneControl::Change(id);
}

void CGameSceneControl::Call(int id)
{
    if (m_Harness)
        m_Harness->OnRequest("Call", id);
    CSceneControl::Call(id);
}

void CGameSceneControl::CallKeep(int id)
{
    if (m_Harness)
        m_Harness->OnRequest("CallKeep", id);
    CSceneControl::CallKeep(id);
}

void CGameSceneControl::Return()
{
    // Return takes no id, so the current one is read here, before the base can change it.
    if (m_Harness)
        m_Harness->OnRequest("Return", GetCurrentId());
    CSceneControl::Return();
}

void CGameSceneControl::OnSceneCurrent(int id)
{
    if (m_Harness)
        m_Harness->OnSceneCurrent(id);
}
