// pak: builds and inspects .pak archives.
//   pak pack ARCHIVE DIR   folder archive of every file under DIR
//   pak single FILE        single-file archive for FILE, beside it
//   pak list ARCHIVE       entry names, one a line
//   pak cat PATH           the bytes of PATH as the engine finds it
//                          (exit 0 found, 1 not found, 2 broken)
// Host paths and names are UTF-8; archives store names in code page 932, and
// pack and single refuse a name that code page 932 cannot hold exactly.
// Every input must be a regular file (links followed); anything else (a
// folder, a pipe, a device, under DIR as well) is refused with exit 1.

#include "engine/platform/FileSystem.h"
#include "engine/platform/TextEncoding.h"
#include "engine/system/CFile.h"
#include "engine/system/CZipArchiveFile.h"
#include "engine/system/PakArchive.h"
#include "engine/system/StringUtil.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kUsageError = 64;

int Usage()
{
    std::fprintf(stderr, "usage: pak pack ARCHIVE DIR | pak single FILE | pak list ARCHIVE | pak cat PATH\n");
    return kUsageError;
}

// The engine name (code page 932, '\' between components) of a relative
// host path; false when a component holds a character code page 932 cannot
// hold, or one that would turn into a single-byte '\' (as the yen sign
// does), since the stored name would then name another file.
bool HostNameToEngine(const fs::path& relative, std::string& name)
{
    name.clear();
    for (const fs::path& part : relative) {
        std::string converted;
        if (!platform::Utf8ToCp932Exact(part.string(), converted) || BackslashesToSlashes(converted) != converted)
            return false;
        name += (name.empty() ? "" : "\\") + converted;
    }
    return true;
}

// True for a regular file; otherwise says why on stderr.
bool CheckRegularFile(const fs::path& path)
{
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (fs::is_regular_file(status))
        return true;
    if (status.type() == fs::file_type::not_found)
        std::fprintf(stderr, "pak: no such file: %s\n", path.c_str());
    else if (ec)
        std::fprintf(stderr, "pak: cannot read %s: %s\n", path.c_str(), ec.message().c_str());
    else
        std::fprintf(stderr, "pak: not a regular file: %s\n", path.c_str());
    return false;
}

// What an engine path names on the host: a regular file, or something that
// the file front would try to open and that is neither that nor a folder.
fs::file_status EngineFileStatus(const std::string& enginePath)
{
    const std::string host = platform::ToHostPath(enginePath);
    std::error_code ec;
    return host.empty() ? fs::file_status(fs::file_type::not_found) : fs::status(host, ec);
}

bool IsRegularFile(const std::string& enginePath)
{
    return fs::is_regular_file(EngineFileStatus(enginePath));
}

bool IsSpecialFile(const std::string& enginePath)
{
    const fs::file_status status = EngineFileStatus(enginePath);
    return fs::exists(status) && !fs::is_regular_file(status) && !fs::is_directory(status);
}

// The bytes of a regular file; false for anything else and on a read error.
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
        return false; // the stream buffer throws on a failed read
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
        std::fprintf(stderr, "pak: not a folder: %s\n", dir.c_str());
        return 1;
    }
    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        // Folders are walked (a link to one is not, so it is refused below).
        std::error_code entryError;
        if (it->is_directory(entryError) && !it->is_symlink(entryError))
            continue;
        if (!CheckRegularFile(it->path()))
            return 1;
        files.push_back(it->path());
    }
    if (ec) {
        std::fprintf(stderr, "pak: cannot list %s\n", dir.c_str());
        return 1;
    }
    std::sort(files.begin(), files.end());
    std::vector<PakEntry> entries;
    for (const fs::path& file : files) {
        PakEntry entry;
        fs::path relativePath = fs::relative(file, dir);
        std::string relative = relativePath.generic_string();
        if (!HostNameToEngine(relativePath, entry.name)) {
            std::fprintf(stderr, "pak: name cannot be stored in code page 932: %s\n", relative.c_str());
            return 1;
        }
        if (!ReadHostFile(file, entry.data)) {
            std::fprintf(stderr, "pak: cannot read %s\n", file.c_str());
            return 1;
        }
        if (entry.data.empty()) {
            std::fprintf(stderr, "pak: cannot store an empty file: %s\n", file.c_str());
            return 1;
        }
        if (entry.name.size() + 1 > kPakMaxNameLength) {
            std::fprintf(stderr, "pak: name longer than %u bytes: %s\n", kPakMaxNameLength - 1, relative.c_str());
            return 1;
        }
        entries.push_back(std::move(entry));
    }
    std::vector<uint8_t> out;
    if (!BuildFolderPak(entries, 9, out) || !WriteHostFile(archive, out)) {
        std::fprintf(stderr, "pak: cannot write %s\n", archive.c_str());
        return 1;
    }
    return 0;
}

