/*
 * Runs the game's main loop and owns what the scenes share: input, sound channels, the fader, the
 * screen and three saved value stores. Each pass of Run updates input, moves and draws the current
 * scene while the window is active, then waits for the frame. Scenes draw first, the fader renders
 * next and Present shows the result. Yes/no questions run a nested loop of the same form inside
 * the caller's frame. The builder and the harness are optional, so their uses are guarded.
 */
#include "game/app/CGameApp.h"

#include "engine/framework/CAppBase.h"
#include "engine/framework/CAppManager.h"
#include "engine/framework/CWindowScreen.h"
#include "engine/framework/IWindow.h"
#include "engine/graphics/CDirtyRectSurface.h"
#include "engine/graphics/CImageSprite.h"
#include "engine/graphics/CSpriteControl.h"
#include "engine/platform/TextInput.h"
#include "engine/platform/Window.h"
#include "game/app/CGameHarness.h"
#include "game/app/CGameSceneControl.h"
#include "game/app/IConfirmDialog.h"
#include "game/app/IGameBuilder.h"
#include "game/app/IStoryScene.h"
#include "game/app/VoiceSpeaker.h"

namespace {

constexpr int kStoryScene = 21;

// The dialog kinds of the two questions.
constexpr int32_t kReturnToTitleKind = 0;
constexpr int32_t kQuitKind = 1;
// The fades into and out of a question, frames.
constexpr int32_t kQuestionFadeFrames = 12;

// The defaults of settings entries 0 to 14.
constexpr int32_t kDefaultSettings[15] = {0, 1, 1, 1, 1, 0, 80, 100, 100, 100, 100, 100, 100, 100, 0};

} // namespace

// The builder gets this object before the scene control and the screen exist and before the stores
// are loaded, so its band image and story scene may keep the reference but cannot rely on those
// yet.
CGameApp::CGameApp(const CGameConfig& config) : m_Config(config)
{
    if (m_Config.builder)
        m_Band.reset(m_Config.builder->CreateBandImage(*this));
    CreateAdvScene();
    m_SceneControl = std::make_unique<CGameSceneControl>(m_Config.harness);
    m_Screen = std::make_unique<CWindowScreen>();
    m_FrameTimer.SetFPS(60);
    m_Fader.SetSource(m_Screen->GetSurface());

    m_GameStore.SetFileName("save\\save00.sav");
    m_GameStore.SetValueCount(1000);
    m_GameStore.SetStringCount(100);
    m_GameStore.Load();
    m_GlobalStore.SetFileName("save\\global.sav");
    m_GlobalStore.SetValueCount(100);
    m_GlobalStore.SetStringCount(30);
    m_GlobalStore.Load();
    m_Settings.SetFileName("save\\cfg.sav");
    m_Settings.SetValueCount(2000);
    m_Settings.SetStringCount(100);
    // Without a loadable settings file only entries 0 to 14 get defaults; ResetSettings leaves the
    // higher ones as they are.
    if (!m_Settings.Load())
        ResetSettings();

    m_Channels[kHoverSoundChannel].Load("se\\se_233.ogg");
    m_Channels[kDecideSoundChannel].Load("se\\se_234.ogg");
    m_Channels[kSpareSoundChannel].Load("se\\se_236.ogg");
    // -1 differs from the default volumes, so the first ApplySettings sends a level to the
    // channels instead of taking them as unchanged.
    for (int32_t& volume : m_LastVolumes)
        volume = -1;

    CAppManager::AddMessageListener(this);
}

CGameApp::~CGameApp()
{
    CAppManager::RemoveMessageListener(this);
    m_GameStore.Save();
    m_GlobalStore.Save();
    m_Settings.Save();
    m_Screen.reset();
    // Releases the current and the kept scenes through the factory, which
    // leaves the story scene alone.
    m_SceneControl.reset();
    m_AdvScene.reset();
}

CGameApp* CGameApp::Get()
{
    // Null when there is no main application or it is of another class.
    return dynamic_cast<CGameApp*>(CAppManager::GetMain());
}

bool CGameApp::Run()
{
    m_SceneControl->SetFactory(m_Config.builder ? m_Config.builder->CreateSceneFactory(*this) : nullptr);
    m_Fader.GetDrawSurface()->FillAll(0);
    ApplySettings();
    m_SceneControl->Change(m_Config.toolMode ? kStoryScene : m_Config.startScene);
    platform::BringWindowToTop(GetHWnd());
    if (m_Config.harness)
        m_Config.harness->OnLoopStart(*this);

    // Quit does not leave the loop by itself; the next Update decides. A skipped frame is still
    // moved, only not drawn, and an inactive window still waits, so the loop does not spin.
    while (Update()) {
        m_Keyboard.Update();
        m_Mouse.Update();
        if (_IsWindowActive()) {
            MoveFrame();
            if (!m_FrameTimer.IsSkip()) {
                DrawFrame();
                Present();
            }
        }
        if (!WaitFrame())
            Quit();
    }
    if (m_Config.harness)
        m_Config.harness->SetEnd("quit");
    return false;
}

