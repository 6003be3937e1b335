/*
 * Translates between engine paths and host paths and runs the file and folder operations on the
 * result. An operation that takes an engine path sends it through ToHostPath and fails when
 * nothing comes back; paths the system hands out return through FromHostPath. File owns one
 * descriptor, -1 when closed, which Open and CreateUnique set only once they have succeeded. The
 * test queries are atomics and the temporary folder override sits behind a mutex, so each can be
 * swapped while other threads run.
 */
#include "engine/platform/FileSystem.h"

#include "engine/platform/TextEncoding.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

// Folds A to Z only, whatever the locale, so the bytes of other UTF-8 characters must match
// exactly.
bool SameIgnoringAsciiCase(const std::string& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    // Both strings must end together, or "ab" would match "abc".
    return i == a.size() && !b[i];
}

bool EntryExists(const std::string& hostPath)
{
    struct stat st;
    // lstat does not follow links, so a dangling link still counts as an entry and keeps its exact
    // name.
    return lstat(hostPath.c_str(), &st) == 0;
}

// The name in the folder that equals `name` apart from the case of ASCII
// letters; empty when there is none.
std::string FindIgnoringCase(const std::string& folder, const std::string& name)
{
    // The folder is empty for the first component of a relative path.
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return std::string();
    std::string found;
    // When several entries differ only in case, the first one readdir returns wins, and that order
    // is not sorted.
    while (dirent* entry = readdir(dir)) {
        if (SameIgnoringAsciiCase(name, entry->d_name)) {
            found = entry->d_name;
            break;
        }
    }
    closedir(dir);
    return found;
}

std::atomic<DriveRootQuery> s_DriveRootQuery{nullptr};

bool IsLeadByte(unsigned char b)
{
    // The bytes between the two ranges, 0xA0 to 0xDF, stand alone; half-width katakana are among
    // them.
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

} // namespace

DriveRootQuery SetDriveRootQuery(DriveRootQuery query)
{
    return s_DriveRootQuery.exchange(query);
}

std::string FromHostPath(const std::string& hostPath, bool trailing)
{
    std::string out = "C:";
    size_t i = 0;
    while (i < hostPath.size()) {
        size_t end = hostPath.find('/', i);
        if (end == std::string::npos)
            end = hostPath.size();
        // Empty components are skipped, so "/a//b/" gives "C:\a\b".
        if (end > i)
            out += "\\" + HostToCp932(hostPath.substr(i, end - i), HostText::Name);
        i = end + 1;
    }
    if (out.size() == 2 || trailing)
        out += "\\";
    return out;
}

std::string ToHostPath(const std::string& path)
{
    if (path.empty())
        return std::string();
    std::string host;
    size_t start = 0;
    if (path.size() >= 2 && path[1] == ':' && !IsLeadByte(static_cast<unsigned char>(path[0]))) {
        if (path[0] == 'C' || path[0] == 'c') {
            host = "/";
        } else {
            // Loaded once, so a swap to null between the test and the call cannot matter.
            DriveRootQuery query = s_DriveRootQuery.load();
            host = query ? query(path[0]) : std::string();
            if (host.empty() || host[0] != '/')
                return std::string();
        }
        // The separator after the colon is optional: "C:a" and "C:\a" both give "/a".
        start = 2;
    } else if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
        return std::string();
    } else if (IsSeparator(path[0])) {
        host = "/";
    }
    // Components split at single-byte separators only (a trail byte 0x5C is
    // part of its character), before conversion: the host bytes of a
    // component may hold a '\'.
    bool lookup = true;
    bool endsInSeparator = false;
    size_t i = start;
    while (i < path.size()) {
        size_t end = i;
        // A lead byte takes its trail byte along, so a 0x5C there does not split the name. A lead
        // byte at the very end counts as one, which keeps `end` within the path.
        while (end < path.size() && !IsSeparator(path[end]))
            end += IsLeadByte(static_cast<unsigned char>(path[end])) && end + 1 < path.size() ? 2 : 1;
        endsInSeparator = end < path.size();
        std::string engine = path.substr(i, end - i);
        i = end + 1;
        if (engine.empty())
            continue;
        std::string part = Cp932ToHost(engine);
        if (!host.empty() && host.back() != '/')
            host += '/';
        // After the first component without a match, the rest are taken as spelled, since nothing
        // can exist below a missing folder. With "DATA\New\x.txt" and only "data" on disk, the
        // result is "data/New/x.txt". The lookup stays off even if a ".." follows.
        if (part != "." && part != ".." && lookup && !EntryExists(host + part)) {
            std::string match = FindIgnoringCase(host, part);
            if (match.empty())
                lookup = false;
            else
                part = match;
        }
        host += part;
    }
    if (host.empty())
        host = ".";
    // Keeps a closing separator, so "a\" becomes "a/", which the system resolves only when it is a
    // folder.
    if (endsInSeparator && host.back() != '/')
        host += '/';
    return host;
}

