#pragma once

#include "engine/framework/CFrameAppBase.h"
#include "game/app/CGameApp.h"

// The game's frame application: its window has the game's caption, the
// maximise box (the full-screen switch) and the game's icon; its
// application thread builds the CGameApp, runs its frame loop and destroys
// it. A close request asks the player unless confirmations are off.
class CGameWindow : public CFrameAppBase {
public:
    // The window's icon resource.
    static constexpr const char* kIconName = "ID_ICON";

    // config: handed to the application; its builder and harness outlive
    // the window object.
    explicit CGameWindow(const CGameConfig& config);
    ~CGameWindow() override;

    void Main() override;
    void OnSetupWindow(CWindowDesc& desc) override;
    // True when confirmations (settings entry 2) are off, when the player
    // answers yes, and when the question cannot be shown at all, so that the
    // window can always be closed.
    bool CanClose() override;
    // Writes the mode into settings entry 0 while the application exists.
    void OnScreenModeChanged(int32_t mode) override;

private:
    CGameConfig m_Config;
};
