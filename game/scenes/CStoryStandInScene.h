#pragma once

#include "game/app/IStoryScene.h"

// The story scene until the story screen is in: it does nothing, draws
// nothing and has no sound control.
class CStoryStandInScene : public IStoryScene {
public:
    void BuildParts() override {}
    IStorySoundControl* GetSoundControl() override { return nullptr; }
};