std::string FromHostArgument(const std::string& hostPath)
{
    const std::string text = HostToCp932(hostPath, HostText::Text);
    std::string out = !hostPath.empty() && hostPath[0] == '/' ? "C:" : "";
    for (size_t i = 0; i < text.size(); ++i) {
        // Double-byte characters are copied whole; only single bytes are tested for '/'. "/tmp/a"
        // gives "C:\tmp\a", and "a/b" gives "a\b".
        if (IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) {
            out += text.substr(i, 2);
            ++i;
        } else {
            out += text[i] == '/' ? '\\' : text[i];
        }
    }
    return out;
}

std::string GetCurrentDirectory()
{
    std::vector<char> buffer(4096);
    while (!getcwd(buffer.data(), buffer.size())) {
        // The buffer doubles from 4096 bytes up to 2 MiB; past that, or on another error, the root
        // stands in for the folder.
        if (errno != ERANGE || buffer.size() > (1u << 20))
            return "C:\\";
        buffer.resize(buffer.size() * 2);
    }
    return FromHostPath(buffer.data());
}

bool SetCurrentDirectory(const std::string& path)
{
    const std::string host = ToHostPath(path);
    return !host.empty() && ::chdir(host.c_str()) == 0;
}

namespace {

std::mutex g_TempOverrideLock;
std::string g_TempOverride; // guarded by g_TempOverrideLock; empty: none

} // namespace

std::string GetTempDirectory()
{
    {
        std::lock_guard<std::mutex> lock(g_TempOverrideLock);
        if (!g_TempOverride.empty())
            return FromHostPath(g_TempOverride, true);
    }
    const char* tmp = std::getenv("TMPDIR");
    // A TMPDIR that already ends in '/' still gives a single '\' at the end.
    return FromHostPath(tmp && tmp[0] == '/' ? tmp : "/tmp", true);
}

void SetTempDirectoryOverride(const std::string& hostPath)
{
    std::lock_guard<std::mutex> lock(g_TempOverrideLock);
    g_TempOverride = !hostPath.empty() && hostPath[0] == '/' ? hostPath : std::string();
}

File::~File()
{
    Close();
}

