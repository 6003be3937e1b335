#pragma once

#include <cstdio>
#include <string>

// Runs a shell command and returns what it wrote to standard output; the
// exit status as pclose gives it lands in *status (-1 when it cannot start).
inline std::string RunCommand(const std::string& command, int* status)
{
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        *status = -1;
        return out;
    }
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe))
        out += buffer;
    *status = ::pclose(pipe);
    return out;
}

// The start of a command line that runs a program under its own Xvfb.
// xvfb-run -a picks a free display by looking, so two started at the same
// time can pick the same one: a lock file takes them one at a time.
inline std::string XvfbRun()
{
    return "flock /tmp/velkaro-xvfb.lock xvfb-run -a";
}
