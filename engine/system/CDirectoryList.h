#pragma once

#include <string>
#include <vector>

// The bare names of a folder's subfolders ("." and ".." left out), in name
// order; not recursive.
class CDirectoryList {
public:
    CDirectoryList() = default;
    virtual ~CDirectoryList();

    // A folder that cannot be searched gives an empty list.
    void Build(const std::string& folder);
    size_t Count() const { return m_Names.size(); }
    // Throws std::out_of_range outside 0..Count() - 1.
    std::string Get(size_t index) const { return m_Names.at(index); }
    void Clear() { m_Names.clear(); }

private:
    std::vector<std::string> m_Names;
};