bool File::Open(const std::string& path, FileMode mode)
{
    // Closed before anything can fail, so a failed Open leaves the object closed, not on its old
    // file.
    Close();
    std::string host = ToHostPath(path);
    if (host.empty())
        return false;
    int flags = O_CLOEXEC;
    switch (mode) {
    case FileMode::Read:
        flags |= O_RDONLY;
        break;
    case FileMode::WriteTruncate:
        flags |= O_RDWR | O_CREAT | O_TRUNC;
        break;
    case FileMode::WriteKeep:
        flags |= O_RDWR | O_CREAT;
        break;
    }
    int fd;
    do {
        fd = open(host.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    struct stat st;
    // The system lets a folder be opened for reading, so the type is checked on the descriptor
    // itself.
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        close(fd);
        return false;
    }
    m_Fd = fd;
    return true;
}

void File::Close()
{
    if (m_Fd >= 0)
        close(m_Fd);
    m_Fd = -1;
}

bool File::Read(void* buffer, size_t n, size_t& done)
{
    done = 0;
    if (m_Fd < 0)
        return false;
    ssize_t rc;
    do {
        // May move fewer than `n` bytes without an error; a caller that needs them all must loop
        // until `done` is 0.
        rc = read(m_Fd, buffer, n);
    } while (rc < 0 && errno == EINTR);
    if (rc < 0)
        return false;
    done = static_cast<size_t>(rc);
    return true;
}

bool File::Write(const void* buffer, size_t n, size_t& done)
{
    done = 0;
    if (m_Fd < 0)
        return false;
    ssize_t rc;
    do {
        // A short write also returns true, so callers have to compare `done` with `n`.
        rc = write(m_Fd, buffer, n);
    } while (rc < 0 && errno == EINTR);
    if (rc < 0)
        return false;
    done = static_cast<size_t>(rc);
    return true;
}

bool File::Seek(int64_t offset, SeekOrigin origin)
{
    if (m_Fd < 0)
        return false;
    int whence = origin == SeekOrigin::Begin ? SEEK_SET : origin == SeekOrigin::Current ? SEEK_CUR : SEEK_END;
    // A position past the end is accepted; a write there leaves a gap that reads as zeros.
    return lseek(m_Fd, static_cast<off_t>(offset), whence) >= 0;
}

bool File::Tell(uint64_t& position) const
{
    if (m_Fd < 0)
        return false;
    off_t pos = lseek(m_Fd, 0, SEEK_CUR);
    if (pos < 0)
        return false;
    position = static_cast<uint64_t>(pos);
    return true;
}

bool File::GetSize(uint64_t& size) const
{
    struct stat st;
    if (m_Fd < 0 || fstat(m_Fd, &st) != 0)
        return false;
    size = static_cast<uint64_t>(st.st_size);
    return true;
}

bool File::Truncate()
{
    uint64_t pos;
    if (!Tell(pos))
        return false;
    // Also extends: at position 10 in a file of 4 bytes, it grows to 10 with zeros. The position
    // stays where it was.
    return ftruncate(m_Fd, static_cast<off_t>(pos)) == 0;
}

bool File::Flush()
{
    return m_Fd >= 0 && fsync(m_Fd) == 0;
}

bool File::CreateUnique(const std::string& folder, const std::string& prefix, std::string& path, bool ownerOnly)
{
    Close();
    static std::atomic<uint32_t> counter{0};
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    for (int attempt = 0; attempt < 100; ++attempt) {
        timespec ts;
        clock_gettime(CLOCK_REALTIME, &ts);
        // The counter is shared by the whole process, so calls within the same clock tick still
        // get different seeds.
        uint64_t seed = static_cast<uint64_t>(ts.tv_nsec) ^ (static_cast<uint64_t>(ts.tv_sec) << 20) ^
            (static_cast<uint64_t>(getpid()) << 40) ^ (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull);
        std::string suffix;
        for (int k = 0; k < 8; ++k) {
            // Takes base-36 digits, lowest first; eight of them allow about 2.8 million million
            // names.
            suffix += digits[seed % 36];
            seed /= 36;
        }
        // A folder of backslashes only ("\") is a root and takes no separator.
        bool root = folder.find_first_not_of('\\') == std::string::npos;
        // An empty folder also counts as a root here, which keeps the candidate relative to the
        // current directory.
        std::string candidate = root ? folder + prefix + suffix : folder + "\\" + prefix + suffix;
        std::string host = ToHostPath(candidate);
        if (host.empty())
            return false;
        // O_EXCL is what guarantees a new file: the open fails if the name is taken, even by a
        // link. The seed only makes that rare.
        int fd = open(host.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, ownerOnly ? 0600 : 0666);
        if (fd >= 0) {
            m_Fd = fd;
            path = candidate;
            return true;
        }
        // A taken name or an interruption moves on to a new name, up to 100 tries; other errors,
        // such as a missing folder, would only repeat.
        if (errno != EEXIST && errno != EINTR)
            return false;
    }
    return false;
}

bool Exists(const std::string& path)
{
    std::string host = ToHostPath(path);
    struct stat st;
    // Follows links, so a dangling link does not exist here, though EntryExists accepts it.
    return !host.empty() && stat(host.c_str(), &st) == 0;
}

bool IsDirectory(const std::string& path)
{
    std::string host = ToHostPath(path);
    struct stat st;
    return !host.empty() && stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool MakeDirectory(const std::string& path)
{
    std::string host = ToHostPath(path);
    return !host.empty() && mkdir(host.c_str(), 0777) == 0;
}

bool RenameFile(const std::string& from, const std::string& to)
{
    std::string a = ToHostPath(from);
    std::string b = ToHostPath(to);
    // The target goes through the case lookup too: with only "Data.bin" on disk, a rename to
    // "data.bin" replaces it under the name "Data.bin".
    return !a.empty() && !b.empty() && rename(a.c_str(), b.c_str()) == 0;
}

bool RemoveFile(const std::string& path)
{
    std::string host = ToHostPath(path);
    // Removes a link itself, not the file it points to.
    return !host.empty() && unlink(host.c_str()) == 0;
}

bool FlushDirectory(const std::string& folder)
{
    // ToHostPath maps an empty path to nothing, so the current directory is spelled out here.
    std::string host = folder.empty() ? std::string(".") : ToHostPath(folder);
    if (host.empty())
        return false;
    int fd = open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = fsync(fd) == 0;
    close(fd);
    return ok;
}

namespace {

std::atomic<DriveTypeQuery> s_DriveTypeQuery{nullptr};

} // namespace

DriveTypeQuery SetDriveTypeQuery(DriveTypeQuery query)
{
    return s_DriveTypeQuery.exchange(query);
}

DriveType GetDriveType(const std::string& root)
{
    // An installed query answers for C as well, unlike the drive-root query, which is never asked
    // about C.
    if (DriveTypeQuery query = s_DriveTypeQuery.load())
        return query(root);
    if (root.size() >= 2 && root[1] == ':' && (root[0] == 'C' || root[0] == 'c'))
        return DriveType::Fixed;
    return DriveType::NoRoot;
}

} // namespace platform
