#pragma once

#include <cstdint>

// The index maps of the story's two value stores, which the game application
// owns: the game store (script flags and variables, and everything a save
// slot needs to rebuild the story) and the global store (the scripts'
// global variables, kept across save slots). Values are signed 32-bit,
// strings Shift-JIS. Where a range is given, the constant is its first
// index.
namespace story {

constexpr const char* kGameStoreFile = "save\\save00.sav";
constexpr int32_t kGameValueCount = 1000;
constexpr int32_t kGameStringCount = 100;
constexpr const char* kGlobalStoreFile = "save\\global.sav";
constexpr int32_t kGlobalValueCount = 100;
constexpr int32_t kGlobalStringCount = 30;

// Script views of the game store: FLG[n] is game int n (0..49 serve as
// flags), VAR[n] is game int 50 + n. Global variable n is global int n.
constexpr int32_t kFlagBase = 0;
constexpr int32_t kFlagCount = 50;
constexpr int32_t kVariableBase = 50;

// Game store ints. Script variables VAR[10..12] double as the first three.
constexpr int32_t kGameIntChoiceRow = 60;     // VAR[10]: row of the last choice, 0-based
constexpr int32_t kGameIntChapter = 61;       // VAR[11]: chapter counter
constexpr int32_t kGameIntSaveSymbol = 62;    // VAR[12]: shown by the save screen as one of two symbols
constexpr int32_t kGameIntPictureShown = 100; // 100..103: slots 0 (background) to 3 show a picture (0/1)
constexpr int32_t kGameIntBackgroundColor = 104;
constexpr int32_t kGameIntLoopOverlay = 105;  // 0/1
constexpr int32_t kGameIntBgmLooping = 106;   // bit i: BGM channel i plays in a loop
constexpr int32_t kGameIntSeLooping = 107;    // bit i: SE channel 10 + i
constexpr int32_t kGameIntVoiceLooping = 108; // bit i: voice channel 20 + i
constexpr int32_t kGameIntShake = 109;        // shake mode | kShakeRunning while one runs, else 0
constexpr int32_t kShakeRunning = 0x10000;
constexpr int32_t kGameIntBgmVolume = 110;     // 110..119: percent of BGM channels 0..9
constexpr int32_t kGameIntSeVolume = 120;      // 120..129: SE channels 10..19
constexpr int32_t kGameIntVoiceVolume = 130;   // 130..139: voice channels 20..29
constexpr int32_t kGameIntFlowPosition = 140;  // id of the flow script's current record
constexpr int32_t kGameIntScenePosition = 141; // id of the scene script's current record
constexpr int32_t kGameIntFlowDepth = 142;     // flow call depth, 0 = the top flow script
constexpr int32_t kGameIntChoiceRowCount = 144;
constexpr int32_t kGameIntSubScene = 145;    // current sub-scene, 1..5
constexpr int32_t kGameIntReplay = 147;      // a replay from the extras screen runs
constexpr int32_t kGameIntSkip = 148;        // skip toggle (0/1)
constexpr int32_t kGameIntAuto = 149;        // auto-advance toggle (0/1)
constexpr int32_t kGameIntSaved = 150;       // the store is a copy of a save slot
constexpr int32_t kGameIntSaveTime = 151;    // 151..156: year, month, day, hour, minute, second of the save
constexpr int32_t kGameIntWindowShown = 159; // message window shown (0/1)
constexpr int32_t kGameIntBgmPan = 160;      // 160..169: pan of BGM channels 0..9, in the scripts' unit
constexpr int32_t kGameIntSePan = 170;       // 170..179: SE channels 10..19
constexpr int32_t kGameIntVoicePan = 180;    // 180..189: voice channels 20..29
constexpr int32_t kGameIntSecondRoute = 190; // the story starts with "cfg\flow\1_1.txt"

// Game store strings.
constexpr int32_t kGameStringFlowFile = 0;     // the running flow script
constexpr int32_t kGameStringSceneFile = 1;    // the running scene script
constexpr int32_t kGameStringPicture = 2;      // 2..5: image files of slots 0 (background) to 3
constexpr int32_t kGameStringBgmFile = 10;     // 10..19: sound files of BGM channels 0..9
constexpr int32_t kGameStringSeFile = 20;      // 20..29: SE channels 10..19
constexpr int32_t kGameStringVoiceFile = 30;   // 30..39: voice channels 20..29
constexpr int32_t kGameStringChoiceImage = 40; // 40..44: image files of choice rows 1..5
constexpr int32_t kGameStringSaveComment = 50;
constexpr int32_t kGameStringFlowStack = 80; // 80 + d: the flow script calling at depth d
constexpr int32_t kFlowStackDepth = 20;

} // namespace story
