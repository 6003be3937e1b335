/*
 * Shows one still for a counted time, with Move advancing m_State from 0 to 5. State 5 is idle, so
 * Return is called once.
 */
#include "game/scenes/CStartupImage3Scene.h"

#include "game/app/CGameSceneControl.h"

namespace {

constexpr int32_t kHoldFrames = 190;

} // namespace

CStartupImage3Scene::~CStartupImage3Scene()
{
    m_Sprites.Clear();
}

int CStartupImage3Scene::Init()
{
    BlackScreen();
    Fade(40);
    m_Picture.Load("obj\\b_000_000.bmp", 0, false);
    m_Picture.SetPosition(0, 0);
    m_Picture.SetAlpha(256);
    m_Sprites.PushTop(&m_Picture);
    return 0;
}

int CStartupImage3Scene::Move()
{
    // Tested ahead of the switch, so a press during the hold starts the fade-out in this same
    // Move.
    if (m_State == 2 && IsDecideOrCancel())
        m_State = 3;
    switch (m_State) {
    case 0:
        if (!IsFading())
            m_State = 1;
        break;
    case 1:
        m_Frames = kHoldFrames;
        m_State = 2;
        break;
    case 2:
        // The count starts at 190, so the 190th Move in this state brings it to 0.
        if (--m_Frames <= 0)
            m_State = 3;
        break;
    case 3:
        Fade(40);
        m_Picture.SetAlpha(0);
        BlackScreen();
        m_State = 4;
        break;
    case 4:
        if (!IsFading()) {
            m_Owner->GetSceneControl()->Return();
            m_State = 5;
        }
        break;
    default:
        break;
    }
    m_Sprites.Update();
    return 0;
}
