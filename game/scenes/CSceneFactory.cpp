#include "game/scenes/CSceneFactory.h"

#include "game/app/CGameApp.h"
#include "game/app/CTransitionScene.h"
#include "game/app/IStoryScene.h"
#include "game/scenes/CPictureScene.h"

#include <map>
#include <new>

namespace {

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
    if (test != TestScenes().end())
        return m_Owner ? test->second(*m_Owner) : nullptr;

    CSceneBase* scene = nullptr;
    switch (id) {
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
        // 1 to 17: the start-up, title, menu and notice scenes are not in
        // yet.
        return nullptr;
    }
    if (scene)
        scene->SetOwner(m_Owner);
    return scene;
}

void CSceneFactory::Release(IScene* scene)
{
    if (!scene || (m_Owner && scene == m_Owner->GetAdvScene()))
        return;
    delete scene;
}
