#pragma once

#include "engine/graphics/CImageSprite.h"
#include "game/scenes/CSpriteSceneBase.h"

#include <cstdint>

// Scene 2: the first start-up still, faded in from black over 30 frames,
// held without a time limit until decide or cancel, then faded to black over
// 60 frames before it returns. A picture that does not load leaves the
// screen black; the timings stay.
class CStartupImage2Scene : public CSpriteSceneBase {
public:
    ~CStartupImage2Scene() override;

    int Init() override;
    int Move() override;

private:
    CImageSprite m_Picture;
    int32_t m_State = 0;
};
