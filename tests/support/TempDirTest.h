#pragma once

#include "tests/support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

// Runs each test in a fresh TempDir made the current directory, so that
// relative engine paths name the files the test writes; the previous
// current directory comes back afterwards.
class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_OldCwd = std::filesystem::current_path();
        m_Temp.emplace("files");
        m_Dir = m_Temp->Path();
        std::filesystem::current_path(m_Dir);
    }
    void TearDown() override
    {
        std::filesystem::current_path(m_OldCwd);
        m_Temp.reset();
    }

    // The engine form of the folder: "C:" and the folder with '\'.
    std::string EngineDir() const { return m_Temp->EnginePath(); }

    // Host paths below the folder, '/' separated (a Shift-JIS 0x5C byte
    // stays part of its name).
    void WriteHost(const std::string& relative, const std::vector<uint8_t>& bytes) const
    {
        WriteHostFile(m_Dir / relative, bytes);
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

    // An engine-relative ASCII name below the folder, '\' separated.
    void WriteFile(std::string name, const std::vector<uint8_t>& bytes) const
    {
        for (char& c : name)
            if (c == '\\')
                c = '/';
        WriteHostFile(m_Dir / name, bytes);
    }

    std::filesystem::path m_Dir;
    std::filesystem::path m_OldCwd;

private:
    std::optional<TempDir> m_Temp;
};
