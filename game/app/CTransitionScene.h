#pragma once

#include "game/app/CSceneBase.h"

// Scenes 18, 19, 20 and 22: black, then, once no cross-fade is running any
// more, a 30-frame cross-fade of kind 1 together with the scene's request:
// 18 Change(21), 19 Call(21), 20 CallKeep(21), 22 Change(1). When the
// story returns to 19 or 20 they return at once as well, to whoever called
// them.
class CTransitionScene : public CSceneBase {
public:
    enum class Request { Change, Call, CallKeep };

    // id: 18, 19, 20 or 22.
    explicit CTransitionScene(int id);

    int Init() override;
    int Move() override;
    void OnReturn(int id) override;

    Request GetRequest() const { return m_Request; }
    int GetTarget() const { return m_Target; }

private:
    Request m_Request;
    int m_Target;
};
