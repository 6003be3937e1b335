#include "game/story/StoryReport.h"

#include "engine/adv/core/CAdvCommand.h"

void ReportStoryFault(
    IScriptMonitor::Diagnostic kind, const std::string& file, const CAdvCommand* record, const std::string& what)
{
    IScriptMonitor* monitor = GetScriptMonitor();
    if (!monitor)
        return;
    std::string text = file;
    if (record)
        text += ":" + std::to_string(record->extra[0]) + ": id " + std::to_string(record->id);
    text += ": " + what;
    monitor->OnDiagnostic(kind, text);
}
