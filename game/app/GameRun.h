#pragma once

#include "engine/platform/Time.h"

#include <cstdint>
#include <string>
#include <vector>

class CGameHarness;
class IGameBuilder;

// How the program is to run, besides the harness's own options.
struct CGameRunOptions {
    // The command line the program instance sees, the program first: what
    // remains once the program's own options are taken out.
    std::vector<std::string> arguments;
    // The game folder (engine path, absolute or relative to the current
    // directory); empty: "data" beside the program's folder when there is
    // one, else the program's folder.
    std::string dataFolder;
    // SDL's headless drivers and, unless realtime, the frame clock.
    bool headless = false;
    bool realtime = false;
    // A fixed local date and time for the whole run.
    bool fixedDate = false;
    platform::LocalDateTime date{};
    int32_t startScene = 1;
};

// Exit statuses. A window that cannot be made ends the run with 1, not 0:
// the game's own entry would wait for its threads and return 0 there, which
// hides the failure from whoever runs the program. 1 is also the status a
// failing playthrough ends with; the summary's end ("no-window") tells the
// two apart.
constexpr int kExitNormal = 0;
constexpr int kExitFailed = 1; // the window could not be made
constexpr int kExitUsage = 2;  // the game folder cannot be entered

// The program: makes the game folder the current directory, sets up the
// drivers, the clocks and the message-box answer the options ask for, then
// runs as the game's entry does: the program instance, the single-instance
// guard (a second instance from the same program file ends at once), the
// game window with its application thread, and the wait for every
// registered thread. Everything installed is taken back before it returns:
// the clocks and the message-box backend in place before are put back.
// Called on the main thread, once at a time.
int RunGame(const CGameRunOptions& options, IGameBuilder& builder, CGameHarness& harness);

// The game folder the rule finds when no folder is given (engine path).
std::string DefaultGameFolder();
