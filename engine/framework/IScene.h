#pragma once

// One scene of the program. The int results are passed through by the
// sequencer and carry no meaning of their own.
class IScene {
public:
    // Once, right after the factory created the scene.
    virtual int Init() = 0;
    // Once a frame.
    virtual int Move() = 0;
    virtual int Draw() = 0;
    // Rebuild what lost surfaces took away; also on a kept scene when it
    // becomes current again.
    virtual int Restore() = 0;
    virtual int Lost() = 0;
    // A scene this one called has returned; id is that scene's id.
    virtual void OnReturn(int id) = 0;
    virtual ~IScene() = default;
};

// Makes scenes from ids and takes them back.
class ISceneFactory {
public:
    // A new scene, or null when the id has none.
    virtual IScene* Create(int id) = 0;
    virtual void Release(IScene* scene) = 0;
    virtual ~ISceneFactory() = default;
};
