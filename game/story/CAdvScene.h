#pragma once

#include "engine/adv/core/CAdvCommandControl.h"
#include "engine/adv/core/IScriptMonitor.h"
#include "engine/framework/CSceneControl.h"
#include "game/app/IStoryScene.h"
#include "game/story/CAdvCommandSetA.h"
#include "game/story/CAdvCommandSetB.h"
#include "game/story/CAdvPictureControl.h"
#include "game/story/CAdvSoundControl.h"
#include "game/story/CBacklog.h"
#include "game/story/CMessagePanel.h"
#include "game/story/CMessageWindow.h"
#include "game/story/CReadTextRecord.h"
#include "game/story/CStoryRecord.h"
#include "game/story/IStoryPartsOwner.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CFlowChart;
class CMessageScene;

// The story screen, scene 21: built once by the application and kept for
// the whole run. It owns the story's parts and runs them through its own
// sub-scene manager: sub-scene 1 reads the scene script's messages, 3 runs
// the flow. Application thread only.
class CAdvScene : public IStoryScene, public IStoryPartsOwner {
public:
    static constexpr int32_t kMessageSubScene = 1;
    static constexpr int32_t kFlowSubScene = 3;
    static constexpr int32_t kTitleScene = 7;

    CAdvScene();
    ~CAdvScene() override;

    // The story's start, each time scene 21 becomes current by a change or a
    // call.
    int Init() override;
    int Move() override;
    int Draw() override;
    int Restore() override;
    int Lost() override;
    void OnReturn(int id) override;

    void BuildParts() override;
    // Rebuilds the story from the game store (a copy of a save slot).
    virtual void RestoreAfterLoad();

    CGameApp* GetApp() override { return m_Owner; }
    // Null before BuildParts.
    CAdvSoundControl* GetSoundControl() override { return m_Sound.get(); }

    // Game int 145 := id, then the change at the manager's next update. An
    // id without a sub-scene reports and returns to the title.
    void RequestSubScene(int32_t id);
    void ResetParts();
    // Loads a scene script into the scene-script control at its start
    // record, with its read-text record (the previous script's written back
    // first, whether or not this one loads); remember sets game string 1 and
    // game int 141 := 1. Whether the script loaded; one that does not is
    // reported.
    bool LoadSceneScript(const std::string& name, bool remember);
    // What a story that cannot go on does: every story sound fades out over
    // 400 ms, the application's stack is cleared and the title comes in
    // with a cross-fade over 40 frames.
    void ReturnToTitle();
    // The end of a replay: game int 147 := 0, the application returns to
    // the screen that started it with a cross-fade over 20 frames, and the
    // parts are reset.
    void EndReplay();
    // Tells the script monitor and the run's record of a fault the story
    // goes on past (see StoryReport.h).
    void Report(
        IScriptMonitor::Diagnostic kind, const std::string& file, const CAdvCommand* record, const std::string& what);
    CStoryRecord& GetRecord() { return m_Record; }

    // Called at the scene script's end; false when nothing takes over there
    // (the flow runner does).
    bool OnSceneScriptEnd();

    // For tests and the headless harness: the next Init plays these scene
    // scripts alone, one after the other, without a flow script; after the
    // last one the application closes. An empty list restores the normal
    // start. Process-wide; set between runs.
    static void SetSceneScripts(std::vector<std::string> names);

    CAdvCommandControl* GetSceneScript() { return m_SceneScript.get(); }
    CAdvCommandControl* GetFlowScript() { return m_FlowScript.get(); }
    CReadTextRecord& GetReadText() { return m_ReadText; }
    CAdvCommandSetB& GetSceneCommands() { return m_SceneCommands; }
    CAdvPictureControl* GetPictureControl() { return m_Picture.get(); }
    CMessageWindow& GetWindow() { return m_Window; }
    CMessagePanel& GetPanel() { return m_Panel; }
    CBacklog& GetBacklog() { return m_Backlog; }
    // Null before BuildParts.
    CMessageScene* GetMessageScene() { return m_MessageScene.get(); }
    CFlowChart* GetFlowRunner() { return m_FlowRunner.get(); }
    CSceneControl* GetSubScenes() { return m_SubScenes.get(); }
    // Frames the message sub-scene still waits before it runs the scene
    // script again.
    int32_t& WaitFrames() { return m_WaitFrames; }

private:
    void _DeleteParts();

    std::unique_ptr<CSceneControl> m_SubScenes;
    std::unique_ptr<CAdvCommandControl> m_SceneScript;
    std::unique_ptr<CAdvCommandControl> m_FlowScript;
    CReadTextRecord m_ReadText;
    CAdvCommandSetB m_SceneCommands;
    CAdvCommandSetA m_FlowCommands;
    std::unique_ptr<CAdvPictureControl> m_Picture;
    std::unique_ptr<CAdvSoundControl> m_Sound;
    CMessageWindow m_Window;
    CMessagePanel m_Panel;
    CBacklog m_Backlog;
    int32_t m_WaitFrames = 0;
    std::unique_ptr<CMessageScene> m_MessageScene;
    std::unique_ptr<CFlowChart> m_FlowRunner;
    CStoryRecord m_Record;
    // The scene scripts still to play alone, in order (SetSceneScripts).
    std::vector<std::string> m_ScriptQueue;
};
