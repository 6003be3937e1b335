#pragma once

#include "engine/framework/IScene.h"
#include "game/app/CGameObject.h"

#include <functional>

class CGameApp;

// The game's scenes by id, 1 to 23; an id whose scene does not exist yet
// gives none, as an unknown id does, and the screen stays as it was (black).
// Id 21 is the application's story scene itself, never made or deleted
// here.
class CSceneFactory : public ISceneFactory, public CGameObject {
public:
    // owner: the application every scene made gets as its owner.
    explicit CSceneFactory(CGameApp* owner) : m_Owner(owner) {}

    IScene* Create(int id) override;
    // Deletes the scene unless it is none or the story scene.
    void Release(IScene* scene) override;

    // For tests: from now on the factories of every application make scenes
    // of this id with make (given the owner), in place of the game's own
    // (21 included), and delete them on Release; a null make takes the id
    // back. Set between runs, on one thread.
    using TestSceneMaker = std::function<IScene*(CGameApp& owner)>;
    static void SetTestScene(int id, TestSceneMaker make);
    static void ClearTestScenes();

private:
    CGameApp* m_Owner;
};
