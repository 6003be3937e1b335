#pragma once

#include "game/app/IGameBuilder.h"

// The game's own parts: its scene factory, the story scene, the menus' band
// image and the confirmation dialog.
class CGameBuilder : public IGameBuilder {
public:
    ISceneFactory* CreateSceneFactory(CGameApp& app) override;
    IStoryScene* CreateStoryScene(CGameApp& app) override;
    IBandImage* CreateBandImage(CGameApp& app) override;
    IConfirmDialog* CreateConfirmDialog(CGameApp& app) override;
};
