/*
 * Runs the reading screen: Build stacks the owner's drawables once, Init readies them at each
 * entry, and Move decides each frame what the input does. Move tests its cases in a fixed order,
 * backlog, skip switch, cancel actions, hidden window, wait, message, and a case that uses up the
 * input returns early. The next script command runs only when no text is active. Auto and skip
 * live in the game store, where the window's button callbacks and Move both reach them. Drawing
 * goes through the shake layer, which has the sprite control as its target.
 */
#include "game/story/CMessageScene.h"

#include "game/app/CGameApp.h"
#include "game/app/CGameSceneControl.h"
#include "game/story/CAdvScene.h"
#include "game/story/StoryVariables.h"

#include <algorithm>

namespace {

// Settings entries.
constexpr int32_t kTextSpeed = 3;
constexpr int32_t kAutoSpeed = 4;
constexpr int32_t kSkipReadOnly = 5;
// Values acted on here: 0 hides the window, 1 makes the held right button skip, 3 opens the
// settings, 4 the save and 5 the load screen.
constexpr int32_t kRightButton = 14;

// Scenes the cancel actions call, and their cross-fade.
constexpr int kSettingsScene = 16;
constexpr int kSaveScene = 11;
constexpr int kLoadScene = 10;
constexpr int32_t kCallFadeFrames = 20;

// Window buttons and their states.
constexpr int32_t kButtonReplay = 1;
constexpr int32_t kButtonAuto = 2;
constexpr int32_t kButtonSkip = 3;
constexpr int32_t kButtonNewer = 4;
constexpr int32_t kButtonOlder = 5;
constexpr int32_t kStateNormal = 0;
constexpr int32_t kStatePressed = 2;
constexpr int32_t kStateDisabled = 4;

} // namespace

CMessageScene::~CMessageScene()
{
    m_Sprites.Clear();
}

void CMessageScene::Build()
{
    // Cleared first, so that a second call does not stack the same drawables twice.
    m_Sprites.Clear();
    if (m_Owner) {
        if (CAdvPictureControl* picture = m_Owner->GetPictureControl())
            m_Sprites.PushTop(picture);
        // Pushed from bottom to top: picture, window, panel, backlog.
        m_Sprites.PushTop(&m_Owner->GetWindow());
        m_Sprites.PushTop(&m_Owner->GetPanel());
        m_Sprites.PushTop(&m_Owner->GetBacklog());
    }
    m_Shake.SetTarget(&m_Sprites);
    if (CGameApp* app = m_Owner ? m_Owner->GetApp() : nullptr) {
        int32_t width = 0, height = 0;
        app->GetClientSize(width, height);
        if (width > 0 && height > 0)
            m_Shake.SetSize(width, height);
    }
}

// Brings buttons and text speed in line with the stored values. CloseBacklog runs even when no
// backlog is open, because it also puts the panel back into update and drawing and stops the
// voice. The window comes up only if the game store says it was shown.
int CMessageScene::Init()
{
    if (!m_Owner)
        return 0;
    m_Owner->GetWindow().SetListener(this);
    UpdateButtons();
    ApplyTextSpeed();
    Restore();
    CloseBacklog();
    if (CGameApp* app = m_Owner->GetApp(); app && app->GetGameStore().Value(story::kGameIntWindowShown) != 0)
        m_Owner->GetWindow().Show();
    return 0;
}

int CMessageScene::Draw()
{
    CGameApp* app = m_Owner ? m_Owner->GetApp() : nullptr;
    if (app)
        m_Shake.DrawDirty(app->GetFader().GetDrawSurface());
    return 0;
}

int CMessageScene::Restore()
{
    m_Shake.Invalidate();
    return 0;
}

int CMessageScene::Lost()
{
    m_Shake.PostDraw();
    return 0;
}

void CMessageScene::OnReturn(int)
{
    // The called screen may have changed the settings, so everything derived from them is worked
    // out again, whichever scene returns.
    SetAutoWait();
    UpdateButtons();
    ApplyTextSpeed();
}

