#pragma once

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <stdlib.h>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace temp_dir_detail {

// The folders of the live TempDirs. Those still listed when the process
// exits (a fresh-process child ends by std::exit with its test's objects
// alive) are removed then; a forked child removes none of its parent's.
class LiveFolders {
public:
    static LiveFolders& Get()
    {
        static LiveFolders live;
        return live;
    }
    void Add(const std::filesystem::path& path)
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Paths[path] = getpid();
    }
    void Remove(const std::filesystem::path& path)
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Paths.erase(path);
    }
    ~LiveFolders()
    {
        for (const auto& [path, pid] : m_Paths) {
            std::error_code ec;
            if (pid == getpid())
                std::filesystem::remove_all(path, ec);
        }
    }

private:
    LiveFolders() = default;
    std::mutex m_Lock;
    std::map<std::filesystem::path, pid_t> m_Paths;
};

} // namespace temp_dir_detail

// A fresh empty folder under the system temp folder, named
// "velkaro-<tag>-XXXXXX" and so unique per process and per instance;
// removed with everything in it when the object goes, or at the latest when
// the process exits normally. Throws when the folder cannot be made.
class TempDir {
public:
    explicit TempDir(const std::string& tag = "test")
    {
        std::string pattern = (std::filesystem::temp_directory_path() / ("velkaro-" + tag + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data()))
            throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
        m_Path = pattern;
        temp_dir_detail::LiveFolders::Get().Add(m_Path);
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_Path, ec);
        temp_dir_detail::LiveFolders::Get().Remove(m_Path);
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
