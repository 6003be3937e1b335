#pragma once

#include "engine/adv/core/IScriptMonitor.h"

#include <string>
#include <vector>

// A monitor installed for the lifetime of the object, keeping one line per
// report: "load FILE ok|failed COUNT", "run FILE ID TYPE LINE" or
// "diagnostic KIND TEXT".
class ScriptMonitorLog : public IScriptMonitor {
public:
    ScriptMonitorLog() { m_Previous = SetScriptMonitor(this); }
    ~ScriptMonitorLog() override { SetScriptMonitor(m_Previous); }
    ScriptMonitorLog(const ScriptMonitorLog&) = delete;
    ScriptMonitorLog& operator=(const ScriptMonitorLog&) = delete;

    void OnLoad(const std::string& file, bool loaded, uint32_t count) override
    {
        lines.push_back("load " + file + (loaded ? " ok " : " failed ") + std::to_string(count));
    }
    void OnRun(const std::string& file, uint32_t id, int32_t type, uint32_t line) override
    {
        lines.push_back(
            "run " + file + " " + std::to_string(id) + " " + std::to_string(type) + " " + std::to_string(line));
    }
    void OnDiagnostic(Diagnostic kind, const std::string& text) override
    {
        lines.push_back("diagnostic " + std::to_string(static_cast<int>(kind)) + " " + text);
        kinds.push_back(kind);
    }

    std::vector<std::string> lines;
    std::vector<Diagnostic> kinds;

private:
    IScriptMonitor* m_Previous;
};
