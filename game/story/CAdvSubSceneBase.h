#pragma once

#include "engine/framework/IScene.h"
#include "game/app/CGameObject.h"

class CAdvScene;

// The base of the story screen's sub-scenes: each operation does nothing
// unless a sub-scene overrides it. The owner is set before Init and
// outlives the sub-scene; a sub-scene reaches the application, the stores
// and the parts through it.
class CAdvSubSceneBase : public IScene, public CGameObject {
public:
    CAdvSubSceneBase() = default;
    CAdvSubSceneBase(const CAdvSubSceneBase&) = delete;
    CAdvSubSceneBase& operator=(const CAdvSubSceneBase&) = delete;
    ~CAdvSubSceneBase() override = default;

    int Init() override { return 0; }
    int Move() override { return 0; }
    int Draw() override { return 0; }
    int Restore() override { return 0; }
    int Lost() override { return 0; }
    void OnReturn(int /*id*/) override {}

    void SetOwner(CAdvScene* owner) { m_Owner = owner; }
    CAdvScene* GetOwner() const { return m_Owner; }

protected:
    CAdvScene* m_Owner = nullptr;
};
