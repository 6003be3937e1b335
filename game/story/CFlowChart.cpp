/*
 * Drives the flow script and moves between scripts. Move executes one step; a jump or call left by
 * SetPending is carried out after that step, and a script that ends goes back to its caller or, at
 * depth 0, ends the story. Jumps, calls and returns all go through LoadFlowAt, which keeps the
 * script name and position in the game store in step with the request. The return stack lies in
 * that store too, so Depth checks its size before it serves as an index.
 */
#include "game/story/CFlowChart.h"

#include "engine/adv/core/AdvCommandTable.h"
#include "engine/adv/core/CAdvCommand.h"
#include "engine/adv/core/CAdvCommandControl.h"
#include "game/app/CGameApp.h"
#include "game/app/CGameSceneControl.h"
#include "game/story/CAdvScene.h"
#include "game/story/StoryVariables.h"

namespace {

constexpr int32_t kEndCrossFadeFrames = 30;

} // namespace

int CFlowChart::Move()
{
    CGameApp* app = m_Owner ? m_Owner->GetApp() : nullptr;
    CAdvCommandControl* flow = m_Owner ? m_Owner->GetFlowScript() : nullptr;
    if (!app || !flow)
        return 0;
    uint32_t id = 0;
    if (flow->Execute(id)) {
        const Pending mode = m_PendingMode;
        const std::string name = m_PendingName;
        if (mode == Pending::Jump)
            LoadFlow(name);
        else if (mode == Pending::Call)
            CallFlow(name);
        // Cleared only after the load, because a failure above goes through _Report, which reads
        // these fields to name the asking command.
        m_PendingMode = Pending::None;
        m_PendingName.clear();
        m_PendingFile.clear();
        m_PendingId = 0;
        m_PendingLine = 0;
    } else if (Depth() > 0) {
        ReturnFlow();
    } else {
        _EndOfStory();
    }
    // Written after a jump, call or return, so the store holds the position in the script that is
    // now in the control.
    app->GetGameStore().Value(story::kGameIntFlowPosition) = int32_t(flow->GetCurrentId());
    return 0;
}

void CFlowChart::SetPending(Pending mode, const std::string& name, const CAdvCommand& from)
{
    m_PendingMode = mode;
    m_PendingName = name;
    CAdvCommandControl* flow = m_Owner ? m_Owner->GetFlowScript() : nullptr;
    // Copied now, because the load replaces the script in the control before a failure can be
    // reported.
    m_PendingFile = flow ? flow->GetFileName() : std::string();
    m_PendingId = from.id;
    m_PendingLine = from.extra[0];
}

int32_t CFlowChart::Depth(const std::string& file)
{
    CGameApp* app = m_Owner ? m_Owner->GetApp() : nullptr;
    if (!app)
        return 0;
    int32_t& depth = app->GetGameStore().Value(story::kGameIntFlowDepth);
    // 20 is valid and means a full stack; 21 or -1 is reported and becomes 0, so the stack slots
    // derived from it stay in range.
    if (depth < 0 || depth > story::kFlowStackDepth) {
        _Report(IScriptMonitor::Diagnostic::NoTranslator,
            "flow call depth " + std::to_string(depth) + " outside 0-20 reads as 0", file);
        depth = 0;
    }
    return depth;
}

bool CFlowChart::LoadFlowAt(const std::string& name, uint32_t id)
{
    CGameApp* app = m_Owner ? m_Owner->GetApp() : nullptr;
    CAdvCommandControl* flow = m_Owner ? m_Owner->GetFlowScript() : nullptr;
    if (!app || !flow)
        return false;
    CValueFile& game = app->GetGameStore();
    game.String(story::kGameStringFlowFile) = name;
    game.Value(story::kGameIntFlowPosition) = int32_t(id);
    if (!flow->Load(name)) {
        _Report(IScriptMonitor::Diagnostic::FileRefused, "flow script \"" + name + "\" does not load", name);
        return false;
    }
    flow->SetPosition(id);
    // Tool mode stays off: no block to tell.
    game.String(story::kGameStringFlowFile) = name;
    game.Value(story::kGameIntFlowPosition) = int32_t(id);
    m_Owner->GetRecord().OnFlowLoad(name, id, game.Value(story::kGameIntFlowDepth));
    return true;
}

