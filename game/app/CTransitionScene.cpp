/*
 * Waits on a black surface until no cross-fade is running, then starts its own and issues the one
 * request chosen from the id at construction.
 */
#include "game/app/CTransitionScene.h"

#include "engine/graphics/CSurface.h"
#include "game/app/CGameApp.h"
#include "game/app/CGameSceneControl.h"

CTransitionScene::CTransitionScene(int id)
    : m_Request(id == 19 ? Request::Call
              : id == 20 ? Request::CallKeep
                         : Request::Change),
      m_Target(id == 22 ? 1 : 21)
{
}

int CTransitionScene::Init()
{
    m_Owner->GetFader().GetDrawSurface()->FillAll(0);
    return 0;
}

int CTransitionScene::Move()
{
    CCrossFade& fader = m_Owner->GetFader();
    // Nothing is started or requested while a fade runs; a later Move tries again.
    if (fader.IsActive())
        return 0;
    fader.Start(1, 30);
    CGameSceneControl* scenes = m_Owner->GetSceneControl();
    switch (m_Request) {
    case Request::Change:
        scenes->Change(m_Target);
        break;
    case Request::Call:
        scenes->Call(m_Target);
        break;
    case Request::CallKeep:
        scenes->CallKeep(m_Target);
        break;
    }
    return 0;
}

void CTransitionScene::OnReturn(int)
{
    // Only a Call or CallKeep has a caller to go back to, so a Change hands no return on.
    if (m_Request != Request::Change)
        m_Owner->GetSceneControl()->Return();
}
