#pragma once

#include <string>
#include <vector>

namespace platform {

// Starts a program. arguments[0] names it: an engine path when it holds a
// '\', '/' or ':' (relative to the current directory), else a program found
// on PATH. Arguments are engine text, handed over as Cp932ToHost gives them.
// folder (an engine path; empty: the current one) becomes the program's
// current directory. With wait, returns once the program has ended;
// without, the program runs on and is reaped when it ends. False when it
// cannot start (no such program or folder, not executable).
bool StartProgram(const std::vector<std::string>& arguments, const std::string& folder, bool wait);

// The host's opener (xdg-open, found on PATH) started on a host path; false
// when there is no opener or it cannot start. Does not wait.
bool OpenWithDesktop(const std::string& hostPath);

} // namespace platform
