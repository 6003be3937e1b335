#pragma once

#include "game/app/IGameBuilder.h"

// The game's own parts: its scene factory, the menus' band image and the
// confirmation dialog, and until the story screen is in, a stand-in for the
// story scene (it does nothing).
class CGameBuilder : public IGameBuilder {
public:
    ISceneFactory* CreateSceneFactory(CGameApp& app) override;
    IStoryScene* CreateStoryScene(CGameApp& app) override;
    IBandImage* CreateBandImage(CGameApp& app) override;
    IConfirmDialog* CreateConfirmDialog(CGameApp& app) override;
};
