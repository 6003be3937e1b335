#pragma once

#include "engine/platform/FindFile.h"

#include <string>

// One search over a folder (platform::FindFirstFile): a pattern's matches,
// "." and ".." among them, in name order.
class CFileFinder {
public:
    CFileFinder() = default;
    virtual ~CFileFinder();
    CFileFinder(const CFileFinder&) = delete;
    CFileFinder& operator=(const CFileFinder&) = delete;

    // Closes a search still open; false when nothing matches.
    bool FindFirst(const std::string& pattern, platform::FindData& findData);
    // False at the end or without a search.
    bool FindNext(platform::FindData& findData);
    void Close();
    // Something matches the pattern.
    bool Exists(const std::string& pattern);

private:
    platform::FindHandle* m_FindHandle = nullptr;
};
