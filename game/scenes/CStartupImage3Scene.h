#pragma once

#include "engine/graphics/CImageSprite.h"
#include "game/scenes/CSpriteSceneBase.h"

#include <cstdint>

// Scene 3: the last start-up still, faded in from black over 40 frames and
// held for 190 frames (decide or cancel ends the hold early, not the fade),
// then faded to black over 40 frames before it returns.
class CStartupImage3Scene : public CSpriteSceneBase {
public:
    ~CStartupImage3Scene() override;

    int Init() override;
    int Move() override;

private:
    CImageSprite m_Picture;
    int32_t m_State = 0;
    // Frames of the hold left.
    int32_t m_Frames = 0;
};
