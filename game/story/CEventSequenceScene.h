#pragma once

#include "engine/graphics/CImageSprite.h"
#include "engine/graphics/CSpriteControl.h"
#include "engine/system/CRandom.h"
#include "game/story/CAdvSubSceneBase.h"
#include "game/story/CLoopOverlay.h"

#include <cstdint>

// Sub-scene 5, the event sequence: an opening of three rule-mask wipes (61
// frames each, then 10 frames still), then full-screen pictures cross-fading
// under a title that waits, fades in, holds and fades out, with the loop
// overlay and a frame picture on top; the pictures jitter by a few pixels
// now and then. About 690 frames into the main part the flow runner takes
// over with a 20-frame cross-fade. Input does not touch it. Made by the
// sub-scene factory for each request and deleted at the next change.
// Application thread only.
class CEventSequenceScene : public CAdvSubSceneBase {
public:
    static constexpr int32_t kSubSceneId = 5;
    static constexpr int32_t kWipeStep = 17;
    static constexpr int32_t kWipeEnd = 1024;
    static constexpr int32_t kStillFrames = 10;
    static constexpr int32_t kFadeStep = 6;

    // The jitter's offsets and countdowns, shared by every sequence and kept
    // from one request to the next.
    struct Jitter {
        int32_t h = 0;
        int32_t hCountdown = 0;
        int32_t v = 0;
        int32_t vCountdown = 0;
    };

    CEventSequenceScene() = default;
    ~CEventSequenceScene() override;

    int Init() override;
    int Move() override;
    int Draw() override;
    int Restore() override;
    int Lost() override;

    // Back to all zero, as at the program's start; for tests.
    static void ResetJitter();
    static const Jitter& GetJitter();

    // -1 before the first Init, 0 the opening, 1 the main part.
    int32_t GetPhase() const { return m_Phase; }
    int32_t GetOpeningState() const { return m_OpeningState; }
    // 0..1024.
    int32_t GetWipeProgress() const { return m_WipeProgress; }
    int32_t GetTitleState() const { return m_TitleState; }
    // 0 before the title's picture, 1 while it shows, -1 at the end.
    int32_t GetTitleStep() const { return m_TitleStep; }
    int32_t GetTitleAlpha() const { return m_TitleAlpha; }
    int32_t GetPictureState() const { return m_PictureState; }
    int32_t GetPictureIndex() const { return m_PictureIndex; }
    CImageSprite& GetPictureA() { return m_PictureA; }
    CImageSprite& GetPictureB() { return m_PictureB; }
    CImageSprite& GetWipe() { return m_Wipe; }
    CImageSprite& GetTitle() { return m_Title; }
    CImageSprite& GetStage(int32_t i) { return m_Stages[i]; }
    CSpriteControl& GetSprites() { return m_Sprites; }

private:
    void _MoveJitter();
    void _MoveOpening();
    // Shows stage picture `shown` (0..2) alone and starts a wipe.
    void _StartWipe(int32_t shown);
    // One wipe step; true at its end.
    bool _StepWipe();
    // One frame off the countdown; true when it has run out.
    static bool _Wait(int32_t& countdown);
    void _RemoveOpening();
    void _MoveTitle();
    void _MovePictures();
    void _NextPicture();
    int32_t _Random(int32_t n);

    CSpriteControl m_Sprites;
    CLoopOverlay m_Overlay;
    CImageSprite m_PictureA;
    CImageSprite m_PictureB;
    CImageSprite m_Frame;
    CImageSprite m_Stages[3];
    CImageSprite m_Wipe;
    CImageSprite m_Title;
    int32_t m_Phase = -1;
    int32_t m_OpeningState = 0;
    int32_t m_WipeProgress = 0;
    int32_t m_Countdown = 0;
    int32_t m_TitleState = 0;
    int32_t m_TitleStep = 0;
    int32_t m_TitleAlpha = 0;
    int32_t m_TitleCountdown = 0;
    int32_t m_PictureState = 0;
    int32_t m_PictureIndex = 0;
    int32_t m_PictureAlpha = 0;
    int32_t m_PictureCountdown = 0;
    CRandom m_Random;
    bool m_Done = false;
};
