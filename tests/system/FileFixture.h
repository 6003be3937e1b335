#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// A fresh folder under the system temp folder, made the current directory
// for the test and removed afterwards.
class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_OldCwd = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "velkaro-files-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        ASSERT_NE(mkdtemp(buffer.data()), nullptr);
        m_Dir = buffer.data();
        std::filesystem::current_path(m_Dir);
    }
    void TearDown() override
    {
        std::filesystem::current_path(m_OldCwd);
        std::error_code ec;
        std::filesystem::remove_all(m_Dir, ec);
    }

    // The engine form of the temp folder: "C:" and the folder with '\'.
    std::string EngineDir() const
    {
        std::string out = "C:";
        for (char c : m_Dir.string())
            out += c == '/' ? '\\' : c;
        return out;
    }

    // Writes bytes to a host path below the temp folder, creating folders.
    void WriteHost(const std::string& relative, const std::vector<uint8_t>& bytes) const
    {
        std::filesystem::path p = m_Dir / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void WriteHost(const std::string& relative, const std::string& text) const
    {
        WriteHost(relative, std::vector<uint8_t>(text.begin(), text.end()));
    }
    std::vector<uint8_t> ReadHost(const std::string& relative) const
    {
        std::ifstream in(m_Dir / relative, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool HostExists(const std::string& relative) const { return std::filesystem::exists(m_Dir / relative); }

    std::filesystem::path m_Dir;
    std::filesystem::path m_OldCwd;
};

inline std::vector<uint8_t> Bytes(const std::string& s)
{
    return std::vector<uint8_t>(s.begin(), s.end());
}
