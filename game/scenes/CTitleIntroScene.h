#pragma once

#include "engine/graphics/CImageSprite.h"
#include "game/scenes/CSpriteSceneBase.h"

#include <cstdint>

// Scene 6, the title intro: the logo and footer fade in over the band,
// then a prompt blinks until decide, which changes to the title menu (7)
// through the rule-image wipe. Decide or cancel during the fades skips to
// the prompt; cancel never leaves it.
class CTitleIntroScene : public CSpriteSceneBase {
public:
    ~CTitleIntroScene() override;

    int Init() override;
    int Move() override;

private:
    void _Blink();

    CImageSprite m_Logo;
    CImageSprite m_Footer;
    CImageSprite m_Prompt;
    int32_t m_State = 0;
    int32_t m_Delay = 0;
    // 0 rising, 1 held lit, 2 falling, 3 held dark.
    int32_t m_BlinkState = 0;
    int32_t m_BlinkAlpha = 0;
    int32_t m_BlinkWait = 0;
};