bool CGameApp::_IsWindowActive()
{
    IWindow* window = m_App ? m_App->GetWindow() : nullptr;
    return window && window->IsActive();
}

// While scenes 8 to 11 are current, Space and Return stop acting as decide and cancel, though the
// mouse and Escape still work, and OnMessage leaves the input method alone. Before the scene
// control exists the id counts as 0, so the answer is false.
bool CGameApp::_IsSaveLoadScene()
{
    const int id = m_SceneControl ? m_SceneControl->GetCurrentId() : 0;
    return id >= 8 && id <= 11;
}

bool CGameApp::IsDecidePressed()
{
    return m_Mouse.IsLeftPushed() || (!_IsSaveLoadScene() && m_Keyboard.IsPushed(VK_SPACE));
}

bool CGameApp::IsDecideHeld()
{
    return m_Mouse.IsLeftDown() || (!_IsSaveLoadScene() && m_Keyboard.IsDown(VK_SPACE));
}

bool CGameApp::IsDecideReleased()
{
    return m_Mouse.IsLeftReleased() || (!_IsSaveLoadScene() && m_Keyboard.IsReleased(VK_SPACE));
}

bool CGameApp::IsCancelPressed()
{
    return m_Mouse.IsRightPushed() || (!_IsSaveLoadScene() && m_Keyboard.IsPushed(VK_RETURN)) ||
        m_Keyboard.IsPushed(VK_ESCAPE);
}

bool CGameApp::IsCancelHeld()
{
    return m_Mouse.IsRightDown() || (!_IsSaveLoadScene() && m_Keyboard.IsDown(VK_RETURN)) ||
        m_Keyboard.IsDown(VK_ESCAPE);
}

bool CGameApp::IsCancelReleased()
{
    return m_Mouse.IsRightReleased() || (!_IsSaveLoadScene() && m_Keyboard.IsReleased(VK_RETURN)) ||
        m_Keyboard.IsReleased(VK_ESCAPE);
}

bool CGameApp::Present()
{
    // Any result but 1 makes the scenes drop and then rebuild their state, in that order; the
    // caller still gets true.
    if (m_Screen->Present() != 1) {
        m_SceneControl->Lost();
        m_SceneControl->Restore();
    }
    return true;
}

void CGameApp::ApplySettings()
{
    // A reference into the store, so the assignment below changes what the destructor saves.
    int32_t& mode = m_Settings.Value(0);
    if (mode != GetFullScreenDepth()) {
        SetFullScreen(SupportsDepth(mode) ? mode : 0);
        // Going back to a window from a window reports no change, so the
        // entry would keep a depth that is not in force.
        mode = GetFullScreenDepth();
    }
    for (int32_t i = 0; i < kChannelCount; ++i) {
        // Channels 0 to 2 follow entry 6, 3 to 8 entry 7 and the rest entry 8. A setting of 80
        // becomes level 800, sent only when it differs from the last one applied.
        const int32_t volume = m_Settings.Value(i < 3 ? 6 : i < 9 ? 7 : 8);
        if (volume != m_LastVolumes[i])
            m_Channels[i].SetVolumeLevel(volume * 10);
        m_LastVolumes[i] = volume;
    }
    if (m_AdvScene) {
        // The story scene's sound control takes the settings unscaled, and on every call, changed
        // or not.
        if (IStorySoundControl* sound = m_AdvScene->GetSoundControl()) {
            sound->SetBgmVolume(m_Settings.Value(6));
            sound->SetSeVolume(m_Settings.Value(7));
            sound->SetVoiceVolume(m_Settings.Value(8));
        }
    }
}

void CGameApp::ResetSettings()
{
    for (int32_t i = 0; i < 15; ++i)
        m_Settings.Value(i) = kDefaultSettings[i];
}

bool CGameApp::ConfirmReturnToTitle()
{
    return _Confirm(kReturnToTitleKind);
}

bool CGameApp::ConfirmQuit()
{
    return _Confirm(kQuitKind);
}

// Copies the fader's draw surface at opacity 128 over black, giving a darkened picture of the
// scene, or plain black without a surface. _Confirm calls it before its sprites first draw, since
// they draw on that same surface.
void CGameApp::_CaptureBackdrop(CImageSprite& backdrop)
{
    int32_t width = 0, height = 0;
    GetClientSize(width, height);
    CSurface* screen = m_Fader.GetDrawSurface();
    // The screen's depth: the opacity blit draws nothing between depths of
    // different sizes.
    if (backdrop.Create(width, height, screen ? screen->GetBpp() : 0, false)) {
        CSurface* surface = backdrop.GetSurface();
        surface->FillAll(0);
        if (screen)
            surface->Draw(screen, 0, 0, 128);
    }
    backdrop.SetPosition(0, 0);
    backdrop.SetAlpha(256);
}