int Single(const std::string& file)
{
    fs::path path(file);
    std::vector<uint8_t> data;
    if (!CheckRegularFile(path))
        return 1;
    if (!ReadHostFile(path, data)) {
        std::fprintf(stderr, "pak: cannot read %s\n", file.c_str());
        return 1;
    }
    std::string stored;
    if (!HostNameToEngine(path.filename(), stored)) {
        std::fprintf(stderr, "pak: name cannot be stored in code page 932: %s\n", file.c_str());
        return 1;
    }
    std::string base, ext;
    SplitFileName(stored, base, ext);
    std::string codes;
    for (char c : ext)
        codes += IntToString(static_cast<int8_t>(c));
    fs::path target = path.parent_path() / (platform::Cp932ToUtf8(base + codes) + ".pak");
    std::vector<uint8_t> out;
    if (data.empty() || !BuildSinglePak(stored, data, 9, out)) {
        std::fprintf(stderr, "pak: cannot pack %s (empty, or name too long)\n", file.c_str());
        return 1;
    }
    if (!WriteHostFile(target, out)) {
        std::fprintf(stderr, "pak: cannot write %s\n", target.c_str());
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
    if (ListFolderPak(platform::FromHostArgument(archive), names)) {
        for (const std::string& name : names)
            std::printf("%s\n", platform::Cp932ToUtf8(name).c_str());
        return 0;
    }
    // A single-file archive: its one stored name.
    std::vector<uint8_t> data;
    if (ReadHostFile(archive, data) && data.size() >= kPakHeaderSize &&
        std::memcmp(data.data(), "PALUPACK4S", 10) == 0) {
        uint32_t nameLen = data[10] | (data[11] << 8) | (data[12] << 16) | (static_cast<uint32_t>(data[13]) << 24);
        if (nameLen > 0 && nameLen <= kPakMaxNameLength && nameLen <= data.size() - kPakHeaderSize) {
            std::string name(reinterpret_cast<const char*>(&data[kPakHeaderSize]), nameLen);
            name = name.substr(0, name.find('\0'));
            std::printf("%s\n", platform::Cp932ToUtf8(name).c_str());
            return 0;
        }
    }
    std::fprintf(stderr, "pak: not a readable archive: %s\n", archive.c_str());
    return 2;
}

// The file front's look at a path: 0 with the bytes written, 1 not found,
// 2 broken, or kNotRegular (said on stderr) when it names something that
// is not a regular file.
constexpr int kNotRegular = -1;

int CatFound(const std::string& argument)
{
    std::string path = platform::FromHostArgument(argument);
    std::string full = MakeFullPath(path);
    // The front would block on a pipe, or read a device without end, at any
    // of the three places it looks; a loose regular file ends its search.
    std::string archive, entry;
    if (!full.empty() && !IsRegularFile(full)) {
        for (const std::string& candidate :
            {full, SinglePakName(full), LocatePakArchive(full, archive, entry) ? archive : std::string()}) {
            if (!candidate.empty() && IsSpecialFile(candidate)) {
                std::fprintf(stderr, "pak: not a regular file: %s\n", platform::ToHostPath(candidate).c_str());
                return kNotRegular;
            }
        }
    }
    CFile file;
    if (file.Load(path) == 1) {
        std::vector<uint8_t> data(file.GetSize());
        if (!data.empty() && file.Read(data.data(), static_cast<uint32_t>(data.size()), 1) != 1)
            return 2;
        std::fwrite(data.data(), 1, data.size(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 2;
    }
    // Tell a broken source from a missing one, trying them in the front's order.
    if (full.empty())
        return 1;
    if (FileExists(full)) {
        if (!platform::IsDirectory(full))
            return 2;
        std::fprintf(stderr, "pak: not a regular file (a folder): %s\n", argument.c_str());
        return kNotRegular;
    }
    if (LocateSinglePak(full))
        return 2;
    // The nearest folder archive decides: none (or a folder of that name)
    // is not found; one that does not read as an archive is broken, and so
    // is one whose index holds the name but whose entry did not load.
    if (!LocatePakArchive(full, archive, entry) || platform::IsDirectory(archive))
        return 1;
    CZipArchiveFile body;
    std::vector<std::string> names;
    if (body.Load(full) != -1 || !ListFolderPak(archive, names))
        return 2;
    std::string want1 = ToLowerShiftJis(CollapseBackslashes(SlashesToBackslashes(entry)));
    std::string want2 = ToLowerShiftJis(BackslashesToSlashes(entry));
    for (const std::string& name : names) {
        std::string lower = ToLowerShiftJis(name);
        if (lower == want1 || lower == want2)
            return 2;
    }
    return 1;
}

int Cat(const std::string& argument)
{
    switch (CatFound(argument)) {
    case 0:
        return 0;
    case 1:
        std::fprintf(stderr, "pak: not found: %s\n", argument.c_str());
        return 1;
    case kNotRegular:
        return 1;
    default:
        std::fprintf(stderr, "pak: broken: %s\n", argument.c_str());
        return 2;
    }
}

int Run(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    std::string command = argv[1];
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
        std::fprintf(stderr, "pak: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "pak: unexpected failure\n");
    }
    return 1;
}
