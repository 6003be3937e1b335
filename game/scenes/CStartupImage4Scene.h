#pragma once

#include "engine/graphics/CColorSprite.h"
#include "engine/graphics/CImageSprite.h"
#include "engine/graphics/CLinearCounter.h"
#include "game/scenes/CSpriteSceneBase.h"

#include <cstdint>

// Scene 4: the middle start-up still, faded in over black by its own alpha
// in 40 steps (input is ignored meanwhile), held for 290 frames or until
// decide or cancel, faded out in 30 steps, then 20 frames of black before it
// returns.
class CStartupImage4Scene : public CSpriteSceneBase {
public:
    ~CStartupImage4Scene() override;

    int Init() override;
    int Move() override;

private:
    // Steps both fade counters and shows the picture at F; true at the end.
    bool _StepFade();

    CColorSprite m_Black;
    CImageSprite m_Picture;
    // F, the picture's alpha during the fades.
    CLinearCounter m_Fade;
    // Runs beside F over more steps; it ends a fade should it arrive first.
    CLinearCounter m_Guard;
    int32_t m_State = 0;
    int32_t m_Frames = 0;
};
