/*
 * Takes a snapshot of a folder's matching entries on the first call and hands them out one by one.
 * FindFirstFile splits the pattern, reads the directory, keeps the names MatchFileName accepts,
 * sorts them and returns a handle that holds the list. FindNextFile only moves an index over that
 * list, so later changes in the folder do not show. The caller owns the handle and ends the search
 * with one FindClose.
 */
#include "engine/platform/FindFile.h"

#include "engine/platform/FileSystem.h"
#include "engine/platform/TextEncoding.h"

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>
#include <vector>

namespace platform {

struct FindHandle {
    std::vector<FindData> entries;
    // Index of the entry FindNextFile gives next; FindFirstFile gives entry 0 itself and leaves
    // this at 1.
    size_t next = 0;
};

namespace {

bool IsLeadByte(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Characters of a code page 932 text: a lead byte takes the byte after it.
std::vector<std::string> Characters(const std::string& s)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
        // A lead byte that ends the text has no partner and counts as a character of one byte.
        size_t n = IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
        std::string c = s.substr(i, n);
        // Only single bytes are folded: a trail byte can have the value of a capital letter, and
        // changing it would make another character.
        if (n == 1 && c[0] >= 'A' && c[0] <= 'Z')
            c[0] = static_cast<char>(c[0] - 'A' + 'a');
        out.push_back(std::move(c));
        i += n;
    }
    return out;
}

// Where the last component starts: after the last single-byte separator.
size_t LastComponent(const std::string& pattern)
{
    size_t start = 0;
    // For "C:name" the component starts at 2, leaving "C:" as the folder, unless a later separator
    // moves it on.
    if (pattern.size() >= 2 && pattern[1] == ':' && !IsLeadByte(static_cast<unsigned char>(pattern[0])))
        start = 2;
    for (size_t i = 0; i < pattern.size();) {
        unsigned char b = static_cast<unsigned char>(pattern[i]);
        // A trail byte can be 0x5C, the value of the backslash, so a pair is stepped over whole.
        if (IsLeadByte(b) && i + 1 < pattern.size()) {
            i += 2;
            continue;
        }
        if (b == '\\' || b == '/')
            start = i + 1;
        ++i;
    }
    return start;
}

uint64_t ToFileTime(const struct timespec& t)
{
    constexpr int64_t kSecondsFrom1601 = 11644473600LL;
    int64_t seconds = static_cast<int64_t>(t.tv_sec) + kSecondsFrom1601;
    if (seconds < 0)
        return 0;
    return static_cast<uint64_t>(seconds) * 10000000ull + static_cast<uint64_t>(t.tv_nsec) / 100;
}

} // namespace

bool MatchFileName(const std::string& pattern, const std::string& name)
{
    if (pattern == "*" || pattern == "*.*")
        return true;
    const std::vector<std::string> p = Characters(pattern);
    const std::vector<std::string> n = Characters(name);
    // The usual wildcard walk: on a mismatch, let the last '*' take one more
    // character.
    size_t i = 0, j = 0, star = std::string::npos, resume = 0;
    while (j < n.size()) {
        if (i < p.size() && p[i] == "*") {
            star = i++;
            resume = j;
        } else if (i < p.size() && (p[i] == "?" || p[i] == n[j])) {
            ++i;
            ++j;
        } else if (star != std::string::npos) {
            // For "*b" against "abb" the star first takes "a"; the first "b" matches but leaves a
            // "b" over, so the star takes "ab" and the last "b" ends the pattern.
            i = star + 1;
            j = ++resume;
        } else {
            return false;
        }
    }
    while (i < p.size() && p[i] == "*")
        ++i;
    return i == p.size();
}

FindHandle* FindFirstFile(const std::string& pattern, FindData& data)
{
    const size_t start = LastComponent(pattern);
    const std::string last = pattern.substr(start);
    if (last.empty())
        return nullptr;
    std::string folder = pattern.substr(0, start);
    std::string host = folder.empty() ? std::string(".") : ToHostPath(folder);
    if (host.empty())
        return nullptr;
    DIR* dir = opendir(host.c_str());
    if (!dir)
        return nullptr;
    if (host.back() != '/')
        host += '/';
    auto* handle = new FindHandle;
    while (dirent* entry = readdir(dir)) {
        const std::string hostName = entry->d_name;
        std::string name = HostToCp932(hostName, HostText::Name);
        // A name that changes on the way to code page 932 and back could not lead to this file
        // again.
        if (Cp932ToHost(name) != hostName || !MatchFileName(last, name))
            continue;
        struct stat st;
        const std::string path = host + hostName;
        // stat follows a link; for a broken one lstat describes the link itself, so it is still
        // listed.
        if (stat(path.c_str(), &st) != 0 && lstat(path.c_str(), &st) != 0)
            continue;
        FindData found;
        const bool folderEntry = S_ISDIR(st.st_mode);
        found.attributes = folderEntry ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
        if (!(st.st_mode & S_IWUSR))
            found.attributes |= FILE_ATTRIBUTE_READONLY;
        found.size = folderEntry ? 0 : static_cast<uint64_t>(st.st_size);
        found.writeTime = ToFileTime(st.st_mtim);
        found.name = std::move(name);
        handle->entries.push_back(std::move(found));
    }
    closedir(dir);
    if (handle->entries.empty()) {
        delete handle;
        return nullptr;
    }
    // readdir promises no order.
    std::sort(handle->entries.begin(), handle->entries.end(),
        [](const FindData& a, const FindData& b) { return a.name < b.name; });
    data = handle->entries[0];
    handle->next = 1;
    return handle;
}

bool FindNextFile(FindHandle* handle, FindData& data)
{
    if (!handle || handle->next >= handle->entries.size())
        return false;
    data = handle->entries[handle->next++];
    return true;
}

void FindClose(FindHandle* handle)
{
    delete handle;
}

} // namespace platform
