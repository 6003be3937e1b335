#pragma once

#include "engine/framework/CAppMain.h"
#include "engine/framework/CFrameTimer.h"
#include "engine/framework/CKeyboard.h"
#include "engine/framework/CMouse.h"
#include "engine/framework/IMessageListener.h"
#include "engine/graphics/CCrossFade.h"
#include "engine/sound/CDirectSoundHolder.h"
#include "engine/sound/CSoundChannel.h"
#include "engine/system/CValueFile.h"
#include "game/app/IBandImage.h"

#include <cstdint>
#include <memory>
#include <string>

class CGameHarness;
class CGameSceneControl;
class CImageSprite;
class CWindowScreen;
class IGameBuilder;
class IStoryScene;

// What the game window hands its application.
struct CGameConfig {
    IGameBuilder* builder = nullptr; // not owned; outlives the application
    CGameHarness* harness = nullptr; // not owned; null: no record is kept
    // The scene the loop starts with (1, the start-up sequence, unless a
    // test asks for another); tool mode starts the story (21) instead.
    int32_t startScene = 1;
    bool toolMode = false;
};

// The game's application object: built, run and destroyed on the
// application thread by the game window once the window exists. Owns what
// the scenes share (screen, input, scene control, frame timer, cross-fade,
// the 12 sound channels, the band image, the story scene and the three value
// stores); Run is the frame loop. The stores are loaded at construction and
// saved, game, global, settings, when it is destroyed, before the scenes
// are released.
class CGameApp : public CAppMain, public IMessageListener {
public:
    // Channels: BGM 0-2, sound effects 3-8, voice 9-11.
    static constexpr int32_t kChannelCount = 12;
    static constexpr int32_t kDecideSoundChannel = 6; // "se\se_234.ogg"
    static constexpr int32_t kHoverSoundChannel = 7;  // "se\se_233.ogg"
    static constexpr int32_t kSpareSoundChannel = 8;  // "se\se_236.ogg", never played

    explicit CGameApp(const CGameConfig& config);
    ~CGameApp() override;

    // The application of the calling thread, looked up each time: null
    // before it is built and once it is gone.
    static CGameApp* Get();

    // The frame loop; returns when the application thread is to end (the
    // window closed, the game quit, or the harness ended the run).
    bool Run() override;

    // Decide: the left button, or Space; cancel: the right button, Enter or
    // Esc. Space and Enter do not count while a save/load screen (8 to 11)
    // is current.
    bool IsDecidePressed();
    bool IsDecideHeld();
    bool IsDecideReleased();
    bool IsCancelPressed();
    bool IsCancelHeld();
    bool IsCancelReleased();

    // Presents the screen; a presentation that fails makes the scene control
    // Lost and then Restore. True.
    bool Present();
    // Screen mode (entry 0) and the channels' volumes (entries 6 to 8), and
    // the story's group volumes, from the settings store.
    void ApplySettings();
    // Entries 0 to 14 to their defaults; nothing else.
    void ResetSettings();
    // The modal questions: return to the title, quit. Each runs frames of
    // its own over a dimmed copy of the screen, the caller's scene frozen,
    // until the dialog has been answered and has closed; then the picture
    // fades back and the current scene is told to Restore. True for yes, and
    // at once when confirmations are off (settings entry 2 is 0); the answer
    // given so far (yes unless no was clicked) when the run ends during the
    // question; false at once, drawing nothing, when the dialog cannot open.
    // Called from a scene's Move.
    bool ConfirmReturnToTitle();
    bool ConfirmQuit();
    // The voice group volume for a voice file: entry 8 scaled by the
    // speaker's entry 9 to 12 (GetVoiceSpeakerIndex); settings percent.
    int32_t GetVoiceVolume(const std::string& voiceFile);

    // Deletes the story scene if there is one and has the builder make a new
    // one, owned by this application and given its parts.
    void CreateAdvScene();
    void DeleteAdvScene();

    // Frame timer Begin, scene control Update, fader Step, frame timer
    // GetElapsed.
    void MoveFrame();
    // Scene control Draw, then the fader's Render.
    void DrawFrame();
    // The frame-timer wait that ends a frame, for every loop that runs
    // frames (the harness counts it there): the frame loop's timer, or the
    // one a loop of its own paces with. False when the run is to end: the
    // caller quits, and its loop leaves at the next Update.
    bool WaitFrame();
    bool WaitFrame(IFrameTimer& timer);

    void GetClientSize(int32_t& width, int32_t& height);

    CWindowScreen* GetScreen() { return m_Screen.get(); }
    CGameSceneControl* GetSceneControl() { return m_SceneControl.get(); }
    CKeyboard& GetKeyboard() { return m_Keyboard; }
    CMouse& GetMouse() { return m_Mouse; }
    CFrameTimerEx& GetFrameTimer() { return m_FrameTimer; }
    CCrossFade& GetFader() { return m_Fader; }
    // Null for an index outside 0..11.
    CSoundChannel* GetChannel(int32_t index);
    IStoryScene* GetAdvScene() { return m_AdvScene.get(); }
    // Null when the builder gave none.
    IBandImage* GetBandImage() { return m_Band.get(); }
    CValueFile& GetGameStore() { return m_GameStore; }
    CValueFile& GetGlobalStore() { return m_GlobalStore; }
    CValueFile& GetSettings() { return m_Settings; }
    CGameHarness* GetHarness() { return m_Config.harness; }

    // Key presses outside the save/load screens close the input method.
    // Always 0: the message goes on.
    LRESULT OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool _IsSaveLoadScene();
    bool _IsWindowActive();
    // The modal question of a dialog kind.
    bool _Confirm(int32_t kind);
    // The screen at half brightness over black into the backdrop, made at
    // the client area's size in the screen's depth.
    void _CaptureBackdrop(CImageSprite& backdrop);

    CGameConfig m_Config;
    std::unique_ptr<CWindowScreen> m_Screen;
    CDirectSoundHolder m_SoundHolder;
    CKeyboard m_Keyboard;
    CMouse m_Mouse;
    std::unique_ptr<CGameSceneControl> m_SceneControl;
    CFrameTimerEx m_FrameTimer;
    CCrossFade m_Fader;
    CSoundChannel m_Channels[kChannelCount];
    // Settings percent last applied per channel; -1: never.
    int32_t m_LastVolumes[kChannelCount];
    std::unique_ptr<IStoryScene> m_AdvScene;
    std::unique_ptr<IBandImage> m_Band;
    CValueFile m_GameStore;
    CValueFile m_GlobalStore;
    CValueFile m_Settings;
};
