/*
 * Shows two pages in turn, then changes to scene 22. Init adds the first page at alpha 0, and Move
 * advances m_State by at most one step a call. States 0, 4 and 7 wait for a fade to end, 2 and 5
 * for decide or cancel.
 */
#include "game/scenes/CNoticeScene.h"

#include "game/app/CGameSceneControl.h"

CNoticeScene::~CNoticeScene()
{
    // The list was given the addresses of the page members.
    m_Sprites.Clear();
}

int CNoticeScene::Init()
{
    m_FirstPage.Load("obj\\taiken\\l_000_000.bmp", 0, false);
    m_FirstPage.SetPosition(0, 0);
    m_FirstPage.SetAlpha(0);
    m_Sprites.PushTop(&m_FirstPage);
    BlackScreen();
    return 0;
}

int CNoticeScene::Move()
{
    switch (m_State) {
    case 0:
    case 4:
    case 7:
        if (!IsFading())
            ++m_State;
        break;
    case 1:
        Fade(60);
        m_FirstPage.SetAlpha(256);
        m_State = 2;
        break;
    case 2:
    case 5:
        if (IsDecideOrCancel())
            ++m_State;
        break;
    case 3:
        Fade(30);
        m_SecondPage.Load("obj\\taiken\\l_000_001.bmp", 0, false);
        m_SecondPage.SetPosition(0, 0);
        m_SecondPage.SetAlpha(256);
        m_Sprites.Clear();
        m_Sprites.PushTop(&m_SecondPage);
        m_State = 4;
        break;
    case 6:
        Fade(60);
        m_Sprites.Clear();
        BlackScreen();
        m_State = 7;
        break;
    case 8:
        m_Owner->GetSceneControl()->Change(22);
        // State 9 matches no case, so Change is called once.
        m_State = 9;
        break;
    default:
        break;
    }
    m_Sprites.Update();
    return 0;
}
