#include "game/scenes/CGameBuilder.h"

#include "game/scenes/CBandStandIn.h"
#include "game/scenes/CSceneFactory.h"
#include "game/story/CAdvScene.h"

#include <new>

ISceneFactory* CGameBuilder::CreateSceneFactory(CGameApp& app)
{
    return new (std::nothrow) CSceneFactory(&app);
}

IStoryScene* CGameBuilder::CreateStoryScene(CGameApp&)
{
    return new (std::nothrow) CAdvScene;
}

ISprite* CGameBuilder::CreateBandImage(CGameApp&)
{
    return new (std::nothrow) CBandStandIn;
}
