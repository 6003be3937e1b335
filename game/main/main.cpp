// The game program: the game in its game folder, and the run harness that
// tests drive it through (GameOptions.h lists the options). The summary of
// the run goes to standard output as one line of JSON. Exit status 0 for a
// normal end (a second instance included), 1 when the window cannot be
// opened (where the game's own entry would still return 0; see GameRun.h)
// and, with --autoplay, when the story reached no ending or a script error
// was heard, 2 for a usage error.

#include "engine/adv/core/IScriptMonitor.h"
#include "game/app/CGameHarness.h"
#include "game/app/GameRun.h"
#include "game/main/GameOptions.h"
#include "game/scenes/CGameBuilder.h"
#include "game/story/CAdvScene.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    // Before anything is built: a bad option never opens a window.
    CProgramOptions options;
    std::string error;
    if (!ParseProgramOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "velkaro: %s\n%s", error.c_str(), kProgramUsage);
        return kExitUsage;
    }
    CAdvScene::SetSceneScripts(options.sceneScripts);
    CGameHarness harness(options.harness);
    CGameBuilder builder;
    IScriptMonitor* const previousMonitor =
        options.harness.autoplay ? SetScriptMonitor(&harness.GetScriptMonitor()) : nullptr;
    int status = RunGame(options.run, builder, harness);
    if (options.harness.autoplay) {
        SetScriptMonitor(previousMonitor);
        if (status == kExitNormal && !harness.PlaythroughPassed())
            status = kExitFailed;
    }
    if (status != kExitUsage) {
        std::fputs(harness.SummaryJson().c_str(), stdout);
        std::fflush(stdout);
    }
    return status;
}
