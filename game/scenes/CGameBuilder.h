#pragma once

#include "game/app/IGameBuilder.h"

// The game's own parts: its scene factory, and until the story screen and
// the band are in, stand-ins for the story scene (it does nothing) and the
// band image (it draws nothing).
class CGameBuilder : public IGameBuilder {
public:
    ISceneFactory* CreateSceneFactory(CGameApp& app) override;
    IStoryScene* CreateStoryScene(CGameApp& app) override;
    ISprite* CreateBandImage(CGameApp& app) override;
};
