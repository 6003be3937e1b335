/*
 * Turns scene ids into scene objects. Create looks in a process-wide table of test makers first
 * and falls through to the built-in switch only when the id is not there. Scenes made by the
 * switch get the factory's owner before they are handed out. Release deletes what it is given
 * unless that is the owner's story scene.
 */
#include "game/scenes/CSceneFactory.h"

#include "game/app/CGameApp.h"
#include "game/app/CTransitionScene.h"
#include "game/app/IStoryScene.h"
#include "game/scenes/CMovieScene.h"
#include "game/scenes/CNoticeScene.h"
#include "game/scenes/CPictureScene.h"
#include "game/scenes/CStartupImage2Scene.h"
#include "game/scenes/CStartupImage3Scene.h"
#include "game/scenes/CStartupImage4Scene.h"
#include "game/scenes/CStartupScene.h"
#include "game/scenes/CTitleIntroScene.h"
#include "game/scenes/CTitleScene.h"

#include <map>
#include <new>

namespace {

// A function-local static is built on first use, so a maker may be registered during static
// initialisation too.
std::map<int, CSceneFactory::TestSceneMaker>& TestScenes()
{
    static std::map<int, CSceneFactory::TestSceneMaker> scenes;
    return scenes;
}

} // namespace

void CSceneFactory::SetTestScene(int id, TestSceneMaker make)
{
    if (make)
        TestScenes()[id] = std::move(make);
    else
        TestScenes().erase(id);
}

void CSceneFactory::ClearTestScenes()
{
    TestScenes().clear();
}

IScene* CSceneFactory::Create(int id)
{
    auto test = TestScenes().find(id);
    // Makers take the owner by reference, so without an owner the answer is null and the maker is
    // not run.
    if (test != TestScenes().end())
        return m_Owner ? test->second(*m_Owner) : nullptr;

    CSceneBase* scene = nullptr;
    switch (id) {
    case 1:
        scene = new (std::nothrow) CStartupScene;
        break;
    case 2:
        scene = new (std::nothrow) CStartupImage2Scene;
        break;
    case 3:
        scene = new (std::nothrow) CStartupImage3Scene;
        break;
    case 4:
        scene = new (std::nothrow) CStartupImage4Scene;
        break;
    case 5:
        scene = new (std::nothrow) CMovieScene;
        break;
    case 6:
        scene = new (std::nothrow) CTitleIntroScene;
        break;
    case 7:
        scene = new (std::nothrow) CTitleScene;
        break;
    case 17:
        scene = new (std::nothrow) CNoticeScene;
        break;
    case 18:
    case 19:
    case 20:
    case 22:
        scene = new (std::nothrow) CTransitionScene(id);
        break;
    case 21:
        return m_Owner ? m_Owner->GetAdvScene() : nullptr;
    case 23:
        scene = new (std::nothrow) CPictureScene;
        break;
    default:
        // 8 to 16: the menu screens are not in yet.
        return nullptr;
    }
    // A failed nothrow allocation arrives here as null. The owner is set after construction, so a
    // scene's constructor cannot use it yet; Init can.
    if (scene)
        scene->SetOwner(m_Owner);
    return scene;
}

void CSceneFactory::Release(IScene* scene)
{
    // The test compares pointers, not ids, so a test scene made under id 21 is deleted.
    if (!scene || (m_Owner && scene == m_Owner->GetAdvScene()))
        return;
    delete scene;
}
