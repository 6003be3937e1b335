#pragma once

#include <string>
#include <vector>

// Full paths of the files that match a pattern in a folder, optionally in
// its subfolders too. The pattern is applied in every folder, so a subfolder
// is entered only when its own name matches ("*" or "*.*" walks them all).
class CFileList {
public:
    CFileList() = default;
    virtual ~CFileList();

    // folder empty: the current directory. A folder that cannot be searched
    // adds nothing.
    void Build(const std::string& folder, const std::string& pattern, bool recursive);
    size_t Count() const { return m_Paths.size(); }
    // Throws std::out_of_range outside 0..Count() - 1.
    std::string Get(size_t index) const { return m_Paths.at(index); }
    void Clear() { m_Paths.clear(); }

private:
    void _Collect(const std::string& folder, const std::string& pattern, bool recursive);

    std::vector<std::string> m_Paths;
};
