#pragma once

#include <cstdint>
#include <string>

// What the script engine reports while it works, to one process-wide
// monitor that a test or a headless harness installs (none by default, and
// with none installed each record costs one pointer test). Calls come on
// the thread that runs the script; file names are engine paths (Shift-JIS),
// texts UTF-8.
class IScriptMonitor {
public:
    enum class Diagnostic {
        NoTranslator,   // the factory has no handler for a record's type
        EmptyCondition, // a condition text was empty (it is true)
        BadCondition,   // "VAR[" or "FLG[" without "]", or over a length limit (false)
        FileRefused,    // a script file was refused; the text says why
        ExecuteBound,   // one Execute call ran its limit of records and stopped
    };

    // Each load: the path, whether it succeeded and the records it holds.
    virtual void OnLoad(const std::string& file, bool loaded, uint32_t count) = 0;
    // Each record handed to the factory, before its handler runs; line is
    // the record's extra[0] (the source line in scripts built by advc).
    virtual void OnRun(const std::string& file, uint32_t id, int32_t type, uint32_t line) = 0;
    virtual void OnDiagnostic(Diagnostic kind, const std::string& text) = 0;
    virtual ~IScriptMonitor() = default;
};

// Installs the monitor (null: none) and returns the one it replaces. Not
// owned; it must outlive its installation.
IScriptMonitor* SetScriptMonitor(IScriptMonitor* monitor);
IScriptMonitor* GetScriptMonitor();
