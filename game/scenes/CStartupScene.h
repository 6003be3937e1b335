#pragma once

#include "game/app/CSceneBase.h"

#include <cstdint>

// Scene 1: runs the start-up stills 2, 4 and 3 in turn, each called while
// this scene stays on the stack, then changes to the title intro (6) under
// a 70-frame fade. Init and every Move make one step.
class CStartupScene : public CSceneBase {
public:
    int Init() override;
    int Move() override;

private:
    void _Step();

    int32_t m_Step = 0;
};
