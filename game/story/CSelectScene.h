#pragma once

#include "engine/graphics/CImageSprite.h"
#include "engine/graphics/CSpriteControl.h"
#include "engine/graphics/CSurface.h"
#include "game/story/CAdvSubSceneBase.h"
#include "game/story/CSlideSprite.h"
#include "game/story/IMessageWindowListener.h"
#include "game/ui/CSelectItem.h"

#include <cstdint>
#include <string>

// Sub-scene 2, a choice: up to four answers, each a picture (game strings
// 40..43, their number game int 144), on a panel that opens out of its
// centre over 16 frames above a copy of the stage at half brightness, with
// the message window and the backlog over it. Once the panel is open the
// player hovers and clicks a row; the choice writes the row (0-based) into
// game int 60 and hands over to the flow runner (sub-scene 3). A choice of
// no rows cannot be answered: it hands over at its first frame with row 0.
// Made by the sub-scene factory for each choice and deleted at the next
// change. Application thread only.
class CSelectScene : public CAdvSubSceneBase, public IMessageWindowListener {
public:
    static constexpr int32_t kSubSceneId = 2;
    static constexpr int32_t kMaxRows = 4;
    // The panel's top-left corner on the screen.
    static constexpr int32_t kPanelX = 68;
    static constexpr int32_t kPanelY = 128;
    // Row i's picture stands at (kRowX, kRowY + kRowPitch * i).
    static constexpr int32_t kRowX = 158;
    static constexpr int32_t kRowY = 149;
    static constexpr int32_t kRowPitch = 38;
    static constexpr int32_t kDecideFadeFrames = 30;

    // owner: not owned, outlives the sub-scene.
    explicit CSelectScene(CAdvScene* owner) { SetOwner(owner); }
    ~CSelectScene() override;

    // Start: the stage settled, the window revealed, the backdrop captured,
    // the panel opening.
    int Init() override;
    int Move() override;
    int Draw() override;
    int Restore() override;
    int Lost() override;

    // The window's buttons, forwarded to the message sub-scene.
    void OnConfig() override;
    void OnReplayVoice() override;
    void OnAuto(int32_t on) override;
    void OnSkip(int32_t on) override;
    void OnBacklogOlder() override;
    void OnBacklogNewer() override;
    void OnHide() override;

    // The message window (and the backlog when it is open) hidden and shown
    // by the player.
    void HideWindow();
    void ShowWindow();

    // For looking inside (tests, tools).
    int32_t GetRowCount() const { return m_RowCount; }
    bool IsComposed() const { return m_Composed; }
    bool IsWindowHidden() const { return m_Hidden; }
    CSelectItem& GetList() { return m_List; }
    CSlideSprite& GetPanel() { return m_Panel; }
    CImageSprite& GetBackdrop() { return m_Backdrop; }
    // Null outside 0..3.
    CImageSprite* GetRow(int32_t i) { return i >= 0 && i < kMaxRows ? &m_Rows[i] : nullptr; }
    CSpriteControl& GetSprites() { return m_Sprites; }

private:
    void _CaptureBackdrop();
    void _Compose();
    void _Uncompose();
    // The composite: the background with every loaded row drawn in.
    void _BuildComposite();
    void _SetWindowFlags(bool on);
    // Draws the application's scenes, renders the cross-fade and presents:
    // a frame seen inside this one.
    void _PresentExtra();
    // The backlog paging of the reading screen; true when it ends the frame.
    bool _PageBacklog(bool decide, bool cancel);
    void _Report(bool file, const std::string& what);

    CSpriteControl m_Sprites;
    CImageSprite m_Backdrop;
    CSlideSprite m_Panel;
    CSelectItem m_List;
    CImageSprite m_Rows[kMaxRows];
    CSurface m_Background;
    CSurface m_Composite;
    int32_t m_RowCount = 0;
    bool m_Composed = false;
    bool m_Hidden = false;
    bool m_Started = false;
};