bool CGameApp::_Confirm(int32_t kind)
{
    // With entry 2 at 0 questions are switched off and count as answered yes.
    if (m_Settings.Value(2) == 0)
        return true;
    std::unique_ptr<IConfirmDialog> dialog(m_Config.builder ? m_Config.builder->CreateConfirmDialog(*this) : nullptr);
    // A dialog that cannot open never answers: the question counts as
    // answered no rather than freezing the game.
    if (!dialog || !dialog->Open(kind))
        return false;

    // A timer of its own at the same rate; the scenes are not updated while the question is up.
    CFrameTimerEx timer(m_FrameTimer.GetFPS());
    CImageSprite backdrop;
    _CaptureBackdrop(backdrop);
    dialog->StartOpen();
    // Declared after the backdrop and the dialog, so it is destroyed before the two sprites it was
    // given pointers to.
    CSpriteControl sprites;
    sprites.PushTop(&backdrop);
    sprites.PushTop(dialog.get());
    m_Fader.Start(1, kQuestionFadeFrames);
    sprites.Invalidate();

    bool closing = false;
    while (Update()) {
        m_Keyboard.Update();
        m_Mouse.Update();
        if (_IsWindowActive()) {
            timer.Begin();
            sprites.Update();
            m_Fader.Step();
            timer.GetElapsed();
            if (!closing && dialog->IsAnswered()) {
                dialog->StartClose();
                closing = true;
            }
            // Tested in the same pass as StartClose, so a dialog without a closing animation ends
            // at once. Leaving here skips that frame's drawing and wait.
            if (closing && !dialog->IsAnimating())
                break;
            if (!timer.IsSkip()) {
                sprites.DrawDirty(m_Fader.GetDrawSurface());
                m_Fader.Render();
                if (m_Screen->Present() != 1) {
                    m_SceneControl->Lost();
                    sprites.PostDraw();
                    _CaptureBackdrop(backdrop);
                    sprites.Invalidate();
                }
            }
        }
        if (!WaitFrame(timer))
            Quit();
    }
    // The scene below fades back in over 12 frames, and Restore readies it to be drawn again after
    // the dialog covered it.
    m_Fader.Start(1, kQuestionFadeFrames);
    m_SceneControl->Restore();
    return dialog->GetAnswer() == IConfirmDialog::kYes;
}

int32_t CGameApp::GetVoiceVolume(const std::string& voiceFile)
{
    // Entries 9 to 12 are the per-speaker volumes, combined with the overall voice volume in entry
    // 8 according to the file name.
    const int32_t speakers[4] = {m_Settings.Value(9), m_Settings.Value(10), m_Settings.Value(11), m_Settings.Value(12)};
    return GetSpeakerVoiceVolume(m_Settings.Value(8), speakers, voiceFile);
}

void CGameApp::CreateAdvScene()
{
    // The old story scene goes first, so two never exist together; without a builder none is left
    // afterwards.
    DeleteAdvScene();
    if (!m_Config.builder)
        return;
    m_AdvScene.reset(m_Config.builder->CreateStoryScene(*this));
    if (m_AdvScene) {
        m_AdvScene->SetOwner(this);
        m_AdvScene->BuildParts();
    }
}

void CGameApp::DeleteAdvScene()
{
    m_AdvScene.reset();
}

void CGameApp::MoveFrame()
{
    // Begin and GetElapsed bracket the frame's work, and Run asks IsSkip only after both.
    m_FrameTimer.Begin();
    m_SceneControl->Update();
    m_Fader.Step();
    m_FrameTimer.GetElapsed();
}

void CGameApp::DrawFrame()
{
    m_SceneControl->Draw();
    m_Fader.Render();
}

bool CGameApp::WaitFrame()
{
    return WaitFrame(m_FrameTimer);
}

bool CGameApp::WaitFrame(IFrameTimer& timer)
{
    // A harness replaces the timer's own wait, and its false makes the calling loop ask to quit.
    if (m_Config.harness)
        return m_Config.harness->FrameWait(*this, timer);
    timer.Wait();
    return true;
}

void CGameApp::GetClientSize(int32_t& width, int32_t& height)
{
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    platform::GetClientRect(GetHWnd(), &left, &top, &right, &bottom);
    width = right - left;
    height = bottom - top;
}

CSoundChannel* CGameApp::GetChannel(int32_t index)
{
    // An index outside 0 to kChannelCount - 1 gives null, which callers must check.
    return index >= 0 && index < kChannelCount ? &m_Channels[index] : nullptr;
}

LRESULT CGameApp::OnMessage(HWND hwnd, UINT message, WPARAM, LPARAM)
{
    if (message != WM_KEYDOWN || _IsSaveLoadScene())
        return 0;
    // A key press outside scenes 8 to 11 closes an open input method, so that it does not go on
    // taking keys meant for the game. The context is released whether or not it was open.
    HIMC himc = platform::ImmGetContext(hwnd);
    if (platform::ImmGetOpenStatus(himc))
        platform::ImmSetOpenStatus(himc, false);
    platform::ImmReleaseContext(hwnd, himc);
    return 0;
}
