/*
 * Init already calls the first still, and each later Move takes the next step. m_Step is 0 to 2
 * for the stills and 3 for the change to the title intro.
 */
#include "game/scenes/CStartupScene.h"

#include "game/app/CGameApp.h"
#include "game/app/CGameSceneControl.h"

namespace {

constexpr int kStills[] = {2, 4, 3};
constexpr int kTitleIntro = 6;
constexpr int32_t kIntroFadeFrames = 70;

} // namespace

int CStartupScene::Init()
{
    _Step();
    return 0;
}

int CStartupScene::Move()
{
    _Step();
    return 0;
}

void CStartupScene::_Step()
{
    CGameSceneControl* scenes = m_Owner->GetSceneControl();
    constexpr int32_t stills = int32_t(sizeof kStills / sizeof kStills[0]);
    if (m_Step < stills) {
        scenes->CallKeep(kStills[m_Step]);
    } else {
        m_Owner->GetFader().Start(1, kIntroFadeFrames);
        scenes->Change(kTitleIntro);
    }
    // The count stops at 4, one past the change, so it cannot run on.
    if (m_Step <= stills)
        ++m_Step;
}
