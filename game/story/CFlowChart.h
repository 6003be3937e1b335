#pragma once

#include "engine/adv/core/IScriptMonitor.h"
#include "game/story/CAdvSubSceneBase.h"

#include <cstdint>
#include <string>

struct CAdvCommand;

// Sub-scene 3: runs the flow script held in the owner's flow-script control,
// one Execute a frame, and carries out the jumps and calls its commands ask
// for. The call stack lives in the game store: int 142 the depth (0..20),
// string 80 + d the caller at depth d; int 140 and string 0 the running
// script's record and name. A caller is reloaded from its start record when
// the called script ends. Kept by the owner for the whole run; draws nothing.
// Application thread only.
class CFlowChart : public CAdvSubSceneBase {
public:
    enum class Pending : int32_t { None = 0, Jump = 1, Call = 2 };

    static constexpr const char* kStoryFlow = "cfg\\flow\\0.txt";
    static constexpr const char* kSecondRouteFlow = "cfg\\flow\\1_1.txt";
    // The files JumpToNode looks through, in this order.
    static constexpr const char* kFlowFiles[] = {kStoryFlow, kSecondRouteFlow, "cfg\\flow\\2_1.txt",
        "cfg\\flow\\2_2.txt", "cfg\\flow\\2_3.txt", "cfg\\flow\\2_4.txt", "cfg\\flow\\2_5.txt"};
    static constexpr int32_t kEndScene = 17;

    int Move() override;

    // Loads the flow script into the owner's flow-script control and starts
    // at its record `id`; game string 0 := name, game int 140 := id (also
    // when it does not load: then the control is empty and the failure is
    // reported).
    bool LoadFlow(const std::string& name) { return LoadFlowAt(name, 1); }
    bool LoadFlowAt(const std::string& name, uint32_t id);
    // Pushes the running script's name and loads the named one. At depth 20
    // there is no room left: the call runs as a jump (reported).
    bool CallFlow(const std::string& name);
    // Pops the caller and loads it from its start record; nothing at depth 0.
    void ReturnFlow();
    // The first record of type 36 with param[0] = id and param[1] = sub over
    // the flow files in order: that file is loaded at that record and true.
    // False, nothing changed, without such a label.
    bool JumpToNode(int32_t id, int32_t sub);
    // Reloads game string 0 and puts the position at game int 140; the store
    // is not written (a depth outside 0..20 excepted, which becomes 0).
    void RestoreFromStore();

    // Flow commands 31 and 32: carried out after the command yields, in the
    // same frame. `from` is the asking record, for reports.
    void SetPending(Pending mode, const std::string& name, const CAdvCommand& from);

    // Game int 142; one outside 0..20 (a damaged slot) is reported, naming
    // `file` (else the loaded flow file), and written back as 0.
    int32_t Depth(const std::string& file = {});

private:
    void _EndOfStory();
    // To the owner's Report: the asking record while a jump or call is
    // carried out, else the file (the running flow script when empty).
    void _Report(IScriptMonitor::Diagnostic kind, const std::string& what, const std::string& file = {});

    Pending m_PendingMode = Pending::None;
    std::string m_PendingName;
    // The record that asked for the pending load, for reports.
    std::string m_PendingFile;
    uint32_t m_PendingId = 0;
    uint32_t m_PendingLine = 0;
};
