#include "game/scenes/CGameBuilder.h"

#include "game/scenes/CBandStandIn.h"
#include "game/scenes/CSceneFactory.h"
#include "game/scenes/CStoryStandInScene.h"

#include <new>

ISceneFactory* CGameBuilder::CreateSceneFactory(CGameApp& app)
{
    return new (std::nothrow) CSceneFactory(&app);
}

IStoryScene* CGameBuilder::CreateStoryScene(CGameApp&)
{
    return new (std::nothrow) CStoryStandInScene;
}

ISprite* CGameBuilder::CreateBandImage(CGameApp&)
{
    return new (std::nothrow) CBandStandIn;
}
