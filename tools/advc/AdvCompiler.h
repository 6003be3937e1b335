#pragma once

#include <cstdint>
#include <string>
#include <vector>

// advc's compiler: the text form of a script (docs/script.md) to the bytes
// of a script file.

struct AdvcDiagnostic {
    uint32_t line = 0;   // 1-based
    uint32_t column = 0; // 1-based, in characters
    bool error = true;
    std::string message; // UTF-8
};

// Compiles a whole source. False when it has an error; `image` is then
// empty. Diagnostics come in source order, warnings among them.
bool CompileAdvSource(const std::string& source, std::vector<uint8_t>& image, std::vector<AdvcDiagnostic>& diagnostics);

// "FILE:LINE:COL: error: message" (or "warning").
std::string FormatAdvcDiagnostic(const std::string& file, const AdvcDiagnostic& diagnostic);