void CMessageScene::_PresentExtra()
{
    // Needs an owner and an application; Move, its caller, has tested both.
    CGameApp* app = m_Owner->GetApp();
    m_Owner->GetRecord().OnExtraPresentation();
    app->DrawFrame();
    app->Present();
}

int CMessageScene::Move()
{
    CGameApp* app = m_Owner ? m_Owner->GetApp() : nullptr;
    if (!app)
        return 0;
    CValueFile& game = app->GetGameStore();
    CValueFile& settings = app->GetSettings();
    CMessageWindow& window = m_Owner->GetWindow();
    CMessagePanel& panel = m_Owner->GetPanel();
    CBacklog& backlog = m_Owner->GetBacklog();
    const bool fading = app->GetFader().IsActive();
    const bool decide = app->IsDecidePressed();
    const bool cancel = app->IsCancelPressed();
    const int32_t wheel = app->GetMouse().GetWheel();
    // A decide press during a cross-fade does not advance the message; the tests further down that
    // use decide itself still see it.
    bool clicked = decide && !fading;

    m_Shake.Update();
    // Reported in every frame in which the text stands, not once per message.
    if (panel.IsTextActive() && !panel.IsTextAppearing())
        m_Owner->GetRecord().OnMessageStood();

    const bool over = window.IsCursorOverButton();
    if (!m_Hidden && window.IsShown()) {
        // Each wheel step gets its own presented frame, so the pages in between are seen. At most
        // five count: a wheel of -8 pages 5 entries back. The return keeps the same input from
        // also acting on the message.
        if (wheel < 0) {
            for (int32_t i = std::min(-wheel, kMaxWheelSteps); i > 0; --i) {
                BacklogOlder();
                _PresentExtra();
            }
            return 0;
        }
        // With the backlog closed a positive wheel falls through and advances the message further
        // down. If a step closes the backlog, the remaining calls of BacklogNewer do nothing.
        if (wheel > 0 && backlog.IsOpen()) {
            for (int32_t i = std::min(wheel, kMaxWheelSteps); i > 0; --i) {
                BacklogNewer();
                _PresentExtra();
            }
            return 0;
        }
        // The press that closes the backlog is used up here and does not advance the message too.
        // A decide press over a button is left to that button.
        if (backlog.IsOpen() && (cancel || (decide && !over))) {
            CloseBacklog();
            return 0;
        }
    }

    // Any cancel, or a decide press beside the buttons, ends the skip switch and does nothing
    // more. The button is set by hand because the switch was not changed through it.
    if (game.Value(story::kGameIntSkip) != 0 && ((decide && !over) || cancel) && !m_Hidden && !backlog.IsOpen()) {
        game.Value(story::kGameIntSkip) = 0;
        window.SetButtonState(kButtonSkip, kStateNormal);
        return 0;
    }

    if (cancel && !m_Hidden && !fading) {
        const int32_t action = settings.Value(kRightButton);
        if (action == 3) {
            StopVoice();
            app->GetSceneControl()->CallKeep(kSettingsScene);
            app->GetFader().Start(1, kCallFadeFrames);
            return 0;
        }
        // Save and load are closed while the replay value is set. Action 4 calls scene 11, action
        // 5 scene 10.
        if ((action == 4 || action == 5) && game.Value(story::kGameIntReplay) == 0) {
            StopVoice();
            app->GetSceneControl()->CallKeep(action == 4 ? kSaveScene : kLoadScene);
            app->GetFader().Start(1, kCallFadeFrames);
        }
    }

    // While hidden, the story stands still and a press only brings the window back. This has to
    // come before the HideWindow call below, or the cancel press that hides the window would show
    // it again at once.
    if (m_Hidden) {
        if (decide || cancel)
            ShowWindow();
        return 0;
    }
    if (cancel && settings.Value(kRightButton) == 0 && !fading)
        HideWindow();
    // An open backlog holds everything below: the wait, the message and the script.
    if (backlog.IsOpen())
        return 0;
    // A click on a button belongs to the button and must not advance the text as well.
    if (over)
        clicked = false;

    const bool skipping = IsSkipping();
    // A reference to the owner's counter. A wait of 3 holds three frames and the fourth goes on;
    // skipping or a click drops the rest and goes on in this frame.
    int32_t& wait = m_Owner->WaitFrames();
    if (skipping || clicked) {
        wait = 0;
    } else if (wait > 0) {
        --wait;
        return 0;
    }

    if (!skipping) {
        const bool advance = clicked || wheel > 0;
        // The first advance completes a text still coming in, the next one clears it.
        if (panel.IsTextAppearing()) {
            if (advance) {
                panel.ShowAll();
                m_Owner->GetRecord().OnMessageStood();
            }
        } else {
            // Counts only with auto on and the text no longer coming in, and stops at 0, the value
            // IsAutoReady waits for.
            if (game.Value(story::kGameIntAuto) != 0)
                m_AutoCountdown = std::max(m_AutoCountdown - 1, 0);
            if (advance || IsAutoReady()) {
                panel.Hide();
                m_Owner->GetRecord().OnMessageCleared();
                StopVoice();
                // Tested after Hide, since HasVoice depends on whether the text is still active.
                window.SetButtonState(kButtonReplay, HasVoice() ? kStateNormal : kStateDisabled);
            }
        }
    } else if (panel.IsTextAppearing()) {
        // Skipping takes two frames per message at least: here the whole text is shown and
        // presented once, and a later frame clears it.
        panel.ShowAll();
        m_Owner->GetRecord().OnMessageStood();
        _PresentExtra();
    } else {
        panel.Hide();
        m_Owner->GetRecord().OnMessageCleared();
        // An extra update moves the hiding text on at once, before the test below asks whether it
        // is still active.
        panel.Update();
        StopVoice();
    }
    // Text still active, standing or fading, keeps the script from running on.
    if (panel.IsTextActive())
        return 0;

    CAdvCommandControl* script = m_Owner->GetSceneScript();
    uint32_t id = 0;
    // The id filled in by Execute becomes the stored scene position. A missing script counts as
    // one that has ended.
    if (script && script->Execute(id))
        game.Value(story::kGameIntScenePosition) = int32_t(id);
    else
        m_Owner->OnSceneScriptEnd();
    return 0;
}

