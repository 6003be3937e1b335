/*
 * Owns the parts of the story and moves control between its sub-scenes. BuildParts must come
 * before Init, which chooses how to begin: listed scripts, a replay, a loaded game or a new story.
 * From then on RequestSubScene switches between the flow runner, the messages and the other
 * sub-scenes, and OnSceneScriptEnd decides what follows a finished script. The game store holds
 * the sub-scene, script and position from which RestoreAfterLoad resumes.
 */
#include "game/story/CAdvScene.h"

#include "game/app/CGameApp.h"
#include "game/app/CGameHarness.h"
#include "game/app/CGameSceneControl.h"
#include "game/story/CAdvSubSceneFactory.h"
#include "game/story/CChapterCardScene.h"
#include "game/story/CEventSequenceScene.h"
#include "game/story/CFlowChart.h"
#include "game/story/CMessageScene.h"
#include "game/story/CSelectScene.h"
#include "game/story/StoryReport.h"
#include "game/story/StoryVariables.h"

#include <new>

namespace {

constexpr uint32_t kResetFadeMs = 500;
constexpr uint32_t kTitleFadeMs = 400;
constexpr int32_t kTitleCrossFadeFrames = 40;
constexpr int32_t kReplayEndCrossFadeFrames = 20;
// Settings ints 18 and 19: the flowchart label a replay starts at.
constexpr int32_t kSettingsReplayLabel = 18;
constexpr int32_t kSettingsReplaySubLabel = 19;

// One list for all scenes, made on first use. Init copies it into the scene's own queue; the list
// itself stays filled, and OnSceneScriptEnd relies on that to recognise a run of scripts alone.
std::vector<std::string>& SceneScriptList()
{
    static std::vector<std::string> names;
    return names;
}

} // namespace

void CAdvScene::SetSceneScripts(std::vector<std::string> names)
{
    SceneScriptList() = std::move(names);
}

CAdvScene::CAdvScene() : m_Window(this), m_Backlog(this)
{
}

CAdvScene::~CAdvScene()
{
    // Published while the parts still exist.
    m_Record.Publish();
    _DeleteParts();
}

void CAdvScene::Report(
    IScriptMonitor::Diagnostic kind, const std::string& file, const CAdvCommand* record, const std::string& what)
{
    m_Record.OnReport(ReportStoryFault(kind, file, record, what));
}

// The order matters: the sub-scene control goes first, and sprites that point to the picture
// control are cleared before it is deleted. BuildParts also calls this on a scene with nothing
// built, so the message scene is tested before use.
void CAdvScene::_DeleteParts()
{
    m_SubScenes.reset();
    m_SceneScript.reset();
    m_FlowScript.reset();
    // The message sub-scene's sprite control holds the picture control.
    if (m_MessageScene)
        m_MessageScene->GetSprites().Clear();
    m_Picture.reset();
    // The window is a member and outlives the parts, so its listener is detached before the
    // message scene goes.
    m_Window.SetListener(nullptr);
    m_Sound.reset();
    m_MessageScene.reset();
    m_FlowRunner.reset();
}

void CAdvScene::BuildParts()
{
    _DeleteParts();
    m_Record.SetHarness(m_Owner ? m_Owner->GetHarness() : nullptr);
    m_SceneCommands.SetOwner(this);
    m_SceneScript = std::make_unique<CAdvCommandControl>(&m_SceneCommands);
    m_FlowCommands.SetOwner(this);
    m_FlowScript = std::make_unique<CAdvCommandControl>(&m_FlowCommands);
    // Both need the application. Without one they stay null, which is why other methods test them
    // before use.
    if (m_Owner) {
        m_Picture = std::make_unique<CAdvPictureControl>(*m_Owner);
        m_Sound = std::make_unique<CAdvSoundControl>(*m_Owner);
    }
    m_MessageScene = std::make_unique<CMessageScene>();
    m_MessageScene->SetOwner(this);
    m_FlowRunner = std::make_unique<CFlowChart>();
    m_FlowRunner->SetOwner(this);
    m_SubScenes = std::make_unique<CSceneControl>(new CAdvSubSceneFactory(this));
    // Comes last, when the other parts it can reach through its owner exist.
    m_MessageScene->Build();
}

