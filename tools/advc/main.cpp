// advc: the script compiler.
//   advc SOURCE -o FILE   compiles a .adv source into a script file
//   advc --dump FILE      prints a script file in the text form (UTF-8)
// Diagnostics go to standard error as "FILE:LINE:COL: error: ..."; on an
// error the exit status is 1 and no output file is left, not even one from
// an earlier run. The language is in docs/script.md, the file format in
// docs/formats.md.

#include "tools/advc/AdvCompiler.h"
#include "tools/advc/AdvDumper.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kUsageError = 64;

int Usage()
{
    std::fprintf(stderr, "usage: advc SOURCE -o FILE | advc --dump FILE\n");
    return kUsageError;
}

// The bytes of a regular file (links followed); false for anything else (a
// folder, a pipe, a device) and on a read error.
bool ReadFile(const std::string& path, std::string& data)
{
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Writes beside the target and renames over it, so that a failure leaves
// no partial file.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& data)
{
    const fs::path target(path);
    fs::path temp = target;
    temp += ".advc-tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        out.close();
        if (out.fail()) {
            std::error_code ec;
            fs::remove(temp, ec);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temp, target, ec);
    if (ec) {
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

// Removes what a failed compile finds at the output path from an earlier
// run: only a file or link that a successful run would have replaced, and
// never the source itself.
void RemoveStaleOutput(const std::string& source, const std::string& output)
{
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(output, ec);
    if (ec || (!fs::is_regular_file(status) && !fs::is_symlink(status)))
        return;
    if (fs::equivalent(source, output, ec))
        return;
    // One of them cannot be examined (a link to nothing): compare the names.
    if (ec && fs::absolute(source, ec).lexically_normal() == fs::absolute(output, ec).lexically_normal())
        return;
    fs::remove(output, ec);
}

int Compile(const std::string& source, const std::string& output)
{
    std::string text;
    if (!ReadFile(source, text)) {
        std::fprintf(stderr, "advc: cannot read %s\n", source.c_str());
        RemoveStaleOutput(source, output);
        return 1;
    }
    std::vector<uint8_t> image;
    std::vector<AdvcDiagnostic> diagnostics;
    const bool compiled = CompileAdvSource(text, image, diagnostics);
    for (const AdvcDiagnostic& diagnostic : diagnostics)
        std::fprintf(stderr, "%s\n", FormatAdvcDiagnostic(source, diagnostic).c_str());
    if (!compiled) {
        RemoveStaleOutput(source, output);
        return 1;
    }
    if (!WriteFile(output, image)) {
        std::fprintf(stderr, "advc: cannot write %s\n", output.c_str());
        RemoveStaleOutput(source, output);
        return 1;
    }
    return 0;
}

int Dump(const std::string& file)
{
    std::string data;
    if (!ReadFile(file, data)) {
        std::fprintf(stderr, "advc: cannot read %s\n", file.c_str());
        return 1;
    }
    std::string text, error;
    std::vector<std::string> warnings;
    if (!DumpAdvScript(reinterpret_cast<const uint8_t*>(data.data()), data.size(), text, warnings, error)) {
        std::fprintf(stderr, "advc: %s: %s\n", file.c_str(), error.c_str());
        return 1;
    }
    for (const std::string& warning : warnings)
        std::fprintf(stderr, "advc: %s: warning: %s\n", file.c_str(), warning.c_str());
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace

int Run(const std::vector<std::string>& args)
{
    if (args.size() == 2 && args[0] == "--dump")
        return Dump(args[1]);
    if (args.size() == 3 && args[1] == "-o" && args[0] != "--dump")
        return Compile(args[0], args[2]);
    if (args.size() == 3 && args[0] == "-o")
        return Compile(args[2], args[1]);
    return Usage();
}

int main(int argc, char** argv)
{
    try {
        return Run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "advc: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "advc: unexpected error\n");
    }
    return 1;
}
