#pragma once

#include "engine/framework/CSceneControl.h"

class CGameHarness;

// The application's scene sequencer: a CSceneControl that tells the harness
// every Change, Call, CallKeep and Return as it is asked for, and every
// scene as it becomes current.
class CGameSceneControl : public CSceneControl {
public:
    // harness: not owned; null records nothing.
    explicit CGameSceneControl(CGameHarness* harness) : m_Harness(harness) {}

    void Change(int id) override;
    void Call(int id) override;
    void CallKeep(int id) override;
    void Return() override;

protected:
    void OnSceneCurrent(int id) override;

private:
    CGameHarness* m_Harness;
};