void CMessageScene::OnConfig()
{
    // Only the voice is dealt with here; the window itself calls the settings screen after this
    // callback.
    StopVoice();
}

void CMessageScene::OnReplayVoice()
{
    ReplayVoice();
}

void CMessageScene::OnAuto(int32_t on)
{
    if (CGameApp* app = m_Owner ? m_Owner->GetApp() : nullptr)
        app->GetGameStore().Value(story::kGameIntAuto) = on ? 1 : 0;
}

void CMessageScene::OnSkip(int32_t on)
{
    if (CGameApp* app = m_Owner ? m_Owner->GetApp() : nullptr)
        app->GetGameStore().Value(story::kGameIntSkip) = on ? 1 : 0;
}

void CMessageScene::OnBacklogOlder()
{
    BacklogOlder();
}

void CMessageScene::OnBacklogNewer()
{
    BacklogNewer();
}

void CMessageScene::OnHide()
{
    HideWindow();
}

void CMessageScene::StopVoice()
{
    if (CAdvSoundControl* sound = m_Owner ? m_Owner->GetSoundControl() : nullptr) {
        sound->Stop(kVoiceChannel);
        sound->Release(kVoiceChannel);
    }
}

// Handles the window and whichever of backlog and panel is in use. With the backlog open the panel
// is already hidden by BacklogOlder, and showing it here would put both on screen. Callers test
// the owner first.
void CMessageScene::_SetWindowFlags(bool on)
{
    ISprite* second = m_Owner->GetBacklog().IsOpen() ? static_cast<ISprite*>(&m_Owner->GetBacklog())
                                                     : static_cast<ISprite*>(&m_Owner->GetPanel());
    for (ISprite* sprite : {static_cast<ISprite*>(&m_Owner->GetWindow()), second}) {
        m_Sprites.SetSkipUpdate(sprite, on);
        m_Sprites.SetHidden(sprite, on);
    }
}

