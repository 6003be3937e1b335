/*
 * Reads frame names and input files into the events that the harness replays. ParseInputScript
 * cuts the text into lines, Split cuts a line into words, ParseFrameRef reads the first word, and
 * the second picks the branch that checks the arguments and appends one event, or two for click
 * and key. KeyOf, ButtonOf and Coordinate return nothing for a bad word, and the branch turns that
 * into a message with the line number. ParseFrameRef also serves --screenshot-at, which allows an
 * offset of 0 where input does not.
 */
#include "game/main/InputScript.h"

#include "engine/platform/FileSystem.h"
#include "engine/platform/Message.h"
#include "game/main/CountOptions.h"

#include <cstdint>
#include <optional>

namespace {

struct KeyName {
    const char* name;
    int key;
};

// Names match exactly, in lower case. Letters, digits and f1 to f12 are not listed, as KeyOf works
// them out.
constexpr KeyName kKeys[] = {
    {"space", VK_SPACE},
    {"enter", VK_RETURN},
    {"esc", VK_ESCAPE},
    {"tab", VK_TAB},
    {"backspace", VK_BACK},
    {"shift", VK_SHIFT},
    {"ctrl", VK_CONTROL},
    {"alt", VK_MENU},
    {"pause", VK_PAUSE},
    {"left", VK_LEFT},
    {"right", VK_RIGHT},
    {"up", VK_UP},
    {"down", VK_DOWN},
    {"home", VK_HOME},
    {"end", VK_END},
    {"pageup", VK_PRIOR},
    {"pagedown", VK_NEXT},
    {"insert", VK_INSERT},
    {"delete", VK_DELETE},
};

// Virtual key codes of letters and digits equal their upper case ASCII codes, so "a" gives 'A' and
// "7" gives '7'. "f" alone is the letter; "f10" gives VK_F1 + 9. "f0" and "f13" are out of range,
// go on to the table and match nothing there.
std::optional<int> KeyOf(std::string_view name)
{
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z')
        return 'A' + (name[0] - 'a');
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
        return static_cast<int>(name[0]);
    if (name.size() >= 2 && name[0] == 'f') {
        if (const std::optional<int32_t> n = ParseWhole(name.substr(1), 1, 12))
            return VK_F1 + (*n - 1);
    }
    for (const KeyName& k : kKeys) {
        if (name == k.name)
            return k.key;
    }
    return std::nullopt;
}

std::optional<int> ButtonOf(std::string_view name)
{
    if (name == "left")
        return VK_LBUTTON;
    if (name == "right")
        return VK_RBUTTON;
    if (name == "middle")
        return VK_MBUTTON;
    return std::nullopt;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The words of a line; `rest` keeps, for each word, where the line goes on
// after it and the blank that follows.
struct Words {
    std::vector<std::string_view> words;
    std::vector<std::string_view> rest;
};

// The views point into the line's own text and are valid only as long as it is. words and rest
// have the same length, and no word is empty.
Words Split(std::string_view line)
{
    Words out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i]))
            ++i;
        if (i >= line.size())
            break;
        size_t end = i;
        while (end < line.size() && !IsBlank(line[end]))
            ++end;
        out.words.push_back(line.substr(i, end - i));
        // Skips just one blank, so further blanks stay: in "5 text  hi" with two blanks, rest[1]
        // is " hi".
        out.rest.push_back(end < line.size() ? line.substr(end + 1) : std::string_view());
        i = end;
    }
    return out;
}

// The frame after `at`.
CFrameRef Next(const CFrameRef& at)
{
    CFrameRef next = at;
    // A frame above 0 marks a plain number, which is raised itself; otherwise the offset from the
    // marker is. Both stay at INT32_MAX, where adding 1 would overflow.
    if (next.frame > 0)
        next.frame = next.frame == INT32_MAX ? INT32_MAX : next.frame + 1;
    else
        next.offset = next.offset == INT32_MAX ? INT32_MAX : next.offset + 1;
    return next;
}

std::optional<int32_t> Coordinate(std::string_view text)
{
    return ParseWhole(text, -32768, 32767);
}

} // namespace

bool ParseFrameRef(std::string_view text, bool forInput, CFrameRef& out, std::string& error)
{
    out = CFrameRef{};
    // Empty text skips this branch too and fails below for want of a '+'.
    if (!text.empty() && text[0] != '@') {
        const std::optional<int32_t> n = ParseCount(text);
        if (!n) {
            error = "\"" + std::string(text) + "\" is no frame: a frame is 1 to 2147483647 or @S<scene>+<frames>";
            return false;
        }
        out.frame = *n;
        return true;
    }
    // The last '+' and the last ":L" are taken, so a script name may contain either. "@S21+5"
    // gives marker "S21" and offset 5; "@intro:L12+3" gives "intro:L12" and 3. The ":L" form is
    // tried first, so a script whose name starts with 'S' is not read as a scene.
    const size_t plus = text.rfind('+');
    std::optional<int32_t> scene, line, offset;
    std::string_view script;
    if (plus != std::string_view::npos) {
        offset = ParseWhole(text.substr(plus + 1), forInput ? 1 : 0, INT32_MAX);
        const std::string_view name = text.substr(1, plus - 1);
        const size_t colon = name.rfind(":L");
        if (colon != std::string_view::npos && colon > 0) {
            script = name.substr(0, colon);
            line = ParseCount(name.substr(colon + 2));
        } else if (name.size() > 1 && name[0] == 'S') {
            scene = ParseCount(name.substr(1));
        }
    }
    if ((!scene && !line) || !offset) {
        error = "\"" + std::string(text) + "\" is no frame: a named frame is @S<scene>+<frames> or " +
            "@<script>:L<line>+<frames>, frames " + (forInput ? "1" : "0") + " or more";
        return false;
    }
    // A script is named as --scene-script names it: in engine form.
    out.marker = line ? platform::FromHostArgument(std::string(script)) + ":L" + std::to_string(*line)
                      : "S" + std::to_string(*scene);
    // The marker was rebuilt from the parsed number, so "@S021+5" and "@S21+5" name the same
    // frame.
    out.offset = *offset;
    return true;
}

