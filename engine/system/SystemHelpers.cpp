/*
 * Answers questions about the system and starts programs or opens files through the platform
 * layer. Command lines are cut into words before StartProgram gets them, and ShellOpen makes its
 * file a full path first. Failure or an unknown request shows as 0, false or an empty string. The
 * Windows directory and the three dialog functions return an empty string whatever they are given.
 */
#include "engine/system/SystemHelpers.h"

#include "engine/platform/FileSystem.h"
#include "engine/platform/Shell.h"
#include "engine/platform/UserFolders.h"
#include "engine/platform/Version.h"
#include "engine/system/StringUtil.h"

bool IsWindowsNT()
{
    // The top bit of the version number is clear on the NT line and set on the others.
    return platform::GetVersion() < 0x80000000u;
}

// Maps the version to a small code: NT 5.1 gives 9, 5.2 gives 10 and anything later 11. A failed
// query or an unknown platform gives 0.
int32_t GetWindowsVersion()
{
    platform::OsVersionInfo info;
    if (!platform::GetVersionEx(info))
        return 0;
    const uint32_t major = info.majorVersion, minor = info.minorVersion;
    // The letter sits second, after a space: with 4.10, " A" gives 5 instead of 4. A shorter
    // string counts as no letter.
    const char letter = info.csdVersion.size() >= 2 ? info.csdVersion[1] : '\0';
    switch (info.platformId) {
    case platform::VER_PLATFORM_WIN32s:
        return 1;
    case platform::VER_PLATFORM_WIN32_WINDOWS:
        if (major > 4)
            return 11;
        if (major < 4)
            return 1;
        if (minor == 0)
            return letter == 'B' || letter == 'C' ? 3 : 2;
        if (minor == 10)
            return letter == 'A' ? 5 : 4;
        if (minor == 90)
            return 6;
        return 1;
    case platform::VER_PLATFORM_WIN32_NT:
        if (major <= 4)
            return 7;
        if (major > 5 || minor > 2)
            return 11;
        return minor == 0 ? 8 : minor == 1 ? 9 : 10;
    default:
        return 0;
    }
}

std::string GetWindowsDirectoryPath()
{
    return std::string();
}

std::string GetSpecialFolderPath(int32_t csidl)
{
    switch (csidl) {
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY:
        return platform::GetUserFolder(platform::UserFolder::Desktop);
    case CSIDL_PERSONAL:
        return platform::GetUserFolder(platform::UserFolder::Documents);
    case CSIDL_APPDATA:
        return platform::GetUserFolder(platform::UserFolder::Config);
    case CSIDL_LOCAL_APPDATA:
        return platform::GetUserFolder(platform::UserFolder::Data);
    default:
        return std::string();
    }
}

// A word that starts with a quote runs to a quote followed by a space or the end of the text;
// other quotes stay inside it, so "a"b" c gives a"b and c.
std::vector<std::string> SplitCommandLineWords(const std::string& text)
{
    std::vector<std::string> words;
    const size_t n = text.size();
    size_t p = 0;
    while (p < n && text[p] != '\0') {
        std::string word;
        if (text[p] == '"') {
            const size_t start = p + 1;
            size_t from = start;
            for (;;) {
                const size_t q = text.find('"', from);
                if (q == std::string::npos) {
                    // Without a closing quote the rest of the text becomes one word, opening quote
                    // included.
                    word = text.substr(p);
                    p = n;
                    break;
                }
                if (q == n - 1) {
                    word = text.substr(start, q - start);
                    p = n;
                    break;
                }
                if (text[q + 1] == ' ') {
                    word = text.substr(start, q - start);
                    p = q + 2;
                    break;
                }
                from = q + 2;
            }
        } else {
            const size_t e = text.find(' ', p);
            if (e == std::string::npos) {
                word = text.substr(p);
                p = n;
            } else {
                word = text.substr(p, e - p);
                // Skips exactly one space, so two spaces in a row produce an empty word between
                // them.
                p = e + 1;
            }
        }
        words.push_back(word);
    }
    return words;
}

bool StartProcess(const std::string& commandLine, bool wait, const std::string& folder)
{
    if (commandLine.empty())
        return false;
    return platform::StartProgram(SplitCommandLineWords(commandLine), folder, wait);
}

bool ShellOpen(HWND /*owner*/, const std::string& file, const std::string& verb)
{
    // An empty verb counts as "open"; other verbs are refused before the file is looked at.
    if (!verb.empty() && verb != "open")
        return false;
    const std::string full = MakeFullPath(file);
    if (full.empty() || !platform::Exists(full))
        return false;
    return platform::OpenWithDesktop(platform::ToHostPath(full));
}

std::string BrowseForFolder(HWND, const std::string&, const std::string&)
{
    return std::string();
}

std::string OpenFileDialog(
    HWND, const std::string&, const std::string&, const std::string&, const std::string&, const std::string&)
{
    return std::string();
}

std::string SaveFileDialog(
    HWND, const std::string&, const std::string&, const std::string&, const std::string&, const std::string&)
{
    return std::string();
}
