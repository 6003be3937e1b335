#pragma once

#include "tests/support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

// A temp folder made once per fuzzing process and made the current
// directory, so that engine paths relative to it reach the inputs; removed
// when the process exits normally. The TempDir is never destroyed: a handler
// registered while a function-local static is built runs after that static
// is gone, so the handler removes the folder itself.
inline const std::filesystem::path& FuzzTempDir()
{
    static const TempDir* const dir = [] {
        const TempDir* made = new TempDir("fuzz");
        std::filesystem::current_path(made->Path());
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(FuzzTempDir(), ec);
        });
        return made;
    }();
    return dir->Path();
}

inline void FuzzWriteFile(const std::string& relative, const uint8_t* data, size_t size)
{
    std::filesystem::path p = FuzzTempDir() / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}
