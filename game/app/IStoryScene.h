#pragma once

#include "game/app/CSceneBase.h"

#include <cstdint>

// What the application reaches of the story screen's sound control: the
// three group volumes, in settings percent (0..100).
class IStorySoundControl {
public:
    virtual void SetBgmVolume(int32_t percent) = 0;
    virtual void SetSeVolume(int32_t percent) = 0;
    virtual void SetVoiceVolume(int32_t percent) = 0;
    virtual ~IStorySoundControl() = default;
};

// The persistent story scene, scene 21: made by the game builder, owned by
// the application for the whole run and handed out by the scene factory
// without ever being deleted by it.
class IStoryScene : public CSceneBase {
public:
    // Once, right after the application has set itself as the owner.
    virtual void BuildParts() = 0;
    // Null while the scene has no sound control.
    virtual IStorySoundControl* GetSoundControl() = 0;
};
