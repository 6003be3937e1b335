// pak: builds and inspects .pak archives.
//   pak pack ARCHIVE DIR   folder archive of every file under DIR
//   pak single FILE        single-file archive for FILE, beside it
//   pak list ARCHIVE       entry names, one a line
//   pak cat PATH           the bytes of PATH as the engine finds it
//                          (exit 0 found, 1 not found, 2 broken)
// Host paths and names are UTF-8; archives store names in code page 932, and
// pack and single refuse a name that code page 932 cannot hold exactly.

#include "engine/platform/FileSystem.h"
#include "engine/platform/TextEncoding.h"
#include "engine/system/CFile.h"
#include "engine/system/CZipArchiveFile.h"
#include "engine/system/PakArchive.h"
#include "engine/system/StringUtil.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kUsageError = 64;

int Usage()
{
    std::fprintf(stderr, "usage: pak pack ARCHIVE DIR | pak single FILE | pak list ARCHIVE | pak cat PATH\n");
    return kUsageError;
}

// A host path (UTF-8, '/') in engine form (code page 932, '\', "C:" root).
std::string HostToEngine(const std::string& host)
{
    std::string out;
    for (char c : platform::Utf8ToCp932(host))
        out += c == '/' ? '\\' : c; // no code page 932 byte after a lead byte is '/'
    if (!host.empty() && host[0] == '/')
        out = "C:" + out;
    return out;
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

bool ReadHostFile(const fs::path& path, std::vector<uint8_t>& data)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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
        if (it->is_regular_file(ec))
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
    if (!fs::is_regular_file(path) || !ReadHostFile(path, data)) {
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
    std::vector<std::string> names;
    if (ListFolderPak(HostToEngine(archive), names)) {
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

int Cat(const std::string& argument)
{
    std::string path = HostToEngine(argument);
    CFile file;
    if (file.Load(path) == 1) {
        std::vector<uint8_t> data(file.GetSize());
        if (!data.empty() && file.Read(data.data(), static_cast<uint32_t>(data.size()), 1) != 1)
            return 2;
        std::fwrite(data.data(), 1, data.size(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 2;
    }
    // Tell a broken source from a missing one, trying them in the front's order.
    std::string full = MakeFullPath(path);
    if (full.empty())
        return 1;
    if (FileExists(full))
        return platform::IsDirectory(full) ? 1 : 2;
    if (LocateSinglePak(full))
        return 2;
    // The nearest folder archive decides: none (or a folder of that name)
    // is not found; one that does not read as an archive is broken, and so
    // is one whose index holds the name but whose entry did not load.
    std::string archive, entry;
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

} // namespace

int main(int argc, char** argv)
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
