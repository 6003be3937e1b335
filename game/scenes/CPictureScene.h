#pragma once

#include "engine/graphics/CSpriteControl.h"
#include "engine/graphics/CSurface.h"
#include "game/app/CSceneBase.h"

#include <cstdint>

// Scene 23: the still picture "bg\bg00.bmp" drawn over the screen through
// the ripple blit, its rings one pixel wider with every frame drawn. A
// picture that does not load leaves the surface empty and draws nothing.
class CPictureScene : public CSceneBase {
public:
    CPictureScene() = default;

    int Init() override;
    int Move() override;
    int Draw() override;
    int Restore() override;
    int Lost() override;

    // Frames drawn by every picture scene since the program started: the
    // ripple's radius of the last one drawn.
    static int32_t GetDrawCount();

private:
    CSpriteControl m_Sprites;
    CSurface m_Picture;
};
