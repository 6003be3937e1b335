/*
 * Turns argv into CProgramOptions in one pass, then checks the options that depend on each other.
 * Words without a leading "--" go to run.arguments; the others set fields of run and harness or
 * fill sceneScripts. Numbers go through ParseCount and ParseWhole, named frames through
 * ParseFrameRef, and an input file is read and handed to ParseInputScript during the pass, so a
 * bad file fails the command line just as a bad value does. The first error ends the parse with a
 * message and false, and out may then hold part of the options.
 */
#include "game/main/GameOptions.h"

#include "engine/platform/FileSystem.h"
#include "engine/platform/MessageBox.h"
#include "engine/system/CNormalFile.h"
#include "engine/system/StringUtil.h"
#include "game/main/CountOptions.h"
#include "game/main/InputScript.h"

#include <optional>
#include <string_view>
#include <vector>

// A const array has internal linkage unless it was declared extern first, so the include of
// GameOptions.h is what lets main use this one. The text repeats limits that the code holds
// elsewhere (scene 21, 30000 frames, rows 1 to 4); change both together.
const char kProgramUsage[] =
    "usage: velkaro [options]\n"
    "  --data DIR               the game folder (default: data beside the program's folder, else that folder)\n"
    "  --headless               SDL's dummy drivers and a frame clock that runs as fast as the machine\n"
    "  --realtime               with --headless, keep the real clock\n"
    "  --frames N               stop after N frames\n"
    "  --screenshot-every N     a screenshot every N frames\n"
    "  --screenshot-at F,...    a screenshot at each frame: N or @S<scene>+<frames>\n"
    "  --screenshot-dir DIR     the folder for screenshots, NNNNNN.png by frame (default: screenshots)\n"
    "  --input FILE             input by frame: lines \"FRAME EVENT ARGS\"\n"
    "  --answer yes|no          answer every message box so\n"
    "  --date \"Y-M-D h:m:s\"     the local date and time for the whole run\n"
    "  --start-scene ID         start at scene ID instead of 1\n"
    "  --scene-script NAME,...  (tests; needs --start-scene 21) the story plays these scene scripts alone, in order,\n"
    "                           then closes; frames may then be named @NAME:L<line>+<frames>\n"
    "  --autoplay               play from the stills to the story's end by input alone; exit 0 when an ending\n"
    "                           was reached without a script error, 1 otherwise (at most 30000 frames unless\n"
    "                           --frames says)\n"
    "  --choices K,...          with --autoplay, take row K (1 to 4) at the n-th choice, row 1 after the list\n"
    "Counts are 1 to 2147483647; the summary of the run goes to standard output as JSON.\n";

