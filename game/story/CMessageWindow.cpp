/*
 * Shows the message window's frame, seven buttons and their captions, and turns button events into
 * calls on one listener. Each button reports through a small listener object that adds its index,
 * and the pressed and clicked handlers choose the call by that index. Update feeds the mouse to
 * the button group, picks the caption to fade in, steps the fades and then updates the sprites.
 * Visibility is kept in the alphas: Show and Reveal raise them, Hide clears them, and IsShown
 * reads the frame's.
 */
#include "game/story/CMessageWindow.h"

#include "engine/graphics/CButtonSprite.h"
#include "engine/sound/CSoundChannel.h"
#include "game/app/CGameApp.h"
#include "game/app/CGameSceneControl.h"
#include "game/story/IMessageWindowListener.h"
#include "game/story/IStoryPartsOwner.h"
#include "game/ui/CCellButton.h"
#include "game/ui/CGlowButton.h"

namespace {

constexpr int32_t kFrameX = 12, kFrameY = 428;
// The settings screen called over the story, and its cross-fade.
constexpr int kSettingsScene = 16;
constexpr int32_t kFadeKind = 1, kFadeFrames = 20;
// Caption steps per frame.
constexpr int32_t kCaptionIn = 40, kCaptionOut = 25;

// One row per button; the row number is the index used throughout: 0 settings, 1 voice replay, 2
// auto, 3 skip, 4 newer, 5 older, 6 hide. A switch stays on after a press and reports on and off
// separately.
struct ButtonPlace {
    const char* image;
    bool isSwitch;
    int32_t x, y;
    const char* caption; // null: none
    int32_t captionX, captionY;
};

// The backlog buttons show each other's caption files.
constexpr ButtonPlace kButtons[CMessageWindow::kButtonCount] = {
    {"obj\\h_001_000.bmp", false, 706, 439, "obj\\h_002_000.bmp", 684, 500},
    {"obj\\h_001_001.bmp", false, 730, 484, "obj\\h_002_001.bmp", 672, 500},
    {"obj\\h_001_002.bmp", true, 706, 529, "obj\\h_002_002.bmp", 672, 500},
    {"obj\\h_001_003.bmp", true, 655, 529, "obj\\h_002_003.bmp", 672, 500},
    {"obj\\h_001_004.bmp", false, 631, 484, "obj\\h_002_005.bmp", 680, 500},
    {"obj\\h_001_005.bmp", false, 655, 439, "obj\\h_002_004.bmp", 680, 500},
    {"obj\\h_001_006.bmp", false, 755, 439, nullptr, 0, 0},
};

// States 0 and 1 both count as off, 2 and 3 as on; 4, disabled, belongs to neither. SetButtonState
// compares by these groups.
bool IsOff(int32_t state)
{
    return state == 0 || state == 1;
}

bool IsOn(int32_t state)
{
    return state == 2 || state == 3;
}

} // namespace

// Passes on the index, which the button pointer alone would not give.
void CMessageWindow::CButtonListener::OnPressed(CButtonSprite*)
{
    window->_OnPressed(index);
}

void CMessageWindow::CButtonListener::OnClicked(CButtonSprite*)
{
    window->_OnClicked(index);
}

void CMessageWindow::CButtonListener::OnHover(CButtonSprite*)
{
    window->_OnHover(index);
}

// Everything starts at alpha 0, so nothing is seen until Show or Reveal. The frame is pushed
// first, then the buttons, then the captions, which puts the captions on top.
CMessageWindow::CMessageWindow(IStoryPartsOwner* owner) : m_Owner(owner)
{
    m_Frame.Load("obj\\h_000_000.bmp", 0, false);
    m_Frame.SetPosition(kFrameX, kFrameY);
    m_Frame.SetAlpha(0);
    m_Control.PushTop(&m_Frame);

    for (int32_t i = 0; i < kButtonCount; ++i) {
        if (kButtons[i].isSwitch)
            m_Buttons[i] = std::make_unique<CCellButton>();
        else
            m_Buttons[i] = std::make_unique<CGlowButton>();
        m_Buttons[i]->Load(kButtons[i].image, 1, 5, 0, false);
    }
    for (int32_t i = 0; i < kButtonCount; ++i) {
        CButtonSprite& button = *m_Buttons[i];
        button.SetPosition(kButtons[i].x, kButtons[i].y);
        button.SetAlphaHitTest(true);
        button.SetAlpha(0);
        // The entry points back at this window and the button gets the entry's address, so both
        // have to stay where they are as long as the button can call.
        m_ButtonListeners[i].window = this;
        m_ButtonListeners[i].index = i;
        button.SetListener(&m_ButtonListeners[i]);
        m_Control.PushTop(&button);
        m_Group.Add(&button, false);
    }
    for (int32_t i = 0; i < kButtonCount; ++i) {
        if (!kButtons[i].caption)
            continue;
        m_Captions[i].Load(kButtons[i].caption, 0, false);
        m_Captions[i].SetPosition(kButtons[i].captionX, kButtons[i].captionY);
    }
    // Button 6 has no caption image, but its sprite is pushed as well, so loops over captions need
    // no special case.
    for (CImageSprite& caption : m_Captions) {
        caption.SetAlpha(0);
        m_Control.PushTop(&caption);
    }
}

