/*
 * Runs one still through a chain of states, at most one state per Move. Input is read only in
 * state 1, so a press during the fade-in has no effect. State 5 does nothing, which keeps Return
 * to a single call.
 */
#include "game/scenes/CStartupImage2Scene.h"

#include "game/app/CGameSceneControl.h"

CStartupImage2Scene::~CStartupImage2Scene()
{
    // The list points at m_Picture, which is destroyed before the base class's list.
    m_Sprites.Clear();
}

int CStartupImage2Scene::Init()
{
    BlackScreen();
    Fade(30);
    m_Picture.Load("obj\\taiken\\a_001_000.bmp", 0, false);
    m_Picture.SetPosition(0, 0);
    m_Picture.SetAlpha(256);
    m_Sprites.PushTop(&m_Picture);
    return 0;
}

int CStartupImage2Scene::Move()
{
    switch (m_State) {
    case 0:
        if (!IsFading())
            m_State = 1;
        break;
    case 1:
        if (IsDecideOrCancel())
            m_State = 2;
        break;
    case 2:
        Fade(60);
        m_Sprites.Clear();
        BlackScreen();
        m_State = 3;
        break;
    case 3:
        if (!IsFading())
            m_State = 4;
        break;
    case 4:
        m_Owner->GetSceneControl()->Return();
        m_State = 5;
        break;
    default:
        break;
    }
    m_Sprites.Update();
    return 0;
}