// Events of the lines before a bad one stay in out when this returns false.
bool ParseInputScript(std::string_view text, std::vector<CInputEvent>& out, std::string& error)
{
    size_t lineStart = 0;
    int lineNumber = 0;
    while (lineStart < text.size()) {
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string_view::npos)
            lineEnd = text.size();
        std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        // Without a final newline this goes one past the end of the text, which ends the loop as
        // well.
        lineStart = lineEnd + 1;
        // Counted before blank lines and comments are skipped, so messages match the line numbers
        // of an editor.
        ++lineNumber;
        // A file with CRLF line ends would otherwise leave '\r' on the last word, and "enter\r" is
        // no key.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const Words w = Split(line);
        if (w.words.empty() || w.words[0][0] == '#')
            continue;

        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        auto fail = [&](const std::string& message) {
            error = where + message;
            return false;
        };
        CInputEvent e;
        std::string frameError;
        if (!ParseFrameRef(w.words[0], true, e.at, frameError))
            return fail(frameError);
        if (w.words.size() < 2)
            return fail("no event after the frame");
        const std::string_view event = w.words[1];
        const size_t args = w.words.size() - 2;
        // Valid only for i below args, so each branch tests args before it calls this.
        auto arg = [&](size_t i) { return w.words[2 + i]; };

        if (event == "move") {
            const std::optional<int32_t> x = args == 2 ? Coordinate(arg(0)) : std::nullopt;
            const std::optional<int32_t> y = args == 2 ? Coordinate(arg(1)) : std::nullopt;
            if (!x || !y)
                return fail("move takes X Y, each -32768 to 32767");
            e.kind = CInputEvent::Kind::Move;
            e.hasPoint = true;
            e.x = *x;
            e.y = *y;
            out.push_back(e);
        } else if (event == "down" || event == "up" || event == "click") {
            // Two arguments are refused, as a point needs both X and Y.
            const std::optional<int> button = args >= 1 ? ButtonOf(arg(0)) : std::nullopt;
            if (!button || (args != 1 && args != 3))
                return fail(std::string(event) + " takes left, right or middle, and an optional X Y");
            e.kind = CInputEvent::Kind::Button;
            e.button = *button;
            if (args == 3) {
                const std::optional<int32_t> x = Coordinate(arg(1)), y = Coordinate(arg(2));
                if (!x || !y)
                    return fail("the point's X and Y are -32768 to 32767");
                e.hasPoint = true;
                e.x = *x;
                e.y = *y;
            }
            e.down = event != "up";
            out.push_back(e);
            // The same event goes in again as the release: "10 click left 5 6" gives down at frame
            // 10 and up at 11, both at (5, 6). If the next line is also for frame 10, it follows
            // the up event, so out is not sorted by frame.
            if (event == "click") {
                e.at = Next(e.at);
                e.down = false;
                out.push_back(e);
            }
        } else if (event == "key" || event == "keydown" || event == "keyup") {
            const std::optional<int> key = args == 1 ? KeyOf(arg(0)) : std::nullopt;
            if (!key)
                return fail(std::string(event) + " takes one key name, such as space, enter, esc or a");
            e.kind = CInputEvent::Kind::Key;
            e.key = *key;
            e.down = event != "keyup";
            out.push_back(e);
            // As with click, the release is a second event one frame later.
            if (event == "key") {
                e.at = Next(e.at);
                e.down = false;
                out.push_back(e);
            }
        } else if (event == "wheel") {
            const std::optional<int32_t> n = args == 1 ? ParseWhole(arg(0), -100, 100) : std::nullopt;
            if (!n || *n == 0)
                return fail("wheel takes a count of notches, -100 to 100 but not 0");
            e.kind = CInputEvent::Kind::Wheel;
            e.notches = *n;
            out.push_back(e);
        } else if (event == "text") {
            if (args == 0)
                return fail("text takes the text to type");
            e.kind = CInputEvent::Kind::Text;
            // Taken from the raw line rather than joined from the words, so blanks inside and at
            // the end of the text are kept.
            e.text = std::string(w.rest[1]);
            out.push_back(e);
        } else if (event == "close" || event == "maximize" || event == "minimize") {
            if (args != 0)
                return fail(std::string(event) + " takes nothing");
            e.kind = event == "close" ? CInputEvent::Kind::Close
                : event == "maximize" ? CInputEvent::Kind::Maximize
                                      : CInputEvent::Kind::Minimize;
            out.push_back(e);
        } else if (event == "focus") {
            if (args != 1 || (arg(0) != "lost" && arg(0) != "gained"))
                return fail("focus takes lost or gained");
            e.kind = arg(0) == "lost" ? CInputEvent::Kind::FocusLost : CInputEvent::Kind::FocusGained;
            out.push_back(e);
        } else {
            return fail("unknown event \"" + std::string(event) + "\"");
        }
    }
    return true;
}
