/*
 * Reads a text list of pictures, one a line, into PictureEntry records and collects numbered error
 * messages. ParsePictureList cuts the text into lines and rejects repeated names; ParsePictureLine
 * splits one line into six fields and checks them in order, stopping at the first error. An entry
 * left without a name marks a blank or comment line, which the list skips without an error.
 */
#include "tools/datagen/PictureList.h"

#include "engine/platform/TextEncoding.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace {

// Digits only, 1 to 5 of them.
bool ParseNumber(const std::string& digits, int32_t& out)
{
    // The limit of 5 digits keeps std::stoi from overflowing and throwing; the largest result is
    // 99999.
    if (digits.empty() || digits.size() > 5 || !std::all_of(digits.begin(), digits.end(), ::isdigit))
        return false;
    out = std::stoi(digits);
    return true;
}

// Splits at the first 'x', so "640x480" gives 640 and 480, while a second 'x' fails the digit
// test. Both numbers must lie in 1..limit. When only b is bad, a may already be changed.
bool ParseSize(const std::string& text, int32_t& a, int32_t& b, int32_t limit)
{
    const size_t x = text.find('x');
    if (x == std::string::npos || x == 0 || x + 1 >= text.size())
        return false;
    auto number = [limit](const std::string& digits, int32_t& out) {
        return ParseNumber(digits, out) && out >= 1 && out <= limit;
    };
    return number(text.substr(0, x), a) && number(text.substr(x + 1), b);
}

// Changes ASCII letters only, whatever the locale, and keeps the length, on which CheckDataName
// relies.
std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

} // namespace

// Splits at runs of spaces and tabs. A maxFields of 0 sets no limit; otherwise the last field
// takes the rest of the line with its inner blanks, so "a b c d" with 3 gives "a", "b" and "c d".
std::vector<std::string> SplitFields(const std::string& line, size_t maxFields)
{
    std::vector<std::string> fields;
    size_t i = 0;
    while (true) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i >= line.size())
            break;
        if (maxFields && fields.size() + 1 == maxFields) {
            size_t end = line.size();
            while (end > i && (line[end - 1] == ' ' || line[end - 1] == '\t' || line[end - 1] == '\r'))
                --end;
            fields.push_back(line.substr(i, end - i));
            break;
        }
        size_t end = i;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t')
            ++end;
        std::string field = line.substr(i, end - i);
        // Drops the carriage return of a CRLF line end; a field that held nothing else is left
        // out.
        if (!field.empty() && field.back() == '\r')
            field.pop_back();
        if (!field.empty())
            fields.push_back(field);
        i = end;
    }
    return fields;
}

// A 32-bit FNV-1a hash of the lower-cased name, so names that differ only in ASCII case hash
// alike.
uint32_t NameHash(const std::string& name)
{
    uint32_t h = 0x811C9DC5u;
    for (char c : Lower(name)) {
        h ^= static_cast<uint8_t>(c);
        h *= 0x01000193u;
    }
    return h;
}

bool CheckDataName(const std::string& name, const std::string& extension, std::string& error)
{
    for (char c : name)
        if (c < 0x21 || c > 0x7E || c == '/') {
            error = "name \"" + name + "\": printable ASCII only, '\\' between parts";
            return false;
        }
    // The length test comes first so that the subtraction cannot wrap, and it demands at least one
    // character before the extension. Only the name is lower-cased, so callers must pass the
    // extension in lower case.
    if (Lower(name).size() <= extension.size() ||
        Lower(name).compare(name.size() - extension.size(), extension.size(), extension) != 0) {
        error = "name \"" + name + "\" does not end in " + extension;
        return false;
    }
    // Walks the parts between backslashes. A leading, trailing or doubled backslash shows up as an
    // empty part, and ".." is refused so that a name cannot climb out of its folder.
    size_t start = 0;
    int parts = 0;
    while (true) {
        const size_t end = name.find('\\', start);
        const std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part.empty() || part == "." || part == "..") {
            error = "name \"" + name + "\" has an empty, \".\" or \"..\" part";
            return false;
        }
        ++parts;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    if (parts < 2) {
        error = "name \"" + name + "\" is not in a folder";
        return false;
    }
    return true;
}

// Reads "X,Y,WxH", such as "8,8,304x64". X and Y may be 0, but the size must be at least 1 x 1. On
// failure some outputs may already be set.
bool ParseFrameOpening(const std::string& variant, int32_t& x, int32_t& y, int32_t& width, int32_t& height)
{
    const size_t first = variant.find(',');
    // Without a first comma this passes npos on, so one test below covers both missing commas.
    const size_t second = first == std::string::npos ? first : variant.find(',', first + 1);
    if (second == std::string::npos)
        return false;
    const std::string size = variant.substr(second + 1);
    const size_t cross = size.find('x');
    return ParseNumber(variant.substr(0, first), x) && ParseNumber(variant.substr(first + 1, second - first - 1), y) &&
        cross != std::string::npos && ParseNumber(size.substr(0, cross), width) &&
        ParseNumber(size.substr(cross + 1), height) && width >= 1 && height >= 1;
}

