// advc's parser on arbitrary source, and its dumper on arbitrary files; what
// they accept must come back the same: compile, dump, compile gives the same
// bytes, and a dump without warnings compiles to the file it came from.
#include "tools/advc/AdvCompiler.h"
#include "tools/advc/AdvDumper.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool Compile(const std::string& source, std::vector<uint8_t>& image)
{
    std::vector<AdvcDiagnostic> diagnostics;
    return CompileAdvSource(source, image, diagnostics);
}

bool Dump(const std::vector<uint8_t>& image, std::string& text, std::vector<std::string>& warnings)
{
    std::string error;
    return DumpAdvScript(image.data(), image.size(), text, warnings, error);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string source(reinterpret_cast<const char*>(data), size);
    std::vector<uint8_t> image, again;
    std::string text;
    std::vector<std::string> warnings;
    if (Compile(source, image)) {
        if (!Dump(image, text, warnings) || !warnings.empty() || !Compile(text, again) || again != image)
            std::abort();
    }
    const std::vector<uint8_t> file(data, data + size);
    warnings.clear();
    if (Dump(file, text, warnings) && warnings.empty() && (!Compile(text, again) || again != file))
        std::abort();
    return 0;
}
