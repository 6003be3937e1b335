#pragma once

// Game folders for the benchmarks that run the game: pictures as the game
// loads them and the settings store.

#include "engine/system/CValueFile.h"
#include "tests/support/TempDir.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace bench {

inline void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline void Put32(std::vector<uint8_t>& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}

using Pattern = std::function<uint32_t(int32_t, int32_t)>;

// A 24-bit BMP of colours 0xAARRGGBB (name as the game asks for it), rows
// from the bottom; with alpha, its ".alp" beside it (a byte a pixel, rows
// from the top).
inline void Picture(const std::filesystem::path& folder, std::string name, int32_t w, int32_t h, const Pattern& pattern,
    bool alpha = false)
{
    for (char& c : name)
        if (c == '\\')
            c = '/';
    const uint32_t stride = (uint32_t(w) * 3 + 3) & ~3u;
    std::vector<uint8_t> b = {'B', 'M'};
    Put32(b, 54 + stride * uint32_t(h));
    Put32(b, 0);
    Put32(b, 54);
    Put32(b, 40);
    Put32(b, uint32_t(w));
    Put32(b, uint32_t(h));
    b.insert(b.end(), {1, 0, 24, 0});
    for (int i = 0; i < 6; ++i)
        Put32(b, 0);
    for (int32_t y = h - 1; y >= 0; --y) {
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t c = pattern(x, y);
            b.insert(b.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)});
        }
        b.resize(b.size() + (stride - uint32_t(w) * 3), 0);
    }
    WriteFile(folder / name, b);
    if (!alpha)
        return;
    std::vector<uint8_t> a;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            a.push_back(uint8_t(pattern(x, y) >> 24));
    WriteFile(folder / (name.substr(0, name.size() - 4) + ".alp"), a);
}

// save/cfg.sav with the default settings, the text speed (entry 3) given.
inline void Settings(const TempDir& dir, int32_t textSpeed)
{
    const int32_t defaults[15] = {0, 1, 1, textSpeed, 1, 0, 80, 100, 100, 100, 100, 100, 100, 100, 0};
    std::filesystem::create_directories(dir / "save");
    CValueFile store;
    store.SetFileName(dir.EnginePath("save/cfg.sav"));
    store.SetValueCount(2000);
    store.SetStringCount(100);
    store.Clear();
    for (int32_t i = 0; i < 15; ++i)
        store.Value(i) = defaults[i];
    store.Save();
}

} // namespace bench
