#pragma once

#include "engine/graphics/CSpriteControl.h"
#include "game/story/CAdvSubSceneBase.h"
#include "game/story/CShakeLayer.h"
#include "game/story/IMessageWindowListener.h"

#include <cstdint>

// Sub-scene 1, the reading screen: each frame it finishes, clears or runs
// on to the next message of the scene script by the player's input, the
// auto and skip switches and the text's state; waits, hides the window,
// opens the settings, save or load screen, pages the backlog. At the scene
// script's end the flow runner takes over. The whole story picture is drawn
// through its shake layer. Built once by the story scene and kept.
class CMessageScene : public CAdvSubSceneBase, public IMessageWindowListener {
public:
    // Virtual keys and settings entries it reads.
    static constexpr int32_t kCtrlKey = 17;
    static constexpr int32_t kVoiceChannel = 20;
    static constexpr int32_t kMaxWheelSteps = 5;

    CMessageScene() = default;
    ~CMessageScene() override;

    // Once, from the story scene's BuildParts: the story's drawables onto the
    // sprite control, and the shake layer over it at the window's size. (The
    // one-time setup; Init is IScene's, run at each change to this
    // sub-scene.)
    void Build();

    int Init() override;
    int Move() override;
    int Draw() override;
    int Restore() override;
    int Lost() override;
    void OnReturn(int id) override;

    void OnConfig() override;
    void OnReplayVoice() override;
    void OnAuto(int32_t on) override;
    void OnSkip(int32_t on) override;
    void OnBacklogOlder() override;
    void OnBacklogNewer() override;
    void OnHide() override;

    void StopVoice();
    void HideWindow();
    void ShowWindow();
    bool HasOlderEntry();
    bool HasVoice();
    void ReplayVoice();
    void BacklogOlder();
    void BacklogNewer();
    void CloseBacklog();
    void UpdateButtons();
    void ApplyTextSpeed();
    void SetAutoWait();
    bool IsSkipping();
    bool IsAutoReady();

    bool IsWindowHidden() const { return m_Hidden; }
    int32_t GetAutoCountdown() const { return m_AutoCountdown; }
    CShakeLayer& GetShakeLayer() { return m_Shake; }
    CSpriteControl& GetSprites() { return m_Sprites; }

private:
    void _BacklogButtons();
    void _SetWindowFlags(bool on);
    // Draws the application's scenes, renders the cross-fade and presents:
    // a frame seen inside this one.
    void _PresentExtra();

    CSpriteControl m_Sprites;
    CShakeLayer m_Shake;
    bool m_Hidden = false;
    int32_t m_AutoCountdown = 0;
};
