/*
 * Holds two constant tables that give each script command its type number, its text name and the
 * places its parameters take in a command's arrays. Both are checked at compile time, so a wrong
 * slot count or type order stops the build. Lookups by type or name get the set's table from
 * AdvCommands, scan it from the front and return a pointer into it.
 */
#include "engine/adv/core/AdvCommandTable.h"

namespace {

constexpr AdvSlotKind I = AdvSlotKind::Int;
constexpr AdvSlotKind S = AdvSlotKind::String;
constexpr AdvSlotKind B = AdvSlotKind::Branch;

// A slot's index counts within the array of its kind, not along the parameter list: jump_if puts
// its first parameter in sparam[0] and its second in branchId[0].
constexpr AdvCommandInfo kFlowCommands[] = {
    {0, "nop", {}, 0},
    {1, "start", {}, 0},
    {30, "call_scene", {{"file", S, 0}}, 1},
    {31, "jump_flow", {{"file", S, 0}}, 1},
    {32, "call_flow", {{"file", S, 0}}, 1},
    {33, "choice", {{"row1", S, 0}, {"row2", S, 1}, {"row3", S, 2}, {"row4", S, 3}, {"row5", S, 4}}, 5},
    {34, "jump_if", {{"cond", S, 0}, {"target", B, 0}}, 2},
    {35, "var", {{"target_kind", I, 0}, {"target", I, 1}, {"op", I, 2}, {"source_kind", I, 3}, {"source", I, 4}}, 5},
    {36, "chart_label", {{"label", I, 0}, {"sub", I, 1}}, 2},
    {37, "end_replay", {}, 0},
    {38, "jump_if_replay", {{"target", B, 0}}, 1},
    {39, "chapter", {}, 0},
    {40, "event", {}, 0},
};

// bgm_stop_all, se_stop_all and stop_sound keep fade_out in param[1], where bgm_stop and se_stop
// have it, and name no slot for param[0].
constexpr AdvCommandInfo kSceneCommands[] = {
    {0, "nop", {}, 0},
    {1, "start", {}, 0},
    {2, "message", {{"name", S, 0}, {"text", S, 1}, {"voice", S, 2}, {"volume", I, 0}, {"pan", I, 1}}, 5},
    {3, "show_window", {}, 0},
    {4, "hide_window", {}, 0},
    {5, "bg", {{"file", S, 0}}, 1},
    {6, "bg2", {{"file", S, 0}}, 1},
    {7, "clear_bg", {}, 0},
    {8, "char", {{"pos", I, 0}, {"file", S, 0}, {"variant", I, 1}}, 3},
    {9, "clear_char", {{"pos", I, 0}}, 1},
    {10, "clear_chars", {}, 0},
    {11, "clear_all", {}, 0},
    {12, "transition", {{"kind", I, 0}, {"time", I, 1}, {"softness", I, 2}, {"rule", S, 0}}, 4},
    {13, "frame_break", {}, 0},
    {14, "bgm", {{"channel", I, 0}, {"file", S, 0}, {"volume", I, 1}, {"pan", I, 2}, {"fade_in", I, 3}}, 5},
    {15, "bgm_stop", {{"channel", I, 0}, {"fade_out", I, 1}}, 2},
    {16, "bgm_stop_all", {{"fade_out", I, 1}}, 1},
    {17, "bgm_volume", {{"channel", I, 0}, {"volume", I, 1}, {"time", I, 2}}, 3},
    {18, "bgm_pan", {{"channel", I, 0}, {"pan", I, 1}, {"time", I, 2}}, 3},
    {19, "se", {{"channel", I, 0}, {"file", S, 0}, {"volume", I, 1}, {"pan", I, 2}, {"fade_in", I, 3}, {"plays", I, 4}},
        6},
    {20, "se_stop", {{"channel", I, 0}, {"fade_out", I, 1}}, 2},
    {21, "se_stop_all", {{"fade_out", I, 1}}, 1},
    {22, "se_volume", {{"channel", I, 0}, {"volume", I, 1}, {"time", I, 2}}, 3},
    {23, "se_pan", {{"channel", I, 0}, {"pan", I, 1}, {"time", I, 2}}, 3},
    {24, "stop_sound", {{"fade_out", I, 1}}, 1},
    {25, "wait", {{"time", I, 0}}, 1},
    {26, "flash", {}, 0},
    {27, "shake", {{"mode", I, 0}}, 1},
    {28, "shake_stop", {}, 0},
    {29, "stop_all", {}, 0},
};

// Each entry's slot count matches its slots, and types rise.
constexpr bool WellFormed(std::span<const AdvCommandInfo> table)
{
    for (size_t i = 0; i < table.size(); ++i) {
        int named = 0;
        // Slots left out of an initializer have a null name, which ends the count. The bound is
        // tested first because se fills all six.
        while (named < AdvCommandInfo::kMaxSlots && table[i].slots[named].name)
            ++named;
        // Equal neighbours fail too, so no type occurs twice in a table.
        if (named != table[i].slotCount || (i > 0 && table[i - 1].type >= table[i].type))
            return false;
    }
    return true;
}
static_assert(WellFormed(kFlowCommands));
static_assert(WellFormed(kSceneCommands));

} // namespace

std::span<const AdvCommandInfo> AdvCommands(AdvCommandSet set)
{
    if (set == AdvCommandSet::Flow)
        return kFlowCommands;
    return kSceneCommands;
}

// The entry has static storage, so the pointer stays valid. Type 30 is found in Flow but gives
// null for Scene.
const AdvCommandInfo* FindAdvCommand(AdvCommandSet set, int32_t type)
{
    for (const AdvCommandInfo& info : AdvCommands(set))
        if (info.type == type)
            return &info;
    return nullptr;
}

const AdvCommandInfo* FindAdvCommand(AdvCommandSet set, std::string_view name)
{
    // The whole name must match, including case.
    for (const AdvCommandInfo& info : AdvCommands(set))
        if (name == info.name)
            return &info;
    return nullptr;
}