bool CFlowChart::CallFlow(const std::string& name)
{
    CGameApp* app = m_Owner ? m_Owner->GetApp() : nullptr;
    CAdvCommandControl* flow = m_Owner ? m_Owner->GetFlowScript() : nullptr;
    if (!app || !flow)
        return false;
    CValueFile& game = app->GetGameStore();
    const int32_t depth = Depth();
    if (depth >= story::kFlowStackDepth) {
        _Report(IScriptMonitor::Diagnostic::NoTranslator,
            "call of \"" + name + "\" at depth " + std::to_string(depth) + " runs as a jump");
        return LoadFlow(name);
    }
    // At depth 0 the caller goes to string 80 and the depth becomes 1. The depth must be stored
    // before LoadFlow, which hands the stored value to OnFlowLoad.
    game.String(story::kGameStringFlowStack + depth) = flow->GetFileName();
    game.Value(story::kGameIntFlowDepth) = depth + 1;
    return LoadFlow(name);
}

void CFlowChart::ReturnFlow()
{
    CGameApp* app = m_Owner ? m_Owner->GetApp() : nullptr;
    if (!app)
        return;
    CValueFile& game = app->GetGameStore();
    const int32_t depth = Depth();
    if (depth == 0)
        return;
    // Depth 1 reads string 80, the slot that CallFlow filled at depth 0.
    const std::string name = game.String(story::kGameStringFlowStack + depth - 1);
    game.Value(story::kGameIntFlowDepth) = depth - 1;
    LoadFlow(name);
}

bool CFlowChart::JumpToNode(int32_t id, int32_t sub)
{
    for (const char* file : kFlowFiles) {
        // The search uses a control of its own, so the running script stays loaded until a label
        // is found. Files that do not load are passed over. The call depth is left alone, so a
        // caller already on the stack is still returned to later.
        CAdvCommandControl probe;
        if (!probe.Load(file))
            continue;
        for (int32_t i = 0; i < probe.GetCount(); ++i) {
            const CAdvCommand* record = probe.GetAt(i);
            if (record->type == int32_t(FlowCommand::ChartLabel) && record->param[0] == id && record->param[1] == sub) {
                LoadFlowAt(file, record->id);
                return true;
            }
        }
    }
    return false;
}

void CFlowChart::RestoreFromStore()
{
    CGameApp* app = m_Owner ? m_Owner->GetApp() : nullptr;
    CAdvCommandControl* flow = m_Owner ? m_Owner->GetFlowScript() : nullptr;
    if (!app || !flow)
        return;
    CValueFile& game = app->GetGameStore();
    const std::string name = game.String(story::kGameStringFlowFile);
    const int32_t id = game.Value(story::kGameIntFlowPosition);
    // Called for its repair: a bad depth becomes 0 before OnFlowLoad gets it. The name is passed
    // because the control does not hold this script yet.
    Depth(name);
    if (flow->Load(name)) {
        flow->SetPosition(1);
        m_Owner->GetRecord().OnFlowLoad(name, uint32_t(id), game.Value(story::kGameIntFlowDepth));
    } else {
        _Report(IScriptMonitor::Diagnostic::FileRefused, "flow script \"" + name + "\" does not load", name);
    }
    flow->SetPosition(uint32_t(id));
}

void CFlowChart::_EndOfStory()
{
    // Relies on Move having checked the owner and the app.
    CGameApp* app = m_Owner->GetApp();
    m_Owner->ResetParts();
    app->GetGameStore().Clear();
    if (CSceneControl* subScenes = m_Owner->GetSubScenes())
        subScenes->ClearStack();
    if (CGameSceneControl* scenes = app->GetSceneControl()) {
        scenes->ClearStack();
        scenes->Change(kEndScene);
    }
    app->GetFader().Start(1, kEndCrossFadeFrames);
}

void CFlowChart::_Report(IScriptMonitor::Diagnostic kind, const std::string& what, const std::string& file)
{
    if (!m_Owner)
        return;
    // A load that a jump or call command asked for names that command.
    if (m_PendingMode != Pending::None) {
        // Carries just the id and line kept by SetPending, since the asking script may already
        // have been replaced.
        CAdvCommand from;
        from.id = m_PendingId;
        from.extra[0] = m_PendingLine;
        m_Owner->Report(kind, m_PendingFile, &from, what);
        return;
    }
    CAdvCommandControl* flow = m_Owner->GetFlowScript();
    m_Owner->Report(kind, file.empty() && flow ? flow->GetFileName() : file, nullptr, what);
}
