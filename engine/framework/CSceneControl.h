#pragma once

#include "engine/framework/IScene.h"

#include <memory>
#include <vector>

class ISceneControl {
public:
    virtual void SetFactory(ISceneFactory* factory) = 0;
    virtual ISceneFactory* GetFactory() = 0;
    virtual void Change(int id) = 0;
    virtual void Call(int id) = 0;
    virtual void CallKeep(int id) = 0;
    virtual void Return() = 0;
    virtual void Quit() = 0;
    virtual void ClearStack() = 0;
    virtual int Update() = 0;
    virtual int Draw() = 0;
    virtual int Restore() = 0;
    virtual int Lost() = 0;
    virtual bool IsIdle() = 0;
    virtual int GetCurrentId() = 0;
    virtual IScene* GetCurrentScene() = 0;
    virtual ~ISceneControl() = default;
};

// The scene sequencer. Requests (Change, Call, CallKeep, Return, Quit) are
// only recorded and carried out at the start of the next Update, so a scene
// is never destroyed inside its own code. While a request is pending,
// Update, Draw, Restore and Lost return its code (1 change or call, 2 call
// keeping the caller, 3 return, 4 quit) instead of calling the scene.
class CSceneControl : public ISceneControl {
public:
    CSceneControl() = default;
    // Owns the factory.
    explicit CSceneControl(ISceneFactory* factory) : m_Factory(factory) {}
    CSceneControl(const CSceneControl&) = delete;
    CSceneControl& operator=(const CSceneControl&) = delete;
    ~CSceneControl() override;

    // Destroys the factory held so far; the scenes are not touched.
    void SetFactory(ISceneFactory* factory) override;
    ISceneFactory* GetFactory() override { return m_Factory.get(); }
    void Change(int id) override;
    // The caller is released and made anew when the callee returns.
    void Call(int id) override;
    // The caller lives on, on the stack, and is restored on return.
    void CallKeep(int id) override;
    // With an empty stack, the same as Quit.
    void Return() override;
    void Quit() override;
    // Releases every kept scene through the factory, bottom first.
    void ClearStack() override;
    int Update() override;
    int Draw() override;
    int Restore() override;
    // Reaches every kept scene of the stack, then the current one.
    int Lost() override;
    bool IsIdle() override;
    int GetCurrentId() override { return m_CurrentId; }
    IScene* GetCurrentScene() override { return m_Current; }

protected:
    // A scene has just become current (made by the factory, or kept and
    // back), before its Init or Restore. Nothing here.
    virtual void OnSceneCurrent(int /*id*/) {}

private:
    struct SceneStackEntry {
        IScene* scene; // null when only the id was kept
        int id;
    };

    void _Apply();
    void _CreateScene(int id);
    void _ReleaseCurrent();
    // A new request replaces the pending one: a kept scene that a replaced
    // Return had taken off the stack is released, not lost.
    void _DropPendingScene();

    std::unique_ptr<ISceneFactory> m_Factory;
    IScene* m_Current = nullptr;
    int m_CurrentId = -1;
    IScene* m_PendingScene = nullptr;
    int m_PendingId = -1;
    std::vector<SceneStackEntry> m_Stack;
    int m_PendingOp = 0;
    int m_RequesterId = 0;
};
