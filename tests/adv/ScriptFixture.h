#pragma once

#include "tests/support/TempDir.h"
#include "tools/advc/AdvCompiler.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// Compiles a script in the text form with advc's compiler; the bytes of the
// script file, empty (and a test failure) on an error.
inline std::vector<uint8_t> CompileScript(const std::string& source)
{
    std::vector<uint8_t> image;
    std::vector<AdvcDiagnostic> diagnostics;
    const bool compiled = CompileAdvSource(source, image, diagnostics);
    std::string messages;
    for (const AdvcDiagnostic& d : diagnostics)
        messages += FormatAdvcDiagnostic("source", d) + "\n";
    EXPECT_TRUE(compiled) << messages;
    return image;
}
