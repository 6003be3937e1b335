#pragma once

#include <string>

namespace platform {

struct Module;

// The program's module handle: a fixed non-null value.
Module* GetModuleHandle();

// Records the process arguments; the program entry calls it with main's.
void SetProcessArguments(int argc, char** argv);

// The whole command line with the program first, rebuilt from the recorded
// arguments (from /proc/self/cmdline when none were recorded): arguments are
// joined with single spaces, and one that is empty or contains a space is
// put in double quotes. Each argument converts as HostToCp932 converts a
// text, so one that names a file on the host still finds it.
std::string GetCommandLine();

// The program file's full path in the engine's form (FromHostPath: "C:" and
// the absolute path with '\' separators). Empty when it cannot be read.
std::string GetModuleFileName();

} // namespace platform