// The first case that applies wins: a script list, then a replay, then a saved game, then a new
// story. Without an owner or built parts it does nothing.
int CAdvScene::Init()
{
    if (!m_SubScenes || !m_Owner)
        return 0;
    m_Record.OnStart();
    m_SubScenes->ClearStack();
    // A copy, so taking names off the queue leaves the list whole for the next Init.
    m_ScriptQueue = SceneScriptList();
    if (!m_ScriptQueue.empty()) {
        // Scene scripts alone, as the script tool asks for one.
        const std::string first = m_ScriptQueue.front();
        m_ScriptQueue.erase(m_ScriptQueue.begin());
        LoadSceneScript(first, true);
        RequestSubScene(kMessageSubScene);
        return 0;
    }
    m_Backlog.Clear();
    CValueFile& game = m_Owner->GetGameStore();
    if (game.Value(story::kGameIntReplay) != 0) {
        ResetParts();
        // The flow sub-scene is requested before the jump, so that EndReplay, when the label is
        // not found, has the last word on where the game goes.
        RequestSubScene(kFlowSubScene);
        CValueFile& settings = m_Owner->GetSettings();
        const int32_t label = settings.Value(kSettingsReplayLabel);
        const int32_t sub = settings.Value(kSettingsReplaySubLabel);
        if (!m_FlowRunner->JumpToNode(label, sub)) {
            // Nothing to replay: back to the screen that asked for it.
            Report(IScriptMonitor::Diagnostic::FileRefused, "cfg\\flow", nullptr,
                "no flow file has the label " + std::to_string(label) + " " + std::to_string(sub) +
                    ": the replay ends");
            EndReplay();
        }
        return 0;
    }
    if (game.Value(story::kGameIntSaved) != 0) {
        RestoreAfterLoad();
        return 0;
    }
    ResetParts();
    m_FlowRunner->LoadFlow(
        game.Value(story::kGameIntSecondRoute) != 0 ? CFlowChart::kSecondRouteFlow : CFlowChart::kStoryFlow);
    RequestSubScene(kFlowSubScene);
    return 0;
}

int CAdvScene::Move()
{
    return m_SubScenes ? m_SubScenes->Update() : 0;
}

int CAdvScene::Draw()
{
    return m_SubScenes ? m_SubScenes->Draw() : 0;
}

int CAdvScene::Restore()
{
    return m_SubScenes ? m_SubScenes->Restore() : 0;
}

// Passes PostDraw to the picture control, the window and the panel, which the scene owns itself,
// before the sub-scenes get their turn.
int CAdvScene::Lost()
{
    if (m_Picture)
        m_Picture->PostDraw();
    m_Window.PostDraw();
    m_Panel.PostDraw();
    return m_SubScenes ? m_SubScenes->Lost() : 0;
}

void CAdvScene::OnReturn(int id)
{
    if (m_MessageScene)
        m_MessageScene->OnReturn(id);
}

void CAdvScene::RequestSubScene(int32_t id)
{
    if (!m_Owner || !m_SubScenes)
        return;
    // Stored before the id is checked, so the store can hold an unknown id; RestoreAfterLoad
    // therefore checks the range again.
    m_Owner->GetGameStore().Value(story::kGameIntSubScene) = id;
    m_Record.OnSubScene(id);
    if (id != kMessageSubScene && id != CSelectScene::kSubSceneId && id != kFlowSubScene &&
        id != CChapterCardScene::kSubSceneId && id != CEventSequenceScene::kSubSceneId) {
        Report(IScriptMonitor::Diagnostic::NoTranslator, m_SceneScript ? m_SceneScript->GetFileName() : "", nullptr,
            "no sub-scene " + std::to_string(id) + ": back to the title");
        // No change of sub-scene is made for an unknown id; the whole story scene is left instead.
        ReturnToTitle();
        return;
    }
    m_SubScenes->Change(id);
}

// Empties stage, sound, window, panel, backlog and shake. The scripts and the flow runner keep
// their place, so callers load or move those themselves.
void CAdvScene::ResetParts()
{
    if (m_Picture)
        m_Picture->ClearAll();
    if (m_Sound)
        m_Sound->FadeOutAll(kResetFadeMs);
    m_Window.Hide();
    m_Panel.Clear();
    m_Backlog.Clear();
    if (m_MessageScene) {
        m_MessageScene->CloseBacklog();
        m_MessageScene->GetShakeLayer().Stop();
    }
}