// The group and the control hold plain pointers to the sprites, which are taken out before the
// members are destroyed.
CMessageWindow::~CMessageWindow()
{
    m_Group.Clear();
    for (int32_t i = 0; i < kButtonCount; ++i) {
        m_Control.Remove(m_Buttons[i].get());
        m_Control.Remove(&m_Captions[i]);
    }
    m_Control.Remove(&m_Frame);
}

void CMessageWindow::Update()
{
    // Without an application the mouse part is left out, while the captions and sprites still go
    // on.
    CGameApp* app = m_Owner ? m_Owner->GetApp() : nullptr;
    if (app) {
        int32_t x = 0, y = 0;
        app->GetMouse().GetCursorPos(x, y);
        m_Group.OnMouse(x, y, app->IsDecidePressed());

        // The lowest index wins if two buttons are hit at the same point.
        int32_t hit = -1;
        for (int32_t i = 0; i < kButtonCount && hit < 0; ++i)
            if (m_Buttons[i]->HitTest(x, y))
                hit = i;
        // No caption for the hide button, a disabled button or one at alpha 0. The argument -1
        // matches no index, so every visible caption fades out.
        if (hit < 0 || hit == kButtonCount - 1 || m_Buttons[hit]->GetState() == 4 || m_Buttons[hit]->GetAlpha() == 0) {
            _FadeOutCaptions(-1);
        } else {
            // A caption already at 256 is left alone; one that was fading out turns round from its
            // present alpha.
            if (m_Captions[hit].GetAlpha() < 255)
                m_CaptionStates[hit] = kCaptionFadingIn;
            _FadeOutCaptions(hit);
        }
        if (!IsCursorOverButton())
            _FadeOutCaptions(-1);
    }
    _StepCaptions();
    m_Control.Update();
}

// Captions at alpha 0 keep their state, as there is nothing left to fade.
void CMessageWindow::_FadeOutCaptions(int32_t except)
{
    for (int32_t i = 0; i < kButtonCount; ++i)
        if (i != except && m_Captions[i].GetAlpha() != 0)
            m_CaptionStates[i] = kCaptionFadingOut;
}

// Fading in takes 7 steps from 0: 40, 80 and so on to 240, then 280 passes 255 and is set to 256.
// Fading out from 256 takes 11: ten steps of 25 leave 6, and the next ends at 0. A caption that is
// shown or hidden is not touched.
void CMessageWindow::_StepCaptions()
{
    for (int32_t i = 0; i < kButtonCount; ++i) {
        CImageSprite& caption = m_Captions[i];
        if (m_CaptionStates[i] == kCaptionFadingIn) {
            const int32_t alpha = caption.GetAlpha() + kCaptionIn;
            if (alpha >= 255) {
                caption.SetAlpha(256);
                m_CaptionStates[i] = kCaptionShown;
            } else {
                caption.SetAlpha(alpha);
            }
        } else if (m_CaptionStates[i] == kCaptionFadingOut) {
            const int32_t alpha = caption.GetAlpha() - kCaptionOut;
            if (alpha <= 0) {
                caption.SetAlpha(0);
                m_CaptionStates[i] = kCaptionHidden;
            } else {
                caption.SetAlpha(alpha);
            }
        }
    }
}

void CMessageWindow::Draw(CSurface* target, RECT rect)
{
    m_Control.Draw(target, rect);
}

void CMessageWindow::Invalidate()
{
    m_Control.Invalidate();
}

void CMessageWindow::PostDraw()
{
    m_Control.PostDraw();
}

int32_t CMessageWindow::GetDirtyRectCount()
{
    return m_Control.GetDirtyRectCount();
}

RECT& CMessageWindow::GetDirtyRect(RECT& out, int32_t index)
{
    return m_Control.GetDirtyRect(out, index);
}

// The window takes no clip rectangle; GetClipRect gives an empty one and IsClipped false to match.
void CMessageWindow::SetClipRect(int32_t, int32_t, int32_t, int32_t)
{
}

RECT& CMessageWindow::GetClipRect(RECT& out)
{
    out = RECT{0, 0, 0, 0};
    return out;
}

bool CMessageWindow::IsClipped()
{
    return false;
}

bool CMessageWindow::IsDrawable()
{
    return m_Control.IsDrawable();
}

void CMessageWindow::SetListener(IMessageWindowListener* listener)
{
    m_Listener = listener;
}

// Like Show, but leaves the frame where it is instead of placing it again.
void CMessageWindow::Reveal()
{
    m_Frame.SetAlpha(256);
    _ShowButtons();
}

