#pragma once

#include "engine/graphics/CImageSprite.h"
#include "engine/graphics/CLinearCounter.h"
#include "engine/graphics/CSpriteControl.h"
#include "game/story/CAdvSubSceneBase.h"

#include <cstdint>
#include <string>

// Sub-scene 4, the chapter card: counts the chapter up (game int 61), fades
// the story's sound out, shows "bg\bg01a.bmp" through a ripple whose ring
// grows by a pixel a frame, fades the chapter's title in over 40 frames,
// holds it 300 frames (decide, cancel or skipping end the hold at once),
// fades to black over 30 frames and hands over to the flow runner with a
// 10-frame cross-fade. Made by the sub-scene factory for each request and
// deleted at the next change. Application thread only.
class CChapterCardScene : public CAdvSubSceneBase {
public:
    static constexpr int32_t kSubSceneId = 4;
    static constexpr int32_t kFadeInFrames = 40;
    static constexpr int32_t kHoldFrames = 300;
    static constexpr int32_t kFadeOutFrames = 30;
    static constexpr int32_t kTitleCount = 14;

    CChapterCardScene() = default;
    ~CChapterCardScene() override;

    int Init() override;
    int Move() override;
    int Draw() override;
    int Restore() override;
    int Lost() override;

    // The title picture for a chapter counter after its increment: chapters
    // 1..14 show "obj\j_000_000.bmp" to "obj\j_000_013.bmp"; any other
    // value none (empty).
    static std::string TitlePicture(int32_t chapter);

    // 0 waiting for the cross-fade, 1 title fading in, 2 and 3 holding, 4
    // and 5 fading to black.
    int32_t GetState() const { return m_State; }
    int32_t GetRippleRadius() const { return m_RippleRadius; }
    CImageSprite& GetTitle() { return m_Title; }
    CImageSprite& GetCover() { return m_Cover; }

private:
    CSpriteControl m_Sprites;
    int32_t m_State = 0;
    int32_t m_Countdown = 0;
    CImageSprite m_Background;
    CImageSprite m_Cover;
    CImageSprite m_Title;
    CLinearCounter m_Fade;
    int32_t m_FrameDivider = 0;
    int32_t m_RippleRadius = 0;
    // The flow runner has been asked for: nothing more to do.
    bool m_Done = false;
};
