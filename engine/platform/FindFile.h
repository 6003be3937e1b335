#pragma once

#include <cstdint>
#include <string>

// File enumeration over the file-system boundary (engine paths, see
// FileSystem.h). A pattern is a folder and a last component matched against
// the folder's names with the wildcards '*' (any run of characters) and '?'
// (one character), letters compared without case and a double-byte
// character taken whole; "*" and "*.*" match every name, also one without a
// dot. "." and ".." are reported like any other name. The entries come
// sorted by the bytes of their names; a name that code page 932 (with the
// host-character table) cannot hold is left out.
namespace platform {

constexpr uint32_t FILE_ATTRIBUTE_READONLY = 0x01;
constexpr uint32_t FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr uint32_t FILE_ATTRIBUTE_ARCHIVE = 0x20;

struct FindData {
    // FILE_ATTRIBUTE_DIRECTORY for a folder, FILE_ATTRIBUTE_ARCHIVE for
    // anything else, FILE_ATTRIBUTE_READONLY without the owner's write bit.
    uint32_t attributes = 0;
    // Bytes; 0 for a folder.
    uint64_t size = 0;
    // The last write, in 100-nanosecond steps since 1601-01-01 UTC.
    uint64_t writeTime = 0;
    // The bare name in code page 932, as HostToCp932 gives a name.
    std::string name;
};

struct FindHandle;

// Lists the folder of the pattern (empty: the current directory) and gives
// the first match; null when the folder cannot be read or nothing matches.
FindHandle* FindFirstFile(const std::string& pattern, FindData& data);
// The next match; false at the end (data unchanged) or without a handle.
bool FindNextFile(FindHandle* handle, FindData& data);
// Null is ignored.
void FindClose(FindHandle* handle);

// The name matching of the search, for one name.
bool MatchFileName(const std::string& pattern, const std::string& name);

} // namespace platform
