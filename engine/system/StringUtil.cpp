/*
 * Converts, splits and resolves Shift-JIS text and paths. The scans for letters, separators and
 * dots step by CharLength, so a trail byte 0x5C is not taken for a backslash. MakeFullPath chains
 * the path helpers: slashes are turned, the current directory is joined in front, doubled
 * backslashes are collapsed and dots are resolved last. The folder functions climb with
 * ParentDirectory until it returns its argument unchanged. Nothing is kept between calls.
 */
#include "engine/system/StringUtil.h"

#include "engine/platform/FileSystem.h"
#include "engine/platform/Process.h"
#include "engine/platform/Time.h"

#include <vector>

namespace {

// Bytes of the character at i: 2 for a lead byte with a byte after it, else 1.
size_t CharLength(const std::string& s, size_t i)
{
    // A lead byte that ends the string counts as one byte, so a scan never steps past the end.
    return (IsShiftJisLeadByte(static_cast<uint8_t>(s[i])) && i + 1 < s.size()) ? 2 : 1;
}

// Copies s, replacing every single-byte `from` by `to`.
std::string ReplaceSingleByte(const std::string& s, char from, char to)
{
    std::string out = s;
    for (size_t i = 0; i < out.size();) {
        size_t n = CharLength(out, i);
        if (n == 1 && out[i] == from)
            out[i] = to;
        i += n;
    }
    return out;
}

// Copies s without its single-byte `c` characters.
std::string RemoveSingleByte(const std::string& s, char c)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        size_t n = CharLength(s, i);
        if (!(n == 1 && s[i] == c))
            out.append(s, i, n);
        i += n;
    }
    return out;
}

// Adds delta to single-byte letters from first to last: 'A' (0x41) plus 32 gives 'a' (0x61). In
// the pair 0x83 0x41 the second byte stays, since changing it would make another character.
std::string MapLetters(const std::string& s, char first, char last, int delta)
{
    std::string out = s;
    for (size_t i = 0; i < out.size();) {
        size_t n = CharLength(out, i);
        if (n == 1 && out[i] >= first && out[i] <= last)
            out[i] = static_cast<char>(out[i] + delta);
        i += n;
    }
    return out;
}

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// The position just past the last separator, or 0 when there is none.
size_t FileNameStart(const std::string& path)
{
    size_t start = 0;
    // A drive prefix belongs to the folder even without a separator: "C:a.txt" gives 2, so the
    // file part is "a.txt".
    if (path.size() >= 2 && path[1] == ':' && !IsShiftJisLeadByte(static_cast<uint8_t>(path[0])))
        start = 2;
    for (size_t i = 0; i < path.size();) {
        size_t n = CharLength(path, i);
        if (n == 1 && IsSeparator(path[i]))
            start = i + 1;
        i += n;
    }
    return start;
}

// Splits a file name into name and extension at its last single-byte '.';
// ext keeps the dot, as the C runtime's split does.
void SplitNameExt(const std::string& file, std::string& name, std::string& ext)
{
    // The last dot wins: "a.tar.gz" splits into "a.tar" and ".gz", and ".cfg" into an empty name
    // and ".cfg".
    size_t dot = std::string::npos;
    for (size_t i = 0; i < file.size();) {
        size_t n = CharLength(file, i);
        if (n == 1 && file[i] == '.')
            dot = i;
        i += n;
    }
    if (dot == std::string::npos) {
        name = file;
        ext.clear();
    } else {
        name = file.substr(0, dot);
        ext = file.substr(dot);
    }
}

// Resolves "." and ".." in a full path "C:\..." (rooted after its first two
// bytes), as the system's full-path function does.
std::string ResolveDots(const std::string& full)
{
    std::vector<std::string> parts;
    std::string part;
    bool trailing = false;
    auto take = [&]() {
        if (part == "..") {
            // A ".." with nothing left to remove is dropped, so "C:\..\a" becomes "C:\a" and the
            // result cannot climb above the root.
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        part.clear();
    };
    for (size_t i = 2; i < full.size();) {
        size_t n = CharLength(full, i);
        // Ends up true only when the last character is a backslash, which the result then keeps.
        trailing = n == 1 && full[i] == '\\';
        if (trailing)
            take();
        else
            part.append(full, i, n);
        i += n;
    }
    // The last component has no backslash after it, so it is taken here; after a trailing
    // backslash the part is empty and is ignored.
    take();
    std::string out = full.substr(0, 2);
    for (const std::string& p : parts)
        out += "\\" + p;
    // With no components left the root still needs its backslash: "C:\a\.." gives "C:\", not "C:".
    if (parts.empty() || trailing)
        out += "\\";
    return out;
}

} // namespace

