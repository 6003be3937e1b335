#pragma once

#include <cstdint>
#include <string>

// The file-system boundary. Every path given here is an engine path: '\' (or
// '/') separators, Shift-JIS bytes, relative to the current directory or
// absolute from "C:" (the root "/"). A Shift-JIS trail byte 0x5C is part of
// its character, never a separator. A component that does not exist under
// its exact name is looked up case-insensitively (single-byte letters only).
// Other drive letters (unless a test installs a drive-root query) and network
// paths name nothing here.
namespace platform {

// The host path (UTF-8, '/') that an engine path maps to, with existing
// components resolved case-insensitively; empty when the path cannot map.
// Each component converts through Cp932ToHost, so a name taken from the host
// (FromHostPath) maps back to its exact bytes.
std::string ToHostPath(const std::string& path);
// The engine form of an absolute host path: "C:", then each component after
// a '\', converted as HostToCp932 converts a name (so that no character is
// lost and a '\' or '¥' in a name never splits it), and a '\' at the end
// when `trailing` is set ("C:\" for the root either way).
std::string FromHostPath(const std::string& hostPath, bool trailing = false);
// A path given on a command line (UTF-8, '/' or '\' between components) in
// engine form: through the host-character table as text, '/' turned into '\',
// and "C:" before an absolute one; a relative one stays relative.
std::string FromHostArgument(const std::string& hostPath);

// The current directory in engine form (FromHostPath; "C:\" for the root).
std::string GetCurrentDirectory();
// Makes a folder the current directory of the process; false when it is not
// an existing folder that can be entered.
bool SetCurrentDirectory(const std::string& path);
// The folder for temporary files in engine form (FromHostPath), with a '\'
// at the end: TMPDIR when it holds an absolute path, else /tmp ("C:\tmp\").
std::string GetTempDirectory();
// For tests: an absolute host folder GetTempDirectory gives from now on in
// place of TMPDIR's, so that a test need not change the environment while
// threads run. Empty (or a relative path) restores the TMPDIR rule. Safe
// from any thread.
void SetTempDirectoryOverride(const std::string& hostPath);

enum class FileMode {
    Read,          // an existing file, read only
    WriteTruncate, // read and write; created, emptied
    WriteKeep,     // read and write; created when missing, kept otherwise
};

enum class SeekOrigin { Begin, Current, End };

// An open file. Not copyable; closes itself when destroyed. Directories never
// open.
class File {
public:
    File() = default;
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool Open(const std::string& path, FileMode mode);
    void Close();
    bool IsOpen() const { return m_Fd >= 0; }

    // One system read or write: false on an error, else `done` holds the
    // bytes moved (0 at the end of the file). Interrupted calls are retried.
    bool Read(void* buffer, size_t n, size_t& done);
    bool Write(const void* buffer, size_t n, size_t& done);

    // Moves the position; false (position unchanged) when it would be
    // negative or on an error.
    bool Seek(int64_t offset, SeekOrigin origin);
    bool Tell(uint64_t& position) const;
    bool GetSize(uint64_t& size) const;
    // The file ends at the current position.
    bool Truncate();
    // Writes the file's data through to the disk.
    bool Flush();

    // Creates and opens a new, uniquely named empty file in the folder
    // (empty: the current directory) for reading and writing; its engine
    // path goes to `path`. With ownerOnly, only the owner may read or write
    // it; else the umask decides.
    bool CreateUnique(const std::string& folder, const std::string& prefix, std::string& path, bool ownerOnly = false);

private:
    int m_Fd = -1;
};

// Something (file or folder) exists under the path.
bool Exists(const std::string& path);
bool IsDirectory(const std::string& path);
// Creates one folder; false when it exists or cannot be made.
bool MakeDirectory(const std::string& path);
// Moves a file over another in one step (the target is replaced).
bool RenameFile(const std::string& from, const std::string& to);
bool RemoveFile(const std::string& path);
// Makes the rename of a file in the folder durable.
bool FlushDirectory(const std::string& folder);

enum class DriveType { Unknown, NoRoot, Removable, Fixed, Remote, CdRom, RamDisk };
// The kind of drive at a root such as "D:\": "C:\" is fixed, every other
// letter has no root, and no drive is a CD-ROM, unless a query is installed.
DriveType GetDriveType(const std::string& root);
// Installs a drive-type query for tests (null restores the default) and
// returns the previous one.
using DriveTypeQuery = DriveType (*)(const std::string& root);
DriveTypeQuery SetDriveTypeQuery(DriveTypeQuery query);

// Installs a query for tests that gives the absolute host folder standing
// for a drive letter other than C (empty: no such drive; null, the default:
// no other drive) and returns the previous one.
using DriveRootQuery = std::string (*)(char letter);
DriveRootQuery SetDriveRootQuery(DriveRootQuery query);

} // namespace platform
