#pragma once

#include "game/app/GameRun.h"
#include "game/app/HarnessTypes.h"

#include <string>
#include <vector>

// What the command line asks for.
struct CProgramOptions {
    CGameRunOptions run;
    CHarnessOptions harness;
    // --scene-script: engine paths of scene scripts that the story (with
    // --start-scene 21) plays alone, in order; empty: the normal story.
    std::vector<std::string> sceneScripts;
};

// The program's options, each a word starting with "--" and its value when
// it takes one; they are taken out of the command line, which keeps the
// program and every other argument, in order, for the program instance.
// Paths are host paths relative to the current directory: the input file is
// read here, the screenshot folder made absolute (screenshots in the
// current directory when none is given). False, with a message naming the
// option, for an unknown option, a missing or bad value, or an input file
// that cannot be read or has a bad line.
//
// --scene-script needs --start-scene 21 and --choices needs --autoplay;
// autoplay without --frames stops after kAutoplayFrameLimit frames, so that
// a story that stalls still ends.
bool ParseProgramOptions(int argc, const char* const* argv, CProgramOptions& out, std::string& error);

constexpr int32_t kAutoplayFrameLimit = 30000;

// The options, one a line, for a usage message.
extern const char kProgramUsage[];
