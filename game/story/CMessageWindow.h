#pragma once

#include "engine/graphics/CButtonGroup.h"
#include "engine/graphics/CImageSprite.h"
#include "engine/graphics/CSpriteControl.h"
#include "engine/graphics/IButtonListener.h"
#include "engine/graphics/ISprite.h"

#include <cstdint>
#include <memory>

class CButtonSprite;
class IMessageWindowListener;
class IStoryPartsOwner;

// The frame of the story's message area with its seven buttons (0 settings,
// 1 voice replay, 2 auto, 3 skip, 4 backlog newer, 5 backlog older, 6 hide)
// and a caption per button but 6 that fades in while the pointer rests on
// its button. Buttons 2 and 3 are on/off switches, the others action
// buttons. Everything stands at alpha 0 after construction, the buttons
// still enabled; Show or Reveal shows it.
//
// The owner (not owned, may be null) outlives the window; without an
// application the window takes no pointer and plays no sound. Application
// thread only.
class CMessageWindow : public ISprite {
public:
    static constexpr int32_t kButtonCount = 7;
    // Caption fade states.
    enum CaptionState : int32_t { kCaptionHidden = 0, kCaptionFadingIn = 1, kCaptionShown = 2, kCaptionFadingOut = 3 };

    explicit CMessageWindow(IStoryPartsOwner* owner);
    CMessageWindow(const CMessageWindow&) = delete;
    CMessageWindow& operator=(const CMessageWindow&) = delete;
    ~CMessageWindow() override;

    // The pointer to the buttons (they notify from here), the captions'
    // fades, then the sprites' Update. Once per frame.
    void Update() override;
    void Draw(CSurface* target, RECT rect) override;
    void Invalidate() override;
    void PostDraw() override;
    int32_t GetDirtyRectCount() override;
    RECT& GetDirtyRect(RECT& out, int32_t index) override;
    // Nothing: the window is never clipped.
    void SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    // All zero.
    RECT& GetClipRect(RECT& out) override;
    bool IsClipped() override;
    bool IsDrawable() override;

    // Not owned; null: no reports.
    void SetListener(IMessageWindowListener* listener);
    // Frame shown where it stands, then the buttons.
    void Reveal();
    void Conceal();
    // Frame at its place and shown, then the buttons placed, shown and
    // enabled.
    void Show();
    // Frame, buttons and captions at alpha 0, buttons disabled.
    void Hide();
    // The frame's alpha is not 0.
    bool IsShown();
    // For i in 0..6, without notification: states 0 and 1 take only on a
    // button in neither; 2 and 3 likewise; 4 only on a button not in 4; any
    // other value always. Other i: nothing.
    void SetButtonState(int32_t i, int32_t state);
    // 0 for i outside 0..6.
    int32_t GetButtonState(int32_t i);
    // Any button under the system pointer.
    bool IsCursorOverButton();

    // For looking inside (tests, tools); null outside 0..6 (caption 6 is
    // never loaded).
    CButtonSprite* GetButton(int32_t i);
    CImageSprite* GetCaption(int32_t i);
    int32_t GetCaptionState(int32_t i) const;
    CImageSprite& GetFrame() { return m_Frame; }

private:
    // Hands a button's notifications to the window with its number.
    class CButtonListener : public IButtonListener {
    public:
        void OnPressed(CButtonSprite* button) override;
        void OnClicked(CButtonSprite* button) override;
        void OnHover(CButtonSprite* button) override;

        CMessageWindow* window = nullptr;
        int32_t index = 0;
    };

    void _ShowButtons();
    void _OnPressed(int32_t i);
    void _OnClicked(int32_t i);
    void _OnHover(int32_t i);
    void _PlaySystemSound(int32_t channel);
    void _FadeOutCaptions(int32_t except);
    void _StepCaptions();

    CSpriteControl m_Control;
    CButtonGroup m_Group;
    CImageSprite m_Frame;
    std::unique_ptr<CButtonSprite> m_Buttons[kButtonCount];
    CButtonListener m_ButtonListeners[kButtonCount];
    CImageSprite m_Captions[kButtonCount];
    IMessageWindowListener* m_Listener = nullptr;
    int32_t m_CaptionStates[kButtonCount] = {};
    IStoryPartsOwner* m_Owner;
};
