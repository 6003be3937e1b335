#pragma once

#include "game/app/IGameBuilder.h"

// The game's own parts: its scene factory, the story scene (a stand-in that
// does nothing until the story screen is in) and no band image yet.
class CGameBuilder : public IGameBuilder {
public:
    ISceneFactory* CreateSceneFactory(CGameApp& app) override;
    IStoryScene* CreateStoryScene(CGameApp& app) override;
    ISprite* CreateBandImage(CGameApp& app) override;
};