bool IsShiftJisLeadByte(uint8_t b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

std::string ToLowerShiftJis(const std::string& s)
{
    return MapLetters(s, 'A', 'Z', 'a' - 'A');
}

std::string ToUpperShiftJis(const std::string& s)
{
    return MapLetters(s, 'a', 'z', 'A' - 'a');
}

std::string SlashesToBackslashes(const std::string& s)
{
    return ReplaceSingleByte(s, '/', '\\');
}

std::string BackslashesToSlashes(const std::string& s)
{
    return ReplaceSingleByte(s, '\\', '/');
}

std::string CollapseBackslashes(const std::string& s)
{
    std::string out;
    out.reserve(s.size());
    bool afterBackslash = false;
    for (size_t i = 0; i < s.size();) {
        size_t n = CharLength(s, i);
        bool backslash = n == 1 && s[i] == '\\';
        if (!(backslash && afterBackslash && i != 1))
            out.append(s, i, n);
        // Set for a dropped backslash too, so a run of any length shrinks to one, or to two at the
        // very start.
        afterBackslash = backslash;
        i += n;
    }
    return out;
}

std::string RemoveSpaces(const std::string& s)
{
    return RemoveSingleByte(s, ' ');
}

std::string RemoveTabs(const std::string& s)
{
    return RemoveSingleByte(s, '\t');
}

std::string RemoveCarriageReturns(const std::string& s)
{
    return RemoveSingleByte(s, '\r');
}

int32_t StringToInt(const std::string& s)
{
    // As "%d" reads it; a text without a number gives 0, and a number out
    // of range saturates.
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    int64_t value = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        value = value * 10 + (s[i] - '0');
        // Clamping after each digit keeps the int64_t from overflowing on any length of input. The
        // limit is 2147483648 because that magnitude is valid once negated: "-2147483648" comes
        // out exact, while the same digits without the sign end as 2147483647.
        if (value > 0x80000000LL)
            value = 0x80000000LL;
    }
    if (negative)
        value = -value;
    if (value > INT32_MAX)
        value = INT32_MAX;
    return static_cast<int32_t>(value);
}

std::string IntToString(int32_t n)
{
    return std::to_string(n);
}

bool IsAbsolutePath(const std::string& path)
{
    if (path.size() < 2)
        return false;
    if (path[0] == '\\' && path[1] == '\\')
        return true;
    for (size_t i = 0; i < path.size();) {
        size_t n = CharLength(path, i);
        if (n == 1 && path[i] == ':')
            return true;
        i += n;
    }
    return false;
}

std::string MakeFullPath(const std::string& path)
{
    if (path.size() < 2)
        return std::string();
    // An absolute path returns here with its "." and ".." components still in it; only joined
    // paths reach ResolveDots.
    if (IsAbsolutePath(path))
        return CollapseBackslashes(SlashesToBackslashes(path));
    std::string p = SlashesToBackslashes(path);
    std::string cwd = platform::GetCurrentDirectory();
    // A path from the root of the drive, or one below the current directory.
    std::string joined = p[0] == '\\' ? cwd.substr(0, 2) + p : cwd + "\\" + p;
    // With "C:\Game" as the current directory, "..\a.txt" joins to "C:\Game\..\a.txt" and resolves
    // to "C:\a.txt". Collapsing first removes the doubled backslash that a current directory of
    // "C:\" brings.
    return ResolveDots(CollapseBackslashes(joined));
}

// Cuts at the last backslash that is neither among the leading ones nor at the end: "C:\a\b\"
// gives "C:\a", and "C:\a" gives "C:". Without such a backslash the normalised path itself comes
// back, which is what ends the recursion in CreateParentDirectories.
std::string ParentDirectory(const std::string& path)
{
    std::string p = CollapseBackslashes(SlashesToBackslashes(path));
    bool leading = true;
    size_t last = std::string::npos;
    for (size_t i = 0; i < p.size();) {
        size_t n = CharLength(p, i);
        bool backslash = n == 1 && p[i] == '\\';
        if (backslash) {
            if (!leading && i + 1 < p.size())
                last = i;
        } else {
            leading = false;
        }
        i += n;
    }
    return last == std::string::npos ? p : p.substr(0, last);
}

void SplitFileName(const std::string& path, std::string& base, std::string& ext)
{
    std::string file = path.substr(FileNameStart(path));
    SplitNameExt(file, base, ext);
    // SplitNameExt leaves the dot on; without it "a." and "a" both give an empty extension.
    if (!ext.empty())
        ext.erase(0, 1);
}

void SplitDirectory(const std::string& path, std::string& folder, std::string& file)
{
    size_t start = FileNameStart(path);
    folder = path.substr(0, start);
    file = path.substr(start);
    // The last byte of folder is a real separator or the drive colon, never a trail byte, so a
    // plain test is enough. "C:\Game\a" gives "C:\Game", while the folder of "\a" stays "\"
    // because removing it would lose the root.
    if (!folder.empty() && folder.back() == '\\') {
        bool onlyBackslashes = folder.find_first_not_of('\\') == std::string::npos;
        if (!onlyBackslashes)
            folder.pop_back();
    }
}

namespace {

void CreateParentDirectories(const std::string& path)
{
    std::string parent = ParentDirectory(path);
    if (parent == path)
        return;
    // Works from the outermost folder inwards: for "C:\a\b" it tries "C:" and then "C:\a". Results
    // are ignored here; only the last call in CreateDirectoryTree decides the answer.
    CreateParentDirectories(parent);
    CreateDirectoryIfNamed(parent);
}

} // namespace

bool CreateDirectoryTree(const std::string& path)
{
    CreateParentDirectories(path);
    return CreateDirectoryIfNamed(path);
}

bool CreateDirectoryIfNamed(const std::string& path)
{
    if (path.empty())
        return false;
    return platform::MakeDirectory(path);
}

std::string GetModuleDirectory()
{
    std::string module = platform::GetModuleFileName();
    if (module.empty())
        return std::string();
    std::string folder, file;
    SplitDirectory(module, folder, file);
    return folder;
}

std::string GetTempDirectory()
{
    return platform::GetTempDirectory();
}

bool GetLocalDateTime(int& year, int& month, int& day, int& hour, int& minute, int& second)
{
    platform::LocalDateTime now{};
    if (!platform::GetLocalDateTime(now))
        return false;
    year = now.year;
    month = now.month;
    day = now.day;
    hour = now.hour;
    minute = now.minute;
    second = now.second;
    return true;
}
