/*
 * Executes the flow script's commands. Create hands out one shared handler per command type, and
 * Execute switches on that type. The return value steers the script: go on, yield to a requested
 * sub-scene, jump within the script, or stay put while a pending jump or call is left with the
 * runner. Values, choice rows and the replay flag live in the application's game store, and
 * variable commands can reach the global store as well.
 */
#include "game/story/CAdvCommandSetA.h"

#include "engine/adv/core/AdvCommandTable.h"
#include "engine/adv/core/CCheckCondition.h"
#include "engine/system/Singleton.h"
#include "game/app/CGameApp.h"
#include "game/app/CGameSceneControl.h"
#include "game/story/CAdvScene.h"
#include "game/story/CFlowChart.h"
#include "game/story/StoryVariables.h"

#include <limits>
#include <memory>

namespace {

constexpr int32_t kChoiceSubScene = 2;
constexpr int32_t kChapterSubScene = 4;
constexpr int32_t kEventSubScene = 5;
constexpr int32_t kChoiceRows = 5;
constexpr int32_t kChoiceCrossFadeFrames = 20;
constexpr int32_t kCardCrossFadeFrames = 30;
// The result of a jump, a call and an end of replay: not finished, so the
// position stays and Execute returns; the runner then replaces the script.
constexpr int32_t kStay = 3;

// One class serves all the types, told apart by the type field. Handlers keep no state between
// commands except owner, which each Create overwrites with its own set's scene.
class CFlowHandler : public IAdvTranslator {
public:
    int32_t Execute(CAdvCommand& record) override;
    int32_t type = 0;
    CAdvScene* owner = nullptr;

private:
    int32_t _Variable(const CAdvCommand& record);
    void _Report(const CAdvCommand& record, const std::string& what);
};

// Entries 0, 1 and 30..40 hold a handler; the rest are empty.
struct CFlowHandlerTable {
    CFlowHandlerTable()
    {
        for (int32_t t : {0, 1, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40}) {
            entries[t] = std::make_unique<CFlowHandler>();
            entries[t]->type = t;
        }
    }
    std::unique_ptr<CFlowHandler> entries[CAdvCommandSetA::kTypeCount];
};

void CFlowHandler::_Report(const CAdvCommand& record, const std::string& what)
{
    CAdvCommandControl* flow = owner->GetFlowScript();
    owner->Report(IScriptMonitor::Diagnostic::NoTranslator, flow ? flow->GetFileName() : std::string(), &record, what);
}

int32_t CFlowHandler::Execute(CAdvCommand& record)
{
    // The prologue: in tool mode the record's id goes to the tool's block;
    // tool mode stays off.
    CGameApp* app = owner ? owner->GetApp() : nullptr;
    CAdvCommandControl* flow = owner ? owner->GetFlowScript() : nullptr;
    CFlowChart* runner = owner ? owner->GetFlowRunner() : nullptr;
    // Without an application, script or runner the command does nothing, but types 30, 33 and 39
    // still yield and 31 and 32 still stay.
    if (!app || !flow || !runner)
        return (type == 30 || type == 33 || type == 39) ? IAdvTranslator::kYield
            : (type == 31 || type == 32)                ? kStay
                                                        : IAdvTranslator::kContinue;
    if (owner->GetRecord().IsOn())
        owner->GetRecord().OnCommand(flow->GetFileName(), record.id, record.type, record.extra[0]);
    CValueFile& game = app->GetGameStore();

    switch (static_cast<FlowCommand>(type)) {
    case FlowCommand::CallScene:
        owner->LoadSceneScript(record.sparam[0], true);
        owner->RequestSubScene(CAdvScene::kMessageSubScene);
        return IAdvTranslator::kYield;
    case FlowCommand::JumpFlow:
        // The jump is only noted here, with the record it came from; the runner carries it out
        // once Execute has returned.
        runner->SetPending(CFlowChart::Pending::Jump, record.sparam[0], record);
        return kStay;
    case FlowCommand::CallFlow:
        runner->SetPending(CFlowChart::Pending::Call, record.sparam[0], record);
        return kStay;
    case FlowCommand::Choice: {
        int32_t rows = 0;
        // Rows end at the first empty string or after five, and the bound is tested first to keep
        // the index in range. Strings "a", "b", "", "d" give two rows, and "d" is never stored.
        // Image strings left from a longer choice stay in the store, so readers must go by the row
        // count.
        while (rows < kChoiceRows && !record.sparam[rows].empty()) {
            game.String(story::kGameStringChoiceImage + rows) = record.sparam[rows];
            ++rows;
        }
        game.Value(story::kGameIntChoiceRowCount) = rows;
        owner->RequestSubScene(kChoiceSubScene);
        app->GetFader().Start(1, kChoiceCrossFadeFrames);
        return IAdvTranslator::kYield;
    }
    case FlowCommand::JumpIf: {
        CCheckCondition condition;
        // Variables and flags are both read from the game store, each from its own base index.
        condition.SetVariableTable(&game, story::kVariableBase);
        condition.SetFlagTable(&game, story::kFlagBase);
        if (!condition.IsCondition(record.sparam[0]))
            return IAdvTranslator::kContinue;
        // The target is looked up by this record's id. kJumped goes with a position that has
        // already been set here.
        flow->SetPosition(flow->GetBranch(0, record.id));
        return IAdvTranslator::kJumped;
    }
    case FlowCommand::Variable:
        return _Variable(record);
    case FlowCommand::EndReplay:
        // Outside a replay the command is reported and the script simply continues.
        if (game.Value(story::kGameIntReplay) == 0) {
            _Report(record, "end of replay outside a replay does nothing");
            return IAdvTranslator::kContinue;
        }
        owner->EndReplay();
        return kStay;
    case FlowCommand::JumpIfReplay:
        if (game.Value(story::kGameIntReplay) == 0)
            return IAdvTranslator::kContinue;
        flow->SetPosition(flow->GetBranch(0, record.id));
        return IAdvTranslator::kJumped;
    case FlowCommand::Chapter:
        owner->RequestSubScene(kChapterSubScene);
        app->GetFader().Start(1, kCardCrossFadeFrames);
        return IAdvTranslator::kYield;
    case FlowCommand::Event:
        owner->RequestSubScene(kEventSubScene);
        app->GetFader().Start(1, kCardCrossFadeFrames);
        return IAdvTranslator::kContinue;
    default:
        // 0, 1 and the label (36), which JumpToNode looks for.
        return IAdvTranslator::kContinue;
    }
}

// The record holds the target kind, target index, operation, source kind, and source index or
// literal, in param[0] to param[4]. So 1, 5, 1, 3, 10 adds 10 to the game value at kVariableBase +
// 5. Kind 0 is the global store, 1 the game store from the variable base, and 2 the game store
// from its start.
int32_t CFlowHandler::_Variable(const CAdvCommand& record)
{
    CGameApp* app = owner->GetApp();
    CValueFile& game = app->GetGameStore();
    CValueFile& global = app->GetGlobalStore();
    // The index in the store's range, or -1 (the store's spare value), which
    // is reported.
    auto index = [&](const char* what, int64_t i, int32_t count) {
        // The range is tested in 64 bits before narrowing, so a huge index cannot wrap round into
        // a valid one.
        if (i >= 0 && i < count)
            return int32_t(i);
        _Report(record, std::string(what) + " index " + std::to_string(i) + " outside the store");
        return -1;
    };
    const int32_t kind = record.param[0];
    // Widened before kVariableBase is added, which could overflow 32 bits for an index near the
    // limit.
    const int64_t at = record.param[1];
    int32_t* target = nullptr;
    if (kind == 0)
        target = &global.Value(index("target", at, global.GetValueCount()));
    else if (kind == 1)
        target = &game.Value(index("target", at + story::kVariableBase, game.GetValueCount()));
    else if (kind == 2)
        target = &game.Value(index("target", at, game.GetValueCount()));
    // Still null only when the kind is not 0, 1 or 2; a bad index has a target, the spare value.
    if (!target) {
        _Report(record, "target kind " + std::to_string(kind) + " outside 0-2 writes nothing");
        return IAdvTranslator::kContinue;
    }
    const int64_t from = record.param[4];
    // Stays 0 for an unknown source kind: an assignment then writes 0, while adding or subtracting
    // changes nothing.
    int32_t value = 0;
    switch (record.param[3]) {
    case 0:
        value = global.Value(index("source", from, global.GetValueCount()));
        break;
    case 1:
        value = game.Value(index("source", from + story::kVariableBase, game.GetValueCount()));
        break;
    case 2:
        value = game.Value(index("source", from, game.GetValueCount()));
        break;
    case 3:
        value = record.param[4];
        break;
    default:
        break;
    }
    *target = CAdvCommandSetA::Apply(*target, record.param[2], value);
    return IAdvTranslator::kContinue;
}

} // namespace

// Gives null for a type out of range and for one without a handler. The handler belongs to the
// shared table, so callers must not delete it.
IAdvTranslator* CAdvCommandSetA::Create(int32_t type)
{
    if (type < 0 || type >= kTypeCount)
        return nullptr;
    CFlowHandler* handler = CSingleton<CFlowHandlerTable>::Get().entries[type].get();
    if (handler)
        handler->owner = m_Owner;
    return handler;
}

// Empty because the table keeps its handlers for reuse.
void CAdvCommandSetA::Release(IAdvTranslator*)
{
}

// Operation 0 assigns, 1 adds, 2 subtracts, and any other returns the target unchanged.
int32_t CAdvCommandSetA::Apply(int32_t target, int32_t op, int32_t value)
{
    switch (op) {
    case 0:
        return value;
    case 1:
        // Signed overflow is undefined in C++, so the sum is taken unsigned and wraps: 2147483647
        // + 1 gives -2147483648.
        return int32_t(uint32_t(target) + uint32_t(value));
    case 2:
        return int32_t(uint32_t(target) - uint32_t(value));
    default:
        return target;
    }
}
