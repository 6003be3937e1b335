/*
 * Answers questions about the running program (its module handle, command line and file path) from
 * recorded arguments or from /proc/self.
 */
#include "engine/platform/Process.h"

#include "engine/platform/FileSystem.h"
#include "engine/platform/TextEncoding.h"

#include <fstream>
#include <iterator>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace platform {

// Only its address matters: GetModuleHandle hands out one static instance, so each call gives the
// same pointer.
struct Module {
    int unused;
};

namespace {

std::mutex g_Mutex;
// Tells a recorded but empty list from none recorded; only the latter falls back to /proc.
bool g_HaveArguments = false;
std::vector<std::string> g_Arguments;

// Each argument ends in a NUL byte, and two in a row yield an empty argument that is kept; a last
// one without a NUL runs to the end.
std::vector<std::string> ReadProcCmdline()
{
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\0', start);
        if (end == std::string::npos)
            end = all.size();
        args.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    return args;
}

} // namespace

Module* GetModuleHandle()
{
    static Module module{0};
    return &module;
}

void SetProcessArguments(int argc, char** argv)
{
    std::lock_guard<std::mutex> lock(g_Mutex);
    g_Arguments.clear();
    for (int i = 0; i < argc && argv && argv[i]; ++i)
        g_Arguments.emplace_back(argv[i]);
    g_HaveArguments = true;
}

std::string GetCommandLine()
{
    std::vector<std::string> args;
    {
        std::lock_guard<std::mutex> lock(g_Mutex);
        args = g_HaveArguments ? g_Arguments : ReadProcCmdline();
    }
    for (std::string& arg : args)
        arg = HostToCp932(arg, HostText::Text);
    std::string line;
    for (size_t i = 0; i < args.size(); ++i) {
        if (i)
            line += ' ';
        if (args[i].empty() || args[i].find(' ') != std::string::npos)
            line += '"' + args[i] + '"';
        else
            line += args[i];
    }
    return line;
}

std::string GetModuleFileName()
{
    std::vector<char> buffer(4096);
    // readlink adds no terminator, so the string is built from the count n.
    ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0)
        return std::string();
    return FromHostPath(std::string(buffer.data(), static_cast<size_t>(n)));
}

} // namespace platform
