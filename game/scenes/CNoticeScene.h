#pragma once

#include "engine/graphics/CImageSprite.h"
#include "game/scenes/CSpriteSceneBase.h"

#include <cstdint>

// Scene 17, the end-of-trial notice: two pages, each shown until decide or
// cancel (60-frame fade onto the first, 30 onto the second, 60 to black),
// then a change to scene 22, which leads back to the start-up sequence.
class CNoticeScene : public CSpriteSceneBase {
public:
    ~CNoticeScene() override;

    int Init() override;
    int Move() override;

private:
    CImageSprite m_FirstPage;
    CImageSprite m_SecondPage;
    int32_t m_State = 0;
};
