#pragma once

#include "engine/adv/core/IScriptMonitor.h"

#include <cstdint>
#include <string>

struct CAdvCommand;

// Tells the script monitor (when one is installed) of a fault the story
// goes on past: a file a command names that does not load (FileRefused), a
// parameter out of its range or a sub-scene that has none (NoTranslator).
// The text reads "FILE:LINE: id ID: what" with the script's engine path
// and the record's source line (extra[0]), the Shift-JIS names in it
// turned into UTF-8. Returns the text.
std::string ReportStoryFault(
    IScriptMonitor::Diagnostic kind, const std::string& file, const CAdvCommand* record, const std::string& what);
