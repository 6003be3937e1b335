#pragma once

#include "engine/graphics/CButtonGroup.h"
#include "engine/graphics/CImageSprite.h"
#include "engine/graphics/CSpriteControl.h"
#include "engine/graphics/IButtonListener.h"
#include "game/app/CGameObject.h"
#include "game/app/IConfirmDialog.h"
#include "game/ui/CGlowButton.h"

#include <cstdint>

class CGameApp;
class CSurface;

// The game's yes/no question: a message picture with a yes and a no button
// that comes and goes through a wipe shaped by the rule picture
// "obj\d_007_001.bmp" (blit mode 4 through the global BlitRuleMask). It
// runs no loop and dims nothing: the owner keeps it in a sprite list,
// updates it every frame and polls it (see IConfirmDialog).
//
// Kinds 0, 1 and 2 show "obj\d_007_004.bmp", "obj\d_007_000.bmp" and
// "obj\d_007_002.bmp" at (248, 213); kind 3 the buttons alone. The buttons
// ("obj\d_009_000.bmp" yes, "obj\d_009_001.bmp" no, five looks one under the
// other) stand at (328, 276) and (408, 276). During a wipe only the panel is
// drawn, a picture composed of the message and both buttons' normal looks,
// uncovered by 50 of 1024 a frame when opening (21 frames) and covered by 64
// when closing (16 frames); once open, the real message and buttons show
// and the buttons take the mouse until one is clicked.
class CConfirmDialog : public CGameObject, public IConfirmDialog {
public:
    CConfirmDialog();
    CConfirmDialog(const CConfirmDialog&) = delete;
    CConfirmDialog& operator=(const CConfirmDialog&) = delete;
    // Reset, then the parts.
    ~CConfirmDialog() override;

    // Not owned; set before Open and outlives the dialog. Its mouse and
    // decide test drive the buttons, its channels 6 and 7 sound them.
    void SetOwner(CGameApp* owner) { m_Owner = owner; }
    CGameApp* GetOwner() const { return m_Owner; }

    // The owner's pointer and decide press to the buttons, one wipe step,
    // then the parts' Update.
    void Update() override;
    // The rest are the parts' sprite list's.
    void Draw(CSurface* target, RECT rect) override;
    void Invalidate() override;
    void PostDraw() override;
    int32_t GetDirtyRectCount() override;
    RECT& GetDirtyRect(RECT& out, int32_t index) override;
    void SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    RECT& GetClipRect(RECT& out) override;
    bool IsClipped() override;
    bool IsDrawable() override;

    bool Open(int32_t kind) override;
    // Both load the rule picture into BlitRuleMask at its own size (a
    // picture that does not load leaves the mask as it was), with the
    // widest soft edge, and compose the panel; the message and the buttons
    // hide and take no mouse until the opening ends.
    void StartOpen() override;
    void StartClose() override;
    void Reset() override;
    int32_t GetState() override { return m_State; }
    bool IsAnimating() override { return m_State == kOpening || m_State == kClosing; }
    bool IsOpenOrOpening() override { return m_State == kOpening || m_State == kOpen; }
    bool IsAnswered() override { return m_Answered; }
    int32_t GetAnswer() override { return m_Answer; }

    // How far the wipe has uncovered the panel, 0..1024.
    int32_t GetProgress() const { return m_Progress; }
    // The parts, for tests.
    CImageSprite& GetMessageSprite() { return m_Message; }
    CImageSprite& GetPanelSprite() { return m_Panel; }
    CGlowButton& GetYesButton() { return m_Yes; }
    CGlowButton& GetNoButton() { return m_No; }

    // Turns a surface's colour key into its alpha plane: alpha on, every
    // pixel 0 where it equals the key and 255 elsewhere, then the key off.
    // Equality looks at the colour bits the depth keeps (5-5-5 at 15 bits,
    // 5-6-5 at 16, the three colour bytes at 24 and 32); at any other depth
    // the plane is left as it is. Nothing for a surface that is not created.
    static void ColorKeyToAlpha(CSurface* surface);

private:
    // Answers for the dialog with the button's answer.
    class CListener : public IButtonListener {
    public:
        CListener(CConfirmDialog& dialog, int32_t answer) : m_Dialog(dialog), m_Answer(answer) {}
        void OnPressed(CButtonSprite* button) override;
        void OnClicked(CButtonSprite* button) override;
        void OnHover(CButtonSprite* button) override;

    private:
        CConfirmDialog& m_Dialog;
        int32_t m_Answer;
    };

    void _PlaySound(int32_t channel);
    void _OnAnswer(int32_t answer);
    // The message and both buttons.
    void _SetPartsHidden(bool hidden);
    void _SetClosed();
    void _SetOpen();
    void _StartWipe(int32_t state, int32_t progress);
    void _ComposePanel();
    void _Step();

    CGameApp* m_Owner = nullptr;
    CSpriteControl m_Sprites;
    CButtonGroup m_Group;
    CImageSprite m_Message;
    CImageSprite m_Panel;
    CGlowButton m_Yes;
    CGlowButton m_No;
    CListener m_YesListener{*this, kYes};
    CListener m_NoListener{*this, kNo};
    bool m_Answered = false;
    int32_t m_Answer = kYes;
    int32_t m_State = kClosed;
    int32_t m_Progress = 0;
};
