/*
 * Builds one line of text for a fault, gives it to the monitor if there is one and returns it
 * either way.
 */
#include "game/story/StoryReport.h"

#include "engine/adv/core/CAdvCommand.h"
#include "engine/platform/TextEncoding.h"

std::string ReportStoryFault(
    IScriptMonitor::Diagnostic kind, const std::string& file, const CAdvCommand* record, const std::string& what)
{
    std::string text = file;
    if (record)
        text += ":" + std::to_string(record->extra[0]) + ": id " + std::to_string(record->id);
    // Converts the joined line in one go, so what has to be Shift-JIS too.
    text = platform::Cp932ToUtf8(text + ": " + what);
    if (IScriptMonitor* monitor = GetScriptMonitor())
        monitor->OnDiagnostic(kind, text);
    return text;
}