void CMessageScene::HideWindow()
{
    if (m_Hidden || !m_Owner)
        return;
    m_Hidden = true;
    _SetWindowFlags(true);
}

void CMessageScene::ShowWindow()
{
    if (!m_Hidden || !m_Owner)
        return;
    m_Hidden = false;
    _SetWindowFlags(false);
}

// While text is active, entry 0 is the message on the panel, so a closed backlog needs at least
// two entries. When open, there must be one beyond the shown index: with 5 entries, index 4 is the
// last.
bool CMessageScene::HasOlderEntry()
{
    if (!m_Owner)
        return false;
    const CBacklog& backlog = m_Owner->GetBacklog();
    if (backlog.IsOpen())
        return backlog.GetCount() > backlog.GetShownIndex() + 1;
    return backlog.GetCount() > (m_Owner->GetPanel().IsTextActive() ? 1 : 0);
}

bool CMessageScene::HasVoice()
{
    if (!m_Owner)
        return false;
    const CBacklog& backlog = m_Owner->GetBacklog();
    if (backlog.IsOpen())
        return backlog.ShownHasVoice();
    // Entry 0 is the current message only while its text is active; otherwise there is nothing to
    // replay.
    return m_Owner->GetPanel().IsTextActive() && backlog.HasVoice(0);
}

void CMessageScene::ReplayVoice()
{
    if (!HasVoice())
        return;
    CBacklog& backlog = m_Owner->GetBacklog();
    if (backlog.IsOpen())
        backlog.PlayShownVoice();
    else
        backlog.PlayVoice(0);
}

void CMessageScene::BacklogOlder()
{
    if (!HasOlderEntry())
        return;
    StopVoice();
    CBacklog& backlog = m_Owner->GetBacklog();
    if (backlog.IsOpen()) {
        backlog.ShowOlder();
    } else {
        // The backlog takes the panel's place, so the panel stops updating and drawing until
        // CloseBacklog.
        m_Sprites.SetSkipUpdate(&m_Owner->GetPanel(), true);
        m_Sprites.SetHidden(&m_Owner->GetPanel(), true);
        // Starts at entry 1 when entry 0 is the message just hidden, so that the first page is not
        // the same text again.
        backlog.Open(m_Owner->GetPanel().IsTextActive() ? 1 : 0);
    }
    _BacklogButtons();
}

void CMessageScene::BacklogNewer()
{
    if (!m_Owner || !m_Owner->GetBacklog().IsOpen())
        return;
    StopVoice();
    CBacklog& backlog = m_Owner->GetBacklog();
    const bool active = m_Owner->GetPanel().IsTextActive();
    const int32_t shown = backlog.GetShownIndex();
    // At the newest page, one step further returns to the panel. That page is entry 1 with active
    // text and entry 0 without: at index 2 with active text this still pages, at index 1 it
    // closes.
    if ((active && shown < 2) || (!active && shown == 0)) {
        CloseBacklog();
        return;
    }
    backlog.ShowNewer();
    _BacklogButtons();
}

void CMessageScene::CloseBacklog()
{
    if (!m_Owner)
        return;
    StopVoice();
    m_Sprites.SetSkipUpdate(&m_Owner->GetPanel(), false);
    m_Sprites.SetHidden(&m_Owner->GetPanel(), false);
    m_Owner->GetBacklog().Close();
    // After Close, because the button states depend on whether the backlog is open.
    _BacklogButtons();
}

// Needs an owner, which its callers have tested. The newer button works whenever the backlog is
// open, since on the newest page it closes it.
void CMessageScene::_BacklogButtons()
{
    CMessageWindow& window = m_Owner->GetWindow();
    window.SetButtonState(kButtonOlder, HasOlderEntry() ? kStateNormal : kStateDisabled);
    window.SetButtonState(kButtonNewer, m_Owner->GetBacklog().IsOpen() ? kStateNormal : kStateDisabled);
    window.SetButtonState(kButtonReplay, HasVoice() ? kStateNormal : kStateDisabled);
}

