#pragma once

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdlib.h>
#include <string>
#include <system_error>
#include <vector>

// A fresh empty folder under the system temp folder, named
// "velkaro-<tag>-XXXXXX" and so unique per process and per instance;
// removed with everything in it when the object goes. Throws when the
// folder cannot be made.
class TempDir {
public:
    explicit TempDir(const std::string& tag = "test")
    {
        std::string pattern = (std::filesystem::temp_directory_path() / ("velkaro-" + tag + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data()))
            throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
        m_Path = pattern;
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_Path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_Path; }
    std::filesystem::path operator/(const std::filesystem::path& relative) const { return m_Path / relative; }

    // The engine form of the folder, or of a host path below it: "C:" and
    // the path with '\' ("C:\tmp\velkaro-test-Ab12Cd\a.bmp").
    std::string EnginePath(const std::filesystem::path& relative = {}) const
    {
        const std::filesystem::path full = relative.empty() ? m_Path : m_Path / relative;
        std::string out = "C:";
        for (char c : full.string())
            out += c == '/' ? '\\' : c;
        return out;
    }

private:
    std::filesystem::path m_Path;
};

// Writes bytes to a host path, creating its folders; true when all were
// written.
inline bool WriteHostFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}
