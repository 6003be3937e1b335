#pragma once

#include "engine/framework/IScene.h"

class CAdvScene;

// The story screen's sub-scenes by id: 1 the message sub-scene and 3 the
// flow runner, both the owner's own and never made or deleted here; 2 the
// choice, 4 the chapter card and 5 the event sequence, each made new for
// every request. Any other id gives none.
class CAdvSubSceneFactory : public ISceneFactory {
public:
    // owner: not owned, outlives the factory.
    explicit CAdvSubSceneFactory(CAdvScene* owner) : m_Owner(owner) {}

    IScene* Create(int id) override;
    // Deletes the sub-scene unless it is none or one of the owner's own.
    void Release(IScene* scene) override;

private:
    CAdvScene* m_Owner;
};
