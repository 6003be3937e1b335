// dat: builds and inspects .dat archives (LZSS).
//   dat pack ARCHIVE DIR   folder archive of every file under DIR
//   dat single FILE        FILE.dat beside FILE
//   dat list ARCHIVE       entry names, one a line
//   dat cat PATH           the bytes of PATH as the engine finds it with
//                          .dat archives on (exit 0 found, 1 not found,
//                          2 broken)
// Host paths and names are UTF-8; archives store names in code page 932,
// lower-cased, '\' between components, at most 127 bytes. pack refuses a
// name that code page 932 cannot hold exactly, one that is too long and two
// that lower-case alike. Every input must be a regular file (links
// followed); anything else is refused with exit 1. Broken entries that the
// engine reports in a box are reported on stderr.

#include "engine/platform/FileSystem.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/TextEncoding.h"
#include "engine/system/CFile.h"
#include "engine/system/DatArchive.h"
#include "engine/system/PakArchive.h"
#include "engine/system/StringUtil.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kUsageError = 64;

int Usage()
{
    std::fprintf(stderr, "usage: dat pack ARCHIVE DIR | dat single FILE | dat list ARCHIVE | dat cat PATH\n");
    return kUsageError;
}

// The engine's boxes, said on stderr instead.
class StderrBoxes : public platform::IMessageBoxBackend {
public:
    int Show(HWND, const std::string& text, const std::string& caption, uint32_t) override
    {
        std::fprintf(stderr, "dat: %s: %s\n", caption.c_str(), text.c_str());
        shown = true;
        return IDOK;
    }
    bool shown = false;
};

// The stored name (code page 932, lower case, '\' between components) of a
// relative host path; false when a component holds a character code page
// 932 cannot hold, or one that would turn into a single-byte '\'.
bool HostNameToStored(const fs::path& relative, std::string& name)
{
    name.clear();
    for (const fs::path& part : relative) {
        std::string converted;
        if (!platform::Utf8ToCp932Exact(part.string(), converted) || BackslashesToSlashes(converted) != converted)
            return false;
        name += (name.empty() ? "" : "\\") + ToLowerShiftJis(converted);
    }
    return true;
}

bool CheckRegularFile(const fs::path& path)
{
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (fs::is_regular_file(status))
        return true;
    if (status.type() == fs::file_type::not_found)
        std::fprintf(stderr, "dat: no such file: %s\n", path.c_str());
    else if (ec)
        std::fprintf(stderr, "dat: cannot read %s: %s\n", path.c_str(), ec.message().c_str());
    else
        std::fprintf(stderr, "dat: not a regular file: %s\n", path.c_str());
    return false;
}

bool ReadHostFile(const fs::path& path, std::vector<uint8_t>& data)
{
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    try {
        data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::ios_base::failure&) {
        return false;
    }
    return !in.bad();
}

bool WriteHostFile(const fs::path& path, const std::vector<uint8_t>& data)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    out.close();
    return !out.fail();
}

int Pack(const std::string& archive, const std::string& dir)
{
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        std::fprintf(stderr, "dat: not a folder: %s\n", dir.c_str());
        return 1;
    }
    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code entryError;
        if (it->is_directory(entryError) && !it->is_symlink(entryError))
            continue;
        if (!CheckRegularFile(it->path()))
            return 1;
        files.push_back(it->path());
    }
    if (ec) {
        std::fprintf(stderr, "dat: cannot list %s\n", dir.c_str());
        return 1;
    }
    std::sort(files.begin(), files.end());
    std::vector<DatEntry> entries;
    std::set<std::string> names;
    for (const fs::path& file : files) {
        DatEntry entry;
        const fs::path relativePath = fs::relative(file, dir);
        const std::string relative = relativePath.generic_string();
        if (!HostNameToStored(relativePath, entry.name)) {
            std::fprintf(stderr, "dat: name cannot be stored in code page 932: %s\n", relative.c_str());
            return 1;
        }
        if (entry.name.size() > kDatMaxNameLength) {
            std::fprintf(stderr, "dat: name longer than %u bytes: %s\n", kDatMaxNameLength, relative.c_str());
            return 1;
        }
        if (!names.insert(entry.name).second) {
            std::fprintf(stderr, "dat: two files share the stored name of %s\n", relative.c_str());
            return 1;
        }
        if (!ReadHostFile(file, entry.data)) {
            std::fprintf(stderr, "dat: cannot read %s\n", file.c_str());
            return 1;
        }
        entries.push_back(std::move(entry));
    }
    std::vector<uint8_t> out;
    if (!BuildDatArchive(entries, out)) {
        std::fprintf(stderr, "dat: cannot pack %s (larger than 4 GiB)\n", dir.c_str());
        return 1;
    }
    if (!WriteHostFile(archive, out)) {
        std::fprintf(stderr, "dat: cannot write %s\n", archive.c_str());
        return 1;
    }
    return 0;
}

int Single(const std::string& file)
{
    const fs::path path(file);
    std::vector<uint8_t> data;
    if (!CheckRegularFile(path))
        return 1;
    if (!ReadHostFile(path, data)) {
        std::fprintf(stderr, "dat: cannot read %s\n", file.c_str());
        return 1;
    }
    std::vector<uint8_t> out;
    if (!BuildSingleDat(data, out)) {
        std::fprintf(stderr, "dat: cannot pack %s (larger than 4 GiB)\n", file.c_str());
        return 1;
    }
    const std::string target = file + ".dat";
    if (!WriteHostFile(target, out)) {
        std::fprintf(stderr, "dat: cannot write %s\n", target.c_str());
        return 1;
    }
    std::printf("%s\n", target.c_str());
    return 0;
}

