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

// The start of a command line that runs a program under its own Xvfb
// (tests/support/xvfb.sh); "-s 'arguments'" may follow for the server.
inline std::string XvfbRun()
{
    return "sh " VELKARO_TEST_SUPPORT_DIR "/xvfb.sh";
}