bool IsKnownLook(const std::string& look, const std::string& variant)
{
    // A frame may carry an opening in place of a fixed variant; a plain "frame" falls through to
    // the table, where "" means that the look may stand alone.
    int32_t x = 0, y = 0, width = 0, height = 0;
    if (look == "frame" && ParseFrameOpening(variant, x, y, width, height))
        return true;
    static const std::map<std::string, std::vector<std::string>> kLooks = {
        {"still", {""}},
        {"box", {"", "black"}},
        {"window", {""}},
        {"char", {""}},
        {"button", {"", "key"}},
        {"cursor", {""}},
        {"frame", {""}},
        {"overlay", {""}},
        {"label", {""}},
        {"rule", {"linear", "diagonal", "radial", "blinds"}},
        {"png", {"", "key"}},
    };
    const auto it = kLooks.find(look);
    return it != kLooks.end() && std::find(it->second.begin(), it->second.end(), variant) != it->second.end();
}

// True with an empty item.name means that the line holds no picture, so callers must test the
// name. On false, item may be partly filled.
bool ParsePictureLine(const std::string& line, PictureEntry& item, std::string& error)
{
    item = PictureEntry{};
    // The limit of six lets the caption, the last field, contain spaces.
    const std::vector<std::string> fields = SplitFields(line, 6);
    if (fields.empty() || fields[0][0] == '#')
        return true;
    if (fields.size() < 6) {
        error = "expected NAME CELL GRID COLOUR LOOK CAPTION";
        return false;
    }
    if (!CheckDataName(fields[0], ".bmp", error))
        return false;
    item.name = fields[0];
    if (!ParseSize(fields[1], item.cellWidth, item.cellHeight, 4096)) {
        error = "cell size \"" + fields[1] + "\" is not WxH in 1..4096";
        return false;
    }
    if (!ParseSize(fields[2], item.columns, item.rows, 64)) {
        error = "grid \"" + fields[2] + "\" is not CxR in 1..64";
        return false;
    }
    if (item.Width() > 4096 || item.Height() > 4096 || int64_t(item.Width()) * item.Height() > int64_t(4096) * 4096) {
        error = "picture larger than 4096 x 4096";
        return false;
    }
    if (fields[3] == "*") {
        item.autoColor = true;
    } else if (fields[3].size() == 7 && fields[3][0] == '#' &&
        std::all_of(fields[3].begin() + 1, fields[3].end(), ::isxdigit)) {
        // The length and digit tests above mean that std::stoul cannot throw here; "#FF8000" gives
        // 0xFF8000.
        item.color = static_cast<uint32_t>(std::stoul(fields[3].substr(1), nullptr, 16));
    } else {
        error = "colour \"" + fields[3] + "\" is neither #RRGGBB nor *";
        return false;
    }
    // "button:key" gives look "button" and variant "key". Without a colon, substr up to npos takes
    // the whole field as the look.
    const size_t colon = fields[4].find(':');
    item.look = fields[4].substr(0, colon);
    item.variant = colon == std::string::npos ? "" : fields[4].substr(colon + 1);
    if (!IsKnownLook(item.look, item.variant)) {
        error = "unknown look \"" + fields[4] + "\"";
        return false;
    }
    int32_t x = 0, y = 0, width = 0, height = 0;
    // The opening must end inside its cell: "8,8,304x64" reaches 312 and 72, which fits 320x80 but
    // not 310x80. A plain "frame" fails the parse and skips this test.
    if (item.look == "frame" && ParseFrameOpening(item.variant, x, y, width, height) &&
        (x + width > item.cellWidth || y + height > item.cellHeight)) {
        error = "the frame's middle " + item.variant + " leaves its " + fields[1] + " cell";
        return false;
    }
    item.caption = fields[5] == "-" ? "" : fields[5];
    std::string converted;
    // Only the success of the conversion matters; the caption is kept as UTF-8.
    if (!platform::Utf8ToCp932Exact(item.caption, converted)) {
        error = "caption \"" + item.caption + "\" has a character code page 932 cannot hold";
        return false;
    }
    return true;
}

// A bad line does not stop the parse, so one run reports all bad lines and pictures still receives
// the good ones. Unlike pictures, errors is not cleared, and messages already in it make the
// result false.
bool ParsePictureList(const std::string& text, std::vector<PictureEntry>& pictures, std::vector<std::string>& errors)
{
    pictures.clear();
    std::map<std::string, int32_t> seen;
    int32_t number = 0;
    size_t start = 0;
    // Equality is let in so that the empty rest after a final newline is read as one more blank
    // line, which adds nothing.
    while (start <= text.size()) {
        const size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        ++number;
        PictureEntry item;
        std::string error;
        if (!ParsePictureLine(line, item, error)) {
            errors.push_back(std::to_string(number) + ": " + error);
        } else if (!item.name.empty()) {
            item.line = number;
            // emplace keeps the first entry, so every later repeat is reported against the line
            // that first used the name. Names are compared without regard to ASCII case, and lines
            // that failed to parse do not reserve theirs.
            const auto [it, added] = seen.emplace(Lower(item.name), number);
            if (!added)
                errors.push_back(
                    std::to_string(number) + ": " + item.name + " is already on line " + std::to_string(it->second));
            else
                pictures.push_back(item);
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return errors.empty();
}