int List(const std::string& archive)
{
    if (!CheckRegularFile(archive))
        return 1;
    std::vector<std::string> names;
    if (!ListDatArchive(platform::FromHostArgument(archive), names)) {
        std::fprintf(stderr, "dat: not a readable archive: %s\n", archive.c_str());
        return 2;
    }
    for (const std::string& name : names)
        std::printf("%s\n", platform::Cp932ToUtf8(name).c_str());
    return 0;
}

// What an engine path names on the host, links followed.
fs::file_status EngineFileStatus(const std::string& enginePath)
{
    const std::string host = platform::ToHostPath(enginePath);
    std::error_code ec;
    return host.empty() ? fs::file_status(fs::file_type::not_found) : fs::status(host, ec);
}

bool IsSpecialFile(const std::string& enginePath)
{
    const fs::file_status status = EngineFileStatus(enginePath);
    return fs::exists(status) && !fs::is_regular_file(status) && !fs::is_directory(status);
}

// The archive names that the reader would match for an entry.
bool HasName(const std::vector<std::string>& names, const std::string& entry, bool lowerStored)
{
    const std::string want1 = ToLowerShiftJis(CollapseBackslashes(SlashesToBackslashes(entry)));
    const std::string want2 = BackslashesToSlashes(lowerStored ? ToLowerShiftJis(entry) : want1);
    for (const std::string& name : names) {
        const std::string stored = lowerStored ? ToLowerShiftJis(name) : name;
        if (stored == want1 || stored == want2)
            return true;
    }
    return false;
}

constexpr int kNotRegular = -1;

// 0 with the bytes written, 1 not found, 2 broken, or kNotRegular (said on
// stderr) when a source the front would open is not a regular file.
int CatFound(const std::string& argument, const StderrBoxes& boxes)
{
    const std::string path = platform::FromHostArgument(argument);
    const std::string full = MakeFullPath(path);
    std::string pakArchive, pakEntry, datArchive, datEntry;
    const bool hasPak = !full.empty() && LocatePakArchive(full, pakArchive, pakEntry);
    const bool hasDat = !full.empty() && LocateDatArchive(full, datArchive, datEntry);
    if (!full.empty() && !fs::is_regular_file(EngineFileStatus(full))) {
        // A pipe or a device at any place the front looks would block it or
        // never end.
        for (const std::string& candidate : {full, SinglePakName(full), hasPak ? pakArchive : std::string(),
                 full + ".dat", hasDat ? datArchive : std::string()}) {
            if (!candidate.empty() && IsSpecialFile(candidate)) {
                std::fprintf(stderr, "dat: not a regular file: %s\n", platform::ToHostPath(candidate).c_str());
                return kNotRegular;
            }
        }
    }
    CFile file;
    if (file.Load(path) == 1) {
        std::vector<uint8_t> data(file.GetSize());
        if (!data.empty() && file.Read(data.data(), static_cast<uint32_t>(data.size()), 1) != 1)
            return 2;
        if (!data.empty())
            std::fwrite(data.data(), 1, data.size(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 2;
    }
    if (full.empty())
        return 1;
    if (boxes.shown)
        return 2;
    // The source the front chose decides, in its order.
    if (FileExists(full)) {
        if (!platform::IsDirectory(full))
            return 2;
        std::fprintf(stderr, "dat: not a regular file (a folder): %s\n", argument.c_str());
        return kNotRegular;
    }
    if (LocateSinglePak(full))
        return 2;
    std::vector<std::string> names;
    if (hasPak) {
        if (platform::IsDirectory(pakArchive))
            return 1;
        return !ListFolderPak(pakArchive, names) || HasName(names, pakEntry, true) ? 2 : 1;
    }
    if (FileExists(full + ".dat"))
        return platform::IsDirectory(full + ".dat") ? 1 : 2;
    if (!hasDat || platform::IsDirectory(datArchive))
        return 1;
    return !ListDatArchive(datArchive, names) || HasName(names, datEntry, false) ? 2 : 1;
}

int Cat(const std::string& argument)
{
    StderrBoxes boxes;
    platform::SetMessageBoxBackend(&boxes);
    CFile::SetDatArchives(true);
    const int found = CatFound(argument, boxes);
    platform::SetMessageBoxBackend(nullptr);
    switch (found) {
    case 0:
        return 0;
    case 1:
        std::fprintf(stderr, "dat: not found: %s\n", argument.c_str());
        return 1;
    case kNotRegular:
        return 1;
    default:
        std::fprintf(stderr, "dat: broken: %s\n", argument.c_str());
        return 2;
    }
}

int Run(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    const std::string command = argv[1];
    if (command == "pack" && argc == 4)
        return Pack(argv[2], argv[3]);
    if (command == "single" && argc == 3)
        return Single(argv[2]);
    if (command == "list" && argc == 3)
        return List(argv[2]);
    if (command == "cat" && argc == 3)
        return Cat(argv[2]);
    return Usage();
}

} // namespace

// No exception leaves: whatever escapes a command is said and exits 1.
int main(int argc, char** argv)
{
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "dat: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "dat: unexpected failure\n");
    }
    return 1;
}