void CMessageScene::UpdateButtons()
{
    CGameApp* app = m_Owner ? m_Owner->GetApp() : nullptr;
    if (!app)
        return;
    _BacklogButtons();
    CMessageWindow& window = m_Owner->GetWindow();
    CValueFile& game = app->GetGameStore();
    window.SetButtonState(kButtonAuto, game.Value(story::kGameIntAuto) != 0 ? kStatePressed : kStateNormal);
    window.SetButtonState(kButtonSkip, game.Value(story::kGameIntSkip) != 0 ? kStatePressed : kStateNormal);
}

// Setting 0 gives 3 frames between glyphs and a 12-frame fade, setting 1 the panel's own defaults.
// A value outside 0 to 2 leaves the speed as it is.
void CMessageScene::ApplyTextSpeed()
{
    CGameApp* app = m_Owner ? m_Owner->GetApp() : nullptr;
    if (!app)
        return;
    switch (app->GetSettings().Value(kTextSpeed)) {
    case 0:
        m_Owner->GetPanel().SetTextSpeed(3, 12);
        break;
    case 1:
        m_Owner->GetPanel().SetTextSpeed(0, 5);
        break;
    case 2:
        m_Owner->GetPanel().SetTextSpeed(-1, 0);
        break;
    default:
        break;
    }
}

// The wait grows with the message's length in bytes, not characters: 20 two-byte characters make n
// = 40, so 320 frames at speed 0, 100 at speed 1, and none at other values. Without text the wait
// is fixed.
void CMessageScene::SetAutoWait()
{
    CGameApp* app = m_Owner ? m_Owner->GetApp() : nullptr;
    if (!app)
        return;
    const int32_t speed = app->GetSettings().Value(kAutoSpeed);
    if (m_Owner->GetPanel().IsTextActive()) {
        const int32_t n = int32_t(m_Owner->GetPanel().GetMessage().size());
        m_AutoCountdown = speed == 0 ? 2 * n + 240 : speed == 1 ? n + 60 : 0;
    } else {
        m_AutoCountdown = speed == 0 ? 120 : speed == 1 ? 60 : 0;
    }
}

bool CMessageScene::IsSkipping()
{
    CGameApp* app = m_Owner ? m_Owner->GetApp() : nullptr;
    if (!app)
        return false;
    // This limit comes first and so holds for the key, the mouse button and the switch alike.
    // Without a script nothing counts as read.
    if (app->GetSettings().Value(kSkipReadOnly) == 1) {
        CAdvCommandControl* script = m_Owner->GetSceneScript();
        if (!script || !m_Owner->GetReadText().IsRead(script->GetCurrentId()))
            return false;
    }
    // Ctrl and the right button do not skip during a cross-fade; the stored switch below still
    // does.
    if (!app->GetFader().IsActive()) {
        CKeyboard& keys = app->GetKeyboard();
        if (keys.IsPushed(kCtrlKey) || keys.IsDown(kCtrlKey))
            return true;
        if (app->GetMouse().IsRightDown() && app->GetSettings().Value(kRightButton) == 1)
            return true;
    }
    return app->GetGameStore().Value(story::kGameIntSkip) != 0;
}

bool CMessageScene::IsAutoReady()
{
    CGameApp* app = m_Owner ? m_Owner->GetApp() : nullptr;
    if (!app || app->GetGameStore().Value(story::kGameIntAuto) == 0 || !m_Owner->GetPanel().IsTextActive())
        return false;
    // Both the voice and the countdown must be over. They run side by side, so a 300-frame voice
    // with a countdown of 100 holds the message for the voice's length.
    CAdvSoundControl* sound = m_Owner->GetSoundControl();
    if (sound && sound->IsPlaying(kVoiceChannel))
        return false;
    return m_AutoCountdown == 0;
}