namespace {

// The one --start-scene value that --scene-script is accepted with.
constexpr int32_t kStoryScene = 21;

// False when the file does not load or gives fewer bytes than its size. An empty file succeeds
// with empty text, without a Read of 0 bytes.
bool ReadWholeFile(const std::string& path, std::string& text)
{
    CNormalFile file;
    if (file.Load(path) != 1)
        return false;
    const uint32_t size = file.GetSize();
    text.assign(size, '\0');
    return size == 0 || file.Read(text.data(), 1, size) == size;
}

// An engine path made absolute against the current directory; empty for an
// empty path.
std::string FullPath(const std::string& path)
{
    // Kept apart because the prefix below would turn an empty path into ".\", a folder, and the
    // callers could no longer reject it.
    if (path.empty())
        return std::string();
    return MakeFullPath(IsAbsolutePath(path) ? path : ".\\" + path);
}

// The month must be 1 to 12, since it indexes the table; ParseDate checks it first. February has
// 29 days in 2024 and 2000 but 28 in 1900, which divides by 100 and not by 400.
int32_t DaysInMonth(int32_t year, int32_t month)
{
    static const int32_t days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// "Y-M-D h:m:s", each field digits only.
bool ParseDate(std::string_view text, platform::LocalDateTime& out)
{
    const size_t blank = text.find(' ');
    if (blank == std::string_view::npos)
        return false;
    // Splits at exactly two separators: "2024-03-09" has them at 4 and 7 and gives "2024", "03"
    // and "09". A missing or a third separator fails here; an empty field or a stray blank passes
    // and is refused by ParseWhole.
    auto fields = [](std::string_view part, char separator, std::string_view(&to)[3]) {
        const size_t a = part.find(separator);
        const size_t b = a == std::string_view::npos ? a : part.find(separator, a + 1);
        if (b == std::string_view::npos || part.find(separator, b + 1) != std::string_view::npos)
            return false;
        to[0] = part.substr(0, a);
        to[1] = part.substr(a + 1, b - a - 1);
        to[2] = part.substr(b + 1);
        return true;
    };
    std::string_view date[3], time[3];
    if (!fields(text.substr(0, blank), '-', date) || !fields(text.substr(blank + 1), ':', time))
        return false;
    // Year and month come first because the day's upper limit is worked out from them: 2023-02-29
    // fails against 28, while 2024-02-29 passes.
    const std::optional<int32_t> year = ParseWhole(date[0], 1, 9999), month = ParseWhole(date[1], 1, 12);
    if (!year || !month)
        return false;
    const std::optional<int32_t> day = ParseWhole(date[2], 1, DaysInMonth(*year, *month));
    const std::optional<int32_t> hour = ParseWhole(time[0], 0, 23), minute = ParseWhole(time[1], 0, 59),
                                 second = ParseWhole(time[2], 0, 59);
    if (!day || !hour || !minute || !second)
        return false;
    // Written only once every field is valid, so a bad date leaves out unchanged.
    out = platform::LocalDateTime{*year, *month, *day, *hour, *minute, *second};
    return true;
}

} // namespace

bool ParseProgramOptions(int argc, const char* const* argv, CProgramOptions& out, std::string& error)
{
    out = CProgramOptions{};
    if (argc > 0 && argv[0])
        out.run.arguments.emplace_back(argv[0]);
    bool screenshotDirGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        // A single dash does not make an option: "-x" is passed on as an argument, while "--"
        // alone is treated as an option and refused as unknown.
        if (word.size() < 2 || word.substr(0, 2) != "--") {
            out.run.arguments.emplace_back(word);
            continue;
        }
        if (word == "--headless") {
            out.run.headless = true;
            continue;
        }
        if (word == "--realtime") {
            out.run.realtime = true;
            continue;
        }
        if (word == "--autoplay") {
            out.harness.autoplay = true;
            continue;
        }
        // The options that take a value. The test comes before the one for a missing value, so a
        // misspelt last word is reported as unknown. A new option needs its name here and a branch
        // below; with the name alone, its value would be taken and dropped without a message.
        const bool known = word == "--data" || word == "--frames" || word == "--screenshot-every" ||
            word == "--screenshot-at" || word == "--screenshot-dir" || word == "--input" || word == "--answer" ||
            word == "--date" || word == "--start-scene" || word == "--scene-script" || word == "--choices";
        if (!known) {
            error = "unknown option " + std::string(word);
            return false;
        }
        if (i + 1 >= argc) {
            error = std::string(word) + " needs a value";
            return false;
        }
        // The next word is the value whatever it looks like, even when it starts with "--", and
        // the loop does not see it again.
        const std::string value = argv[++i];
        // Leaves the target field as it was when the value is no count; error is set then, so the
        // caller just returns false.
        auto count = [&](int32_t& to) {
            const std::optional<int32_t> n = ParseCount(value);
            if (!n) {
                error = std::string(word) + " takes a whole number from 1 to 2147483647, not \"" + value + "\"";
                return false;
            }
            to = *n;
            return true;
        };
        if (word == "--frames") {
            if (!count(out.harness.frames))
                return false;
        } else if (word == "--screenshot-every") {
            if (!count(out.harness.screenshotEvery))
                return false;
        } else if (word == "--scene-script") {
            // A repeated option replaces the earlier list. "a,b" gives "a" up to the comma at 1,
            // then "b" from 2 on; an empty name, as in "a,,b" or "a,", is an error.
            out.sceneScripts.clear();
            size_t at = 0;
            for (;;) {
                const size_t comma = value.find(',', at);
                const std::string name = value.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
                if (name.empty()) {
                    error = "--scene-script takes script names separated by commas, not \"" + value + "\"";
                    return false;
                }
                out.sceneScripts.push_back(platform::FromHostArgument(name));
                if (comma == std::string::npos)
                    break;
                at = comma + 1;
            }
        } else if (word == "--choices") {
            out.harness.choices.clear();
            size_t at = 0;
            for (;;) {
                const size_t comma = value.find(',', at);
                // At the last item comma is npos, and npos - at is still a huge length, which
                // substr cuts at the end of the value. For "2,1" the items are "2" and "1"; "2,"
                // ends in an empty item, which ParseWhole refuses.
                const std::optional<int32_t> row = ParseWhole(std::string_view(value).substr(at, comma - at), 1, 4);
                if (!row) {
                    error = "--choices takes rows 1 to 4 separated by commas, not \"" + value + "\"";
                    return false;
                }
                out.harness.choices.push_back(*row);
                if (comma == std::string::npos)
                    break;
                at = comma + 1;
            }
        } else if (word == "--start-scene") {
            if (!count(out.run.startScene))
                return false;
        } else if (word == "--screenshot-at") {
            // Unlike --choices and --scene-script, the list is not cleared, so several
            // --screenshot-at options add up. Passing false allows an offset of 0, the very frame
            // the name stands for.
            size_t at = 0;
            for (;;) {
                const size_t comma = value.find(',', at);
                const std::string_view item = std::string_view(value).substr(at, comma - at);
                CFrameRef ref;
                std::string frameError;
                if (!ParseFrameRef(item, false, ref, frameError)) {
                    error = "--screenshot-at: " + frameError;
                    return false;
                }
                out.harness.screenshotAt.push_back(ref);
                if (comma == std::string::npos)
                    break;
                at = comma + 1;
            }
        } else if (word == "--answer") {
            if (value != "yes" && value != "no") {
                error = "--answer takes yes or no, not \"" + value + "\"";
                return false;
            }
            // Stored as the message box result codes, not as a flag.
            out.harness.answer = value == "yes" ? IDYES : IDNO;
        } else if (word == "--date") {
            if (!ParseDate(value, out.run.date)) {
                error = "--date takes \"Y-M-D h:m:s\" (such as \"2024-03-09 18:05:00\"), not \"" + value + "\"";
                return false;
            }
            out.run.fixedDate = true;
        } else if (word == "--data") {
            out.run.dataFolder = FullPath(platform::FromHostArgument(value));
            if (out.run.dataFolder.empty()) {
                error = "--data takes a folder, not \"" + value + "\"";
                return false;
            }
        } else if (word == "--screenshot-dir") {
            out.harness.screenshotDir = FullPath(platform::FromHostArgument(value));
            screenshotDirGiven = !out.harness.screenshotDir.empty();
            if (!screenshotDirGiven) {
                error = "--screenshot-dir takes a folder, not \"" + value + "\"";
                return false;
            }
        } else if (word == "--input") {
            std::string text;
            if (!ReadWholeFile(platform::FromHostArgument(value), text)) {
                error = "--input: " + value + " cannot be read";
                return false;
            }
            out.harness.input.clear();
            std::string scriptError;
            if (!ParseInputScript(text, out.harness.input, scriptError)) {
                error = "--input " + value + ": " + scriptError;
                return false;
            }
        }
    }
    // These checks wait until all words are read, because the options may come in any order:
    // "--choices 2 --autoplay" is as good as the reverse.
    if (!out.sceneScripts.empty() && out.run.startScene != kStoryScene) {
        error = "--scene-script needs --start-scene 21";
        return false;
    }
    if (!out.harness.choices.empty() && !out.harness.autoplay) {
        error = "--choices needs --autoplay";
        return false;
    }
    // ParseCount never yields 0, so a 0 here means that --frames was not given; an explicit count
    // is kept even above the limit.
    if (out.harness.autoplay && out.harness.frames == 0)
        out.harness.frames = kAutoplayFrameLimit;
    if (!screenshotDirGiven)
        out.harness.screenshotDir = FullPath("screenshots");
    return true;
}