void CMessageWindow::Conceal()
{
    Hide();
}

void CMessageWindow::Show()
{
    m_Frame.SetPosition(kFrameX, kFrameY);
    m_Frame.SetAlpha(256);
    _ShowButtons();
}

void CMessageWindow::Hide()
{
    m_Frame.SetAlpha(0);
    for (auto& button : m_Buttons)
        button->SetAlpha(0);
    // Disabled as a group, since alpha 0 alone only makes the buttons invisible.
    m_Group.DisableAll();
    for (int32_t i = 0; i < kButtonCount; ++i) {
        // Captions go at once, without a fade. The state is reset too, or _StepCaptions would go
        // on raising a caption that was fading in.
        m_Captions[i].SetAlpha(0);
        m_CaptionStates[i] = kCaptionHidden;
    }
}

bool CMessageWindow::IsShown()
{
    return m_Frame.GetAlpha() != 0;
}

void CMessageWindow::_ShowButtons()
{
    for (int32_t i = 0; i < kButtonCount; ++i) {
        m_Buttons[i]->SetPosition(kButtons[i].x, kButtons[i].y);
        m_Buttons[i]->SetAlpha(256);
    }
    m_Group.EnableAll();
}

// A request within the current group changes nothing: a button in state 3 asked for 2 stays at 3,
// so callers may repeat the call freely. Going from 4 to 0 does change it. An index out of range
// is ignored.
void CMessageWindow::SetButtonState(int32_t i, int32_t state)
{
    CButtonSprite* button = GetButton(i);
    if (!button)
        return;
    const int32_t current = button->GetState();
    if (IsOff(state) && IsOff(current))
        return;
    if (IsOn(state) && IsOn(current))
        return;
    if (state == 4 && current == 4)
        return;
    button->SetStateSilent(state);
}

int32_t CMessageWindow::GetButtonState(int32_t i)
{
    CButtonSprite* button = GetButton(i);
    // An index out of range reads as 0, the same as a normal button.
    return button ? button->GetState() : 0;
}

// CMessageScene::Move asks this to tell a click on a button from one that advances the text.
bool CMessageWindow::IsCursorOverButton()
{
    for (auto& button : m_Buttons)
        if (button->HitTestCursor())
            return true;
    return false;
}

CButtonSprite* CMessageWindow::GetButton(int32_t i)
{
    return i >= 0 && i < kButtonCount ? m_Buttons[i].get() : nullptr;
}

CImageSprite* CMessageWindow::GetCaption(int32_t i)
{
    return i >= 0 && i < kButtonCount ? &m_Captions[i] : nullptr;
}

int32_t CMessageWindow::GetCaptionState(int32_t i) const
{
    return i >= 0 && i < kButtonCount ? m_CaptionStates[i] : kCaptionHidden;
}

// Does nothing when the owner, the application or the channel is missing.
void CMessageWindow::_PlaySystemSound(int32_t channel)
{
    CGameApp* app = m_Owner ? m_Owner->GetApp() : nullptr;
    if (CSoundChannel* sound = app ? app->GetChannel(channel) : nullptr)
        sound->Play(false, 0);
}

// For the two switches a press means turned on, and the click handler reports them turned off; the
// other buttons act on the click alone. Voice replay is the one button without the decide sound.
void CMessageWindow::_OnPressed(int32_t i)
{
    if (i != 1)
        _PlaySystemSound(CGameApp::kDecideSoundChannel);
    if (!m_Listener)
        return;
    if (i == 2)
        m_Listener->OnAuto(1);
    else if (i == 3)
        m_Listener->OnSkip(1);
}

void CMessageWindow::_OnClicked(int32_t i)
{
    switch (i) {
    case 0:
        // The listener comes first, so CMessageScene can stop the voice before the settings screen
        // is called. The call and its cross-fade go ahead without a listener too.
        if (m_Listener)
            m_Listener->OnConfig();
        if (CGameApp* app = m_Owner ? m_Owner->GetApp() : nullptr) {
            if (CGameSceneControl* scenes = app->GetSceneControl())
                scenes->CallKeep(kSettingsScene);
            app->GetFader().Start(kFadeKind, kFadeFrames);
        }
        break;
    case 1:
        if (m_Listener)
            m_Listener->OnReplayVoice();
        break;
    case 2:
        if (m_Listener)
            m_Listener->OnAuto(0);
        break;
    case 3:
        if (m_Listener)
            m_Listener->OnSkip(0);
        break;
    case 4:
        if (m_Listener)
            m_Listener->OnBacklogNewer();
        break;
    case 5:
        if (m_Listener)
            m_Listener->OnBacklogOlder();
        break;
    case 6:
        if (m_Listener)
            m_Listener->OnHide();
        break;
    default:
        break;
    }
}

// The index does not matter: every button has the same hover sound.
void CMessageWindow::_OnHover(int32_t)
{
    _PlaySystemSound(CGameApp::kHoverSoundChannel);
}
