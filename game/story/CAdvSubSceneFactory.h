#pragma once

#include "engine/framework/IScene.h"

class CAdvScene;

// The story screen's sub-scenes by id: 1 the message sub-scene and 3 the
// flow runner, both the owner's own and never made or deleted here; 2 a new
// choice each time. The chapter card (4) and the event sequence (5) are not
// in yet: they and any other id give none.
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
