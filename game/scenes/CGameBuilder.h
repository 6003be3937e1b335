#pragma once

#include "game/app/IGameBuilder.h"

// The game's own parts: its scene factory, the story scene, and until the
// band is in, a stand-in for the band image (it draws nothing).
class CGameBuilder : public IGameBuilder {
public:
    ISceneFactory* CreateSceneFactory(CGameApp& app) override;
    IStoryScene* CreateStoryScene(CGameApp& app) override;
    ISprite* CreateBandImage(CGameApp& app) override;
};
