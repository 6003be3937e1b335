#include "engine/platform/Shell.h"

#include "engine/platform/FileSystem.h"
#include "engine/platform/TextEncoding.h"

#include <cerrno>
#include <cstdlib>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace platform {
namespace {

bool IsExecutableFile(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The program of a bare name on PATH (the system's default list when PATH
// is unset); empty when none is found.
std::string FindOnPath(const std::string& name)
{
    const char* variable = std::getenv("PATH");
    const std::string path = variable ? variable : "/bin:/usr/bin";
    size_t start = 0;
    for (;;) {
        size_t end = path.find(':', start);
        std::string folder = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + name;
        if (IsExecutableFile(candidate)) {
            if (candidate[0] != '/') {
                char* cwd = ::getcwd(nullptr, 0);
                if (!cwd)
                    return std::string();
                candidate = std::string(cwd) + "/" + candidate;
                std::free(cwd);
            }
            return candidate;
        }
        if (end == std::string::npos)
            return std::string();
        start = end + 1;
    }
}

bool Spawn(
    const std::string& program, const std::vector<std::string>& hostArguments, const std::string& hostFolder, bool wait)
{
    std::vector<char*> argv;
    for (const std::string& argument : hostArguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return false;
    if (!hostFolder.empty() && posix_spawn_file_actions_addchdir_np(&actions, hostFolder.c_str()) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return false;
    }
    pid_t pid;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return false;
    auto reap = [pid] {
        int status;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    };
    if (wait)
        reap();
    else
        std::thread(reap).detach();
    return true;
}

} // namespace

bool StartProgram(const std::vector<std::string>& arguments, const std::string& folder, bool wait)
{
    if (arguments.empty() || arguments[0].empty())
        return false;
    const std::string& name = arguments[0];
    bool isPath = false;
    for (size_t i = 0; i < name.size(); ++i) {
        unsigned char b = static_cast<unsigned char>(name[i]);
        if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) {
            ++i;
            continue;
        }
        isPath |= b == '\\' || b == '/' || b == ':';
    }
    std::string program;
    if (isPath) {
        program = ToHostPath(name);
        if (!program.empty() && program[0] != '/') {
            char* cwd = ::getcwd(nullptr, 0);
            if (!cwd)
                return false;
            program = std::string(cwd) + "/" + program;
            std::free(cwd);
        }
    } else {
        program = FindOnPath(Cp932ToHost(name));
    }
    if (program.empty() || !IsExecutableFile(program))
        return false;
    std::string hostFolder;
    if (!folder.empty()) {
        hostFolder = ToHostPath(folder);
        if (hostFolder.empty() || !IsDirectory(folder))
            return false;
    }
    std::vector<std::string> hostArguments;
    for (const std::string& argument : arguments)
        hostArguments.push_back(Cp932ToHost(argument));
    return Spawn(program, hostArguments, hostFolder, wait);
}

bool OpenWithDesktop(const std::string& hostPath)
{
    const std::string opener = FindOnPath("xdg-open");
    if (opener.empty() || hostPath.empty())
        return false;
    return Spawn(opener, {"xdg-open", hostPath}, std::string(), false);
}

} // namespace platform
