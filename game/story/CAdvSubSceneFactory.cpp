/*
 * Hands the story's sub-scene manager its scenes by id and takes them back. Two belong to the
 * owner and are only lent; the rest are allocated in Create and must come back through Release to
 * be freed.
 */
#include "game/story/CAdvSubSceneFactory.h"

#include "game/story/CAdvScene.h"
#include "game/story/CChapterCardScene.h"
#include "game/story/CEventSequenceScene.h"
#include "game/story/CFlowChart.h"
#include "game/story/CMessageScene.h"
#include "game/story/CSelectScene.h"

namespace {

template <class Scene>
IScene* Made(CAdvScene* owner)
{
    // The owner is set before the scene is handed out, so it is already there when Init runs.
    auto* scene = new Scene;
    scene->SetOwner(owner);
    return scene;
}

} // namespace

IScene* CAdvSubSceneFactory::Create(int id)
{
    if (!m_Owner)
        return nullptr;
    switch (id) {
    case CAdvScene::kMessageSubScene:
        return m_Owner->GetMessageScene();
    case CSelectScene::kSubSceneId:
        return new CSelectScene(m_Owner);
    case CAdvScene::kFlowSubScene:
        return m_Owner->GetFlowRunner();
    case CChapterCardScene::kSubSceneId:
        return Made<CChapterCardScene>(m_Owner);
    case CEventSequenceScene::kSubSceneId:
        return Made<CEventSequenceScene>(m_Owner);
    default:
        return nullptr;
    }
}

void CAdvSubSceneFactory::Release(IScene* scene)
{
    if (!scene || !m_Owner)
        return;
    // The owner holds these two in unique_ptrs; deleting them here would free them twice.
    if (scene == m_Owner->GetMessageScene() || scene == m_Owner->GetFlowRunner())
        return;
    delete scene;
}
