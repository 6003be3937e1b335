/*
 * Makes the game's parts with new (std::nothrow), so that a failed allocation reaches the caller
 * as null and not as an exception.
 */
#include "game/scenes/CGameBuilder.h"

#include "game/scenes/CSceneFactory.h"
#include "game/story/CAdvScene.h"
#include "game/ui/CBandImage.h"
#include "game/ui/CConfirmDialog.h"

#include <new>

ISceneFactory* CGameBuilder::CreateSceneFactory(CGameApp& app)
{
    return new (std::nothrow) CSceneFactory(&app);
}

IStoryScene* CGameBuilder::CreateStoryScene(CGameApp&)
{
    return new (std::nothrow) CAdvScene;
}

IBandImage* CGameBuilder::CreateBandImage(CGameApp&)
{
    return new (std::nothrow) CBandImage;
}

IConfirmDialog* CGameBuilder::CreateConfirmDialog(CGameApp& app)
{
    auto* dialog = new (std::nothrow) CConfirmDialog;
    // SetOwner needs a real object; null is returned as it is.
    if (dialog)
        dialog->SetOwner(&app);
    return dialog;
}
