/*
 * Fades a picture by stepping its own alpha over a black rectangle, without using the fader. Init
 * stacks the two sprites, and Move walks m_State from 0 to 7, with both fades sharing _StepFade.
 * One frame counter serves the hold and then the black pause.
 */
#include "game/scenes/CStartupImage4Scene.h"

#include "game/app/CGameSceneControl.h"

namespace {

constexpr int32_t kHoldFrames = 290;
constexpr int32_t kBlackFrames = 20;

} // namespace

CStartupImage4Scene::~CStartupImage4Scene()
{
    m_Sprites.Clear();
}

int CStartupImage4Scene::Init()
{
    int32_t width = 0, height = 0;
    m_Owner->GetClientSize(width, height);
    m_Black.SetRect(0, 0, width, height);
    m_Black.SetColor(0);
    // Pushed before the picture so that it lies underneath and shows through as the alpha drops.
    m_Sprites.PushTop(&m_Black);
    m_Picture.Load("obj\\a_000_000.bmp", 0, false);
    m_Picture.SetPosition(0, 0);
    m_Picture.SetAlpha(0);
    m_Sprites.PushTop(&m_Picture);
    return 0;
}

bool CStartupImage4Scene::_StepFade()
{
    m_Fade.Next();
    m_Guard.Next();
    m_Picture.SetAlpha(m_Fade.Get());
    // Either counter ends the fade. Fading in, m_Fade is set to 40 steps and the guard to 180.
    return m_Fade.IsAtEnd() || m_Guard.IsAtEnd();
}

int CStartupImage4Scene::Move()
{
    m_Sprites.Update();
    if (m_State == 2 && IsDecideOrCancel())
        m_State = 3;
    switch (m_State) {
    case 0:
        m_Fade.Set(0, 256, 40);
        m_Guard.Set(90, 0, 180);
        m_State = 1;
        break;
    case 1:
        if (_StepFade()) {
            // Set outright, because a fade ended by the guard may stop short of full alpha.
            m_Picture.SetAlpha(256);
            m_Frames = kHoldFrames;
            m_State = 2;
        }
        break;
    case 2:
        if (--m_Frames <= 0)
            m_State = 3;
        break;
    case 3:
        m_Fade.Set(256, 0, 30);
        m_Guard.Set(0, 0, 180);
        m_State = 4;
        break;
    case 4:
        if (_StepFade()) {
            m_Picture.SetAlpha(0);
            m_Frames = kBlackFrames;
            m_State = 5;
        }
        break;
    case 5:
        if (--m_Frames <= 0)
            m_State = 6;
        break;
    case 6:
        m_Owner->GetSceneControl()->Return();
        m_State = 7;
        break;
    default:
        break;
    }
    return 0;
}
