#pragma once

#include "engine/graphics/CAccelCounter.h"
#include "engine/graphics/CButtonGroup.h"
#include "engine/graphics/CImageSprite.h"
#include "engine/graphics/CSurface.h"
#include "engine/graphics/IButtonListener.h"
#include "game/scenes/CSpriteSceneBase.h"
#include "game/ui/CGlowButton.h"

#include <cstdint>
#include <memory>

// Scene 7, the title menu over the darkened band: ten button slots, of
// which 0 (new game), 3 (load), 8 (settings) and 9 (quit) have pictures;
// the others (a second new-game entry, the second route, the extras
// sub-menu and its three entries) stay empty, never shown or hit. The
// buttons fade in over 22 frames and react only once all have arrived.
// Made anew each time a called menu screen returns.
class CTitleScene : public CSpriteSceneBase {
public:
    static constexpr int32_t kSlotCount = 10;

    CTitleScene();
    ~CTitleScene() override;

    int Init() override;
    int Move() override;
    // The darkened copies are built again before the sprites' PostDraw.
    int Lost() override;

    // -1 before Init; 0 the main menu, 1 the new-game sub-menu, 2 the
    // extras sub-menu.
    int32_t GetState() const { return m_State; }
    CGlowButton* GetButton(int32_t slot) { return m_Buttons[slot].get(); }

private:
    class CListener : public IButtonListener {
    public:
        void OnPressed(CButtonSprite* button) override;
        void OnClicked(CButtonSprite* button) override;
        void OnHover(CButtonSprite* button) override;
        CTitleScene* m_Owner = nullptr;
    };

    void _BuildCopies();
    void _PlaySound(int32_t channel);
    void _OnClicked(const CListener* listener);
    void _NewGame(bool secondRoute);
    void _CallMenu(int id);
    // Back to the main menu, which fades in again.
    void _MainMenu();
    // The slots in `shown` gain 12 alpha a frame up to 256, the others lose
    // 12 down to 0; true once all have arrived.
    bool _FadeSlots(uint32_t shown);
    // States 1 and 2: the sub-menu's slots ease into place and fade in,
    // then only they react until cancel.
    struct SubMenu;
    void _MoveSubMenu(const SubMenu& menu);

    int32_t m_State = -1;
    int32_t m_Stage = 0;
    CAccelCounter m_CounterX[kSlotCount];
    CAccelCounter m_CounterY[kSlotCount];
    CButtonGroup m_Group;
    CSurface m_LogoCopy;
    CSurface m_FooterCopy;
    CImageSprite m_Logo;
    CImageSprite m_Footer;
    std::unique_ptr<CGlowButton> m_Buttons[kSlotCount];
    CListener m_Listeners[kSlotCount];
};
