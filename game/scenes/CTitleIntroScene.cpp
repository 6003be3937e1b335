/*
 * Brings in the title pictures and then waits for decide. State 0 first waits for any fade still
 * running from the scene before, state 1 counts ten frames, and states 2 and 3 cross-fade the logo
 * and footer in. State 4 blinks the prompt until decide starts the wipe, and state 5 is idle.
 */
#include "game/scenes/CTitleIntroScene.h"

#include "engine/pixel/CRuleMask.h"
#include "game/app/CGameSceneControl.h"
#include "game/app/IBandImage.h"

namespace {

constexpr int kTitleMenu = 7;
constexpr int32_t kBlinkStep = 12;
constexpr int32_t kLitFrames = 60;
constexpr int32_t kDarkFrames = 30;
constexpr int32_t kWipeSoftness = 140;
constexpr int32_t kWipeFrames = 30;

// Sprites start at alpha 0, so they can be in the list from Init on without showing until Move
// raises them.
void Place(CImageSprite& sprite, const char* picture, int32_t x, int32_t y)
{
    sprite.Load(picture, 0, false);
    sprite.SetPosition(x, y);
    sprite.SetAlpha(0);
}

} // namespace

CTitleIntroScene::~CTitleIntroScene()
{
    m_Sprites.Clear();
}

int CTitleIntroScene::Init()
{
    TransitionRuleMask.LoadFromFile("effect\\effect03.bmp", 0, 0);
    if (IBandImage* band = m_Owner->GetBandImage()) {
        band->Load(256);
        band->Resume();
        m_Sprites.PushTop(band);
    }
    Place(m_Logo, "obj\\taiken\\c_001_003.bmp", 298, 16);
    Place(m_Footer, "obj\\c_001_001.bmp", 0, 568);
    Place(m_Prompt, "obj\\c_001_002.bmp", 272, 512);
    m_Sprites.PushTop(&m_Logo);
    m_Sprites.PushTop(&m_Footer);
    m_Sprites.PushTop(&m_Prompt);
    return 0;
}

int CTitleIntroScene::Move()
{
    CCrossFade& fader = m_Owner->GetFader();
    // Returning here keeps the press that skips the fades from also reaching state 4, where a
    // decide would leave for the menu at once. The alphas are set because state 2 may not have run
    // yet.
    if (m_State < 4 && IsDecideOrCancel()) {
        fader.Finish();
        m_Logo.SetAlpha(256);
        m_Footer.SetAlpha(256);
        m_State = 4;
        m_Sprites.Update();
        return 0;
    }
    switch (m_State) {
    case 0:
        if (!fader.IsActive()) {
            m_Delay = 10;
            m_State = 1;
        }
        break;
    case 1:
        if (--m_Delay <= 0)
            m_State = 2;
        break;
    case 2:
        Fade(60);
        m_Logo.SetAlpha(256);
        m_Footer.SetAlpha(256);
        m_State = 3;
        break;
    case 3:
        if (!fader.IsActive())
            m_State = 4;
        break;
    case 4:
        if (m_Owner->IsDecidePressed()) {
            // The blink may be at any level, so the prompt is fully lit before the wipe.
            m_Prompt.SetAlpha(256);
            m_Owner->GetSceneControl()->Change(kTitleMenu);
            TransitionRuleMask.SetSoftness(kWipeSoftness);
            fader.Start(2, kWipeFrames);
            m_State = 5;
        } else {
            _Blink();
        }
        break;
    default:
        break;
    }
    m_Sprites.Update();
    return 0;
}

void CTitleIntroScene::_Blink()
{
    switch (m_BlinkState) {
    case 0:
        // From 0 the 21st step gives 252 and the 22nd is cut from 264 to 256. Falling takes 22
        // steps as well, so one cycle is 22 + 60 + 22 + 30 = 134 Moves.
        m_BlinkAlpha += kBlinkStep;
        if (m_BlinkAlpha >= 256) {
            m_BlinkAlpha = 256;
            m_BlinkWait = kLitFrames;
            m_BlinkState = 1;
        }
        break;
    case 1:
        if (--m_BlinkWait <= 0)
            m_BlinkState = 2;
        break;
    case 2:
        m_BlinkAlpha -= kBlinkStep;
        if (m_BlinkAlpha <= 0) {
            m_BlinkAlpha = 0;
            m_BlinkWait = kDarkFrames;
            m_BlinkState = 3;
        }
        break;
    default:
        if (--m_BlinkWait <= 0)
            m_BlinkState = 0;
        break;
    }
    m_Prompt.SetAlpha(m_BlinkAlpha);
}
