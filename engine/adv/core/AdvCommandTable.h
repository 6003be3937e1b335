#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// The command types of the two command sets with their names and parameter
// slots: what the scripts' text form (advc) spells and what the game's
// command sets execute.

enum class AdvCommandSet { Flow, Scene };

// Types 0 and 1 do nothing in both sets; the start record is usually type 1.
enum class FlowCommand : int32_t {
    Nop = 0,
    Start = 1,
    CallScene = 30,
    JumpFlow = 31,
    CallFlow = 32,
    Choice = 33,
    JumpIf = 34,
    Variable = 35,
    ChartLabel = 36,
    EndReplay = 37,
    JumpIfReplay = 38,
    Chapter = 39,
    Event = 40,
};

enum class SceneCommand : int32_t {
    Nop = 0,
    Start = 1,
    Message = 2,
    ShowWindow = 3,
    HideWindow = 4,
    Background = 5,
    Background2 = 6,
    ClearBackground = 7,
    Character = 8,
    ClearCharacter = 9,
    ClearCharacters = 10,
    ClearAll = 11,
    Transition = 12,
    FrameBreak = 13,
    Bgm = 14,
    BgmStop = 15,
    BgmStopAll = 16,
    BgmVolume = 17,
    BgmPan = 18,
    Se = 19,
    SeStop = 20,
    SeStopAll = 21,
    SeVolume = 22,
    SePan = 23,
    StopSound = 24,
    Wait = 25,
    Flash = 26,
    Shake = 27,
    ShakeStop = 28,
    StopAll = 29,
};

enum class AdvSlotKind : uint8_t {
    Int,    // param[index]
    String, // sparam[index]
    Branch, // branchId[index]
};

struct AdvSlot {
    const char* name;
    AdvSlotKind kind;
    uint8_t index;
};

struct AdvCommandInfo {
    static constexpr int kMaxSlots = 6;

    int32_t type;
    const char* name;
    // In the order the text form takes positional parameters.
    AdvSlot slots[kMaxSlots];
    uint8_t slotCount;
};

// Every command of a set, by rising type.
std::span<const AdvCommandInfo> AdvCommands(AdvCommandSet set);
// Null when the set has no such type or name.
const AdvCommandInfo* FindAdvCommand(AdvCommandSet set, int32_t type);
const AdvCommandInfo* FindAdvCommand(AdvCommandSet set, std::string_view name);
