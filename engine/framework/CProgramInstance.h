#pragma once

#include "engine/platform/Process.h"

#include <cstdint>
#include <string>
#include <vector>

using HINSTANCE = platform::Module*;

// The first and last object of the process, built on the program entry's
// stack. The constructor splits the process command line, initialises the
// common controls, builds the blend tables and runs the start-up hooks; the
// destructor waits until no registered thread is left, then runs the
// shutdown hooks. At most one
// exists at a time; the static accessors are valid only while it exists.
class CProgramInstance {
public:
    CProgramInstance(HINSTANCE instance, HINSTANCE prevInstance, const char* cmdLine, int32_t cmdShow);
    CProgramInstance(const CProgramInstance&) = delete;
    CProgramInstance& operator=(const CProgramInstance&) = delete;
    virtual ~CProgramInstance();

    static HINSTANCE GetInstanceHandle();
    static HINSTANCE GetPrevInstanceHandle();
    static const char* GetCmdLine();
    static int32_t GetShowCommand();
    static bool Exists();
    static uint32_t GetArgumentCount();
    // A copy of argument index; empty when index is not below the count.
    static std::string GetArgument(uint32_t index);

    // Splits a command line at single spaces: two spaces give an empty word,
    // a trailing space none; a word that starts with a double quote runs to
    // the closing quote that ends the text or is followed by a space, and
    // loses that pair; without a closing quote it keeps its opening quote.
    static std::vector<std::string> SplitCommandLineText(const std::string& text);

private:
    // Splits the process command line (program path first) into m_Arguments.
    void SplitCommandLine();

    HINSTANCE m_hInstance;
    HINSTANCE m_hPrevInstance;
    const char* m_CmdLine;
    int32_t m_CmdShow;
    std::vector<std::string> m_Arguments;
};
