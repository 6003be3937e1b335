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
