/*
 * Finds the user's configuration, data, desktop and documents folders from the environment, the
 * user database and the user-dirs.dirs file. GetUserFolder picks the lookup for the folder, each
 * lookup falls back step by step, and an empty string passed up means that nothing was found. Only
 * the final host path is converted to engine form. Nothing is cached, so a changed variable or
 * file takes effect on the next call.
 */
#include "engine/platform/UserFolders.h"

#include "engine/platform/FileSystem.h"

#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

// The value of an environment variable that holds an absolute path.
std::string AbsoluteVariable(const char* name)
{
    // Unset, empty and relative values all give an empty string, so callers need one test only.
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? std::string(value) : std::string();
}

std::string HomeFolder()
{
    std::string home = AbsoluteVariable("HOME");
    if (!home.empty())
        return home;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system states no limit; 16384 bytes are used then.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry;
    passwd* found = nullptr;
    // A user without an entry gives 0 with found left null, so both are checked. pw_dir points
    // into buffer, and returning it as std::string copies it before buffer is freed.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return found->pw_dir;
    return std::string();
}

std::string HostConfigFolder()
{
    std::string config = AbsoluteVariable("XDG_CONFIG_HOME");
    if (!config.empty())
        return config;
    std::string home = HomeFolder();
    return home.empty() ? std::string() : home + "/.config";
}

// The folder a user-dirs.dirs line gives: "$HOME/yyy" or "/yyy", quoted,
// with backslash escapes.
std::string UserDirsValue(const std::string& value, const std::string& home)
{
    if (value.size() < 2 || value.front() != '"' || value.back() != '"')
        return std::string();
    std::string raw;
    // Runs between the quotes only. A backslash drops out and the next character is taken as it
    // is; one right before the closing quote has nothing to escape and stays.
    for (size_t i = 1; i + 1 < value.size(); ++i) {
        if (value[i] == '\\' && i + 2 < value.size())
            ++i;
        raw += value[i];
    }
    // The name must end after $HOME or be followed by a slash: with home /home/u, $HOME/Desk gives
    // /home/u/Desk, while $HOMES/Desk gives an empty string.
    if (raw.rfind("$HOME", 0) == 0 && (raw.size() == 5 || raw[5] == '/'))
        return home.empty() ? std::string() : home + raw.substr(5);
    return raw.size() > 0 && raw[0] == '/' ? raw : std::string();
}

std::string UserDir(const char* variable, const std::string& fallback)
{
    const std::string home = HomeFolder();
    const std::string config = HostConfigFolder();
    if (!config.empty()) {
        std::ifstream in(config + "/user-dirs.dirs");
        std::string line, found;
        // The equals sign is part of the key, so a longer variable name with the same beginning
        // does not match.
        const std::string key = std::string(variable) + "=";
        while (std::getline(in, line)) {
            size_t start = line.find_first_not_of(" \t");
            if (start == std::string::npos || line[start] == '#' || line.compare(start, key.size(), key) != 0)
                continue;
            std::string value = line.substr(start + key.size());
            // The value must end in its closing quote for UserDirsValue, so trailing blanks and
            // the \r of a CRLF file go first.
            while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r'))
                value.pop_back();
            // The last setting wins, as when the file is sourced.
            found = UserDirsValue(value, home);
        }
        if (!found.empty())
            return found;
    }
    // Reached when the file is absent, lacks the variable or gives it an unusable value.
    std::string fromEnvironment = AbsoluteVariable(variable);
    if (!fromEnvironment.empty())
        return fromEnvironment;
    return home.empty() ? std::string() : home + fallback;
}

} // namespace

std::string GetUserFolder(UserFolder folder)
{
    std::string host;
    switch (folder) {
    case UserFolder::Config:
        host = HostConfigFolder();
        break;
    case UserFolder::Data: {
        host = AbsoluteVariable("XDG_DATA_HOME");
        if (host.empty()) {
            std::string home = HomeFolder();
            host = home.empty() ? std::string() : home + "/.local/share";
        }
        break;
    }
    case UserFolder::Desktop:
        host = UserDir("XDG_DESKTOP_DIR", "/Desktop");
        break;
    case UserFolder::Documents:
        host = UserDir("XDG_DOCUMENTS_DIR", "");
        break;
    }
    return host.empty() ? std::string() : FromHostPath(host);
}

} // namespace platform
