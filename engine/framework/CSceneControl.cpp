/*
 * Runs one scene at a time and moves between scenes on request. A request fills the pending
 * fields; _Apply, called at the top of Update, takes them out, swaps m_Current and calls into the
 * new scene. m_Stack remembers the callers for Return. For example, Call(7) from scene 3 pushes
 * {null, 3}; when scene 7 calls Return, scene 3 is created anew and gets Init, then OnReturn(7).
 */
#include "engine/framework/CSceneControl.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kOpNone = 0;
constexpr int kOpCreate = 1;
constexpr int kOpCreateKeeping = 2;
constexpr int kOpReturn = 3;
constexpr int kOpQuit = 4;

} // namespace

CSceneControl::~CSceneControl()
{
    // All releasing goes through the factory, which is still there because members are destroyed
    // after this body.
    ClearStack();
    _DropPendingScene();
    _ReleaseCurrent();
}

void CSceneControl::SetFactory(ISceneFactory* factory)
{
    m_Factory.reset(factory);
}

void CSceneControl::_DropPendingScene()
{
    if (m_PendingScene && m_Factory)
        m_Factory->Release(m_PendingScene);
    m_PendingScene = nullptr;
}

void CSceneControl::_ReleaseCurrent()
{
    if (m_Factory && m_Current)
        m_Factory->Release(m_Current);
    m_Current = nullptr;
    m_CurrentId = -1;
}

void CSceneControl::Change(int id)
{
    m_RequesterId = m_CurrentId;
    _DropPendingScene();
    m_PendingId = id;
    m_PendingOp = kOpCreate;
}

void CSceneControl::Call(int id)
{
    m_RequesterId = m_CurrentId;
    m_Stack.push_back({nullptr, m_CurrentId});
    _DropPendingScene();
    m_PendingId = id;
    m_PendingOp = kOpCreate;
}

void CSceneControl::CallKeep(int id)
{
    m_Stack.push_back({m_Current, m_CurrentId});
    m_RequesterId = m_CurrentId;
    _DropPendingScene();
    // The caller now lives on the stack only, so until the next Update there is no current scene
    // and GetCurrentId gives 0.
    m_Current = nullptr;
    m_CurrentId = 0;
    m_PendingId = id;
    m_PendingOp = kOpCreateKeeping;
}

void CSceneControl::Return()
{
    m_RequesterId = m_CurrentId;
    _DropPendingScene();
    if (m_Stack.empty()) {
        m_PendingId = -1;
        m_PendingOp = kOpQuit;
        return;
    }
    const SceneStackEntry top = m_Stack.back();
    m_Stack.pop_back();
    m_PendingScene = top.scene;
    m_PendingId = top.id;
    m_PendingOp = kOpReturn;
}

void CSceneControl::Quit()
{
    _DropPendingScene();
    ClearStack();
    // Set last: scene code run by ClearStack may make requests of its own, and quitting has to win
    // over them.
    m_PendingOp = kOpQuit;
}

void CSceneControl::ClearStack()
{
    // Releasing runs scene code, which may push again: each round takes the
    // whole stack first.
    while (!m_Stack.empty()) {
        std::vector<SceneStackEntry> stack;
        stack.swap(m_Stack);
        if (m_Factory) {
            for (const SceneStackEntry& entry : stack)
                if (entry.scene)
                    m_Factory->Release(entry.scene);
        }
    }
    m_Stack.shrink_to_fit();
}

void CSceneControl::_CreateScene(int id)
{
    _ReleaseCurrent();
    if (m_Factory) {
        m_Current = m_Factory->Create(id);
        m_CurrentId = id;
    }
}

void CSceneControl::_Apply()
{
    if (m_PendingOp == kOpNone)
        return;
    // CallKeep has already moved its caller to the stack. In the other cases the release comes
    // before the request is read, so a request the scene makes while being released takes the
    // place of this one.
    if (m_PendingOp != kOpCreateKeeping)
        _ReleaseCurrent();

    const int requester = m_RequesterId;
    IScene* kept = m_PendingScene;
    const int id = m_PendingId;
    const int op = m_PendingOp;
    // Cleared before the new scene's code runs, because Init, Restore or OnReturn may record a
    // request that has to survive until the next Update.
    m_PendingScene = nullptr;
    m_PendingId = -1;
    m_PendingOp = kOpNone;

    if (op == kOpQuit)
        return;
    if (kept) {
        m_Current = kept;
        m_CurrentId = id;
        OnSceneCurrent(id);
        m_Current->Restore();
    } else {
        _CreateScene(id);
        if (m_Current) {
            OnSceneCurrent(id);
            m_Current->Init();
        }
    }
    // m_Current is checked again, since Init or Restore may have called CallKeep, which empties
    // it.
    if (op == kOpReturn && m_Current)
        m_Current->OnReturn(requester);
}

int CSceneControl::Update()
{
    _Apply();
    if (!m_Current)
        return 0;
    // The scene may have asked to leave while it was being set up; Move is then skipped.
    if (m_PendingOp != kOpNone)
        return m_PendingOp;
    return m_Current->Move();
}

int CSceneControl::Draw()
{
    if (!m_Current)
        return 0;
    if (m_PendingOp != kOpNone)
        return m_PendingOp;
    return m_Current->Draw();
}

int CSceneControl::Restore()
{
    if (!m_Current)
        return 0;
    if (m_PendingOp != kOpNone)
        return m_PendingOp;
    return m_Current->Restore();
}

int CSceneControl::Lost()
{
    // A kept scene's Lost may make a request that changes the stack: walk a
    // copy, skipping scenes that are neither on the stack nor the pending
    // one any more (they may have been released).
    const std::vector<SceneStackEntry> stack = m_Stack;
    for (const SceneStackEntry& entry : stack) {
        if (!entry.scene)
            continue;
        const bool kept = entry.scene == m_PendingScene ||
            std::any_of(
                m_Stack.begin(), m_Stack.end(), [&](const SceneStackEntry& e) { return e.scene == entry.scene; });
        if (kept)
            entry.scene->Lost();
    }
    if (!m_Current)
        return 0;
    if (m_PendingOp != kOpNone)
        return m_PendingOp;
    return m_Current->Lost();
}

bool CSceneControl::IsIdle()
{
    // Quit leaves a request pending, so this turns true only after the next Update.
    return !m_Current && m_PendingOp == kOpNone && m_Stack.empty();
}