bool CAdvScene::LoadSceneScript(const std::string& name, bool remember)
{
    if (!m_SceneScript)
        return false;
    const bool loaded = m_SceneScript->Load(name);
    m_ReadText.Load(name);
    // A script starts at position 1. This also runs after a failed load, and the read marks are
    // loaded under the same name either way.
    m_SceneScript->SetPosition(1);
    if (!loaded)
        Report(IScriptMonitor::Diagnostic::FileRefused, name, nullptr, "scene script does not load");
    // The name is remembered even if the script did not load. Restoring passes false, because the
    // store already holds the position to return to.
    if (remember && m_Owner) {
        m_Owner->GetGameStore().String(story::kGameStringSceneFile) = name;
        m_Owner->GetGameStore().Value(story::kGameIntScenePosition) = 1;
    }
    return loaded;
}

// Rebuilds the picture, sound, shake, flow and script from the store, and requests the sub-scene
// last so that it starts on restored parts.
void CAdvScene::RestoreAfterLoad()
{
    if (!m_Owner || !m_SubScenes)
        return;
    CValueFile& game = m_Owner->GetGameStore();
    m_SubScenes->ClearStack();
    m_Panel.Hide();
    if (m_Picture)
        m_Picture->Restore();
    if (m_Sound)
        m_Sound->Restore();
    const int32_t shake = game.Value(story::kGameIntShake);
    // The running flag and the shake's parameter share one int; the mask takes the parameter from
    // the low 16 bits.
    if ((shake & story::kShakeRunning) && m_MessageScene)
        m_MessageScene->GetShakeLayer().Start(shake & 0xFFFF);
    m_FlowRunner->RestoreFromStore();
    const int32_t position = game.Value(story::kGameIntScenePosition);
    LoadSceneScript(game.String(story::kGameStringSceneFile), false);
    // Loading has just put the script at 1, so the saved position is set afterwards: with 57 in
    // the store it goes from 1 to 57.
    m_SceneScript->SetPosition(uint32_t(position));
    int32_t subScene = game.Value(story::kGameIntSubScene);
    // A slot from outside 1..5 would leave no sub-scene: the flow runner
    // takes it.
    if (subScene < 1 || subScene > 5)
        subScene = kFlowSubScene;
    RequestSubScene(subScene);
}

void CAdvScene::EndReplay()
{
    if (!m_Owner)
        return;
    // Cleared first, so that a later Init does not enter the replay again.
    m_Owner->GetGameStore().Value(story::kGameIntReplay) = 0;
    if (CGameSceneControl* scenes = m_Owner->GetSceneControl())
        scenes->Return();
    m_Owner->GetFader().Start(1, kReplayEndCrossFadeFrames);
    ResetParts();
}

void CAdvScene::ReturnToTitle()
{
    if (!m_Owner)
        return;
    if (m_Sound)
        m_Sound->FadeOutAll(kTitleFadeMs);
    if (CGameSceneControl* scenes = m_Owner->GetSceneControl()) {
        // The stack is emptied before the change, so no scene is left to return to from the title.
        scenes->ClearStack();
        scenes->Change(kTitleScene);
    }
    m_Owner->GetFader().Start(1, kTitleCrossFadeFrames);
}

// True when the story goes on, with another script or the flow; false when a run of listed scripts
// is over. With two names listed, Init loads the first, the first end loads the second, and the
// second end closes the application.
bool CAdvScene::OnSceneScriptEnd()
{
    if (!m_ScriptQueue.empty()) {
        const std::string next = m_ScriptQueue.front();
        m_ScriptQueue.erase(m_ScriptQueue.begin());
        LoadSceneScript(next, true);
        return true;
    }
    // The queue is empty here, so a filled list means that its last script has finished.
    if (!SceneScriptList().empty()) {
        if (m_Owner) {
            if (CGameHarness* harness = m_Owner->GetHarness())
                harness->SetEnd("script-end");
            // Published before the close is asked for, so the record is out by then.
            m_Record.Publish();
            m_Owner->ForceClose();
        }
        return false;
    }
    // In the normal story the flow runner takes over and decides what comes next.
    RequestSubScene(kFlowSubScene);
    return true;
}
