#pragma once

#include "engine/framework/IScene.h"
#include "game/app/CGameObject.h"

class CGameApp;

// The base of every game scene: each operation does nothing unless a scene
// overrides it. The owner is set by whoever makes the scene (the scene
// factory; the application for its story scene) before Init, and outlives
// the scene.
class CSceneBase : public IScene, public CGameObject {
public:
    CSceneBase() = default;
    CSceneBase(const CSceneBase&) = delete;
    CSceneBase& operator=(const CSceneBase&) = delete;
    ~CSceneBase() override = default;

    int Init() override { return 0; }
    int Move() override { return 0; }
    int Draw() override { return 0; }
    int Restore() override { return 0; }
    int Lost() override { return 0; }
    void OnReturn(int /*id*/) override {}

    void SetOwner(CGameApp* owner) { m_Owner = owner; }
    CGameApp* GetOwner() const { return m_Owner; }

protected:
    CGameApp* m_Owner = nullptr;
};
