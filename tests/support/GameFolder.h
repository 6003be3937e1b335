#pragma once

// A fresh game folder for one run of the game, with pictures and sounds made
// in the test; and the settings store read and written as the game keeps it.
// Tests that include this link the sound library and libvorbisenc (the Ogg
// files are encoded here) besides the game.

#include "engine/system/CValueFile.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/sound/SoundFiles.h"
#include "tests/support/TempDir.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class GameFolder {
public:
    // The colour of picture pixel (x, y), 0x00RRGGBB.
    using Pattern = std::function<uint32_t(int32_t x, int32_t y)>;

    explicit GameFolder(const std::string& tag = "game") : m_Dir(tag) {}

    const std::filesystem::path& Path() const { return m_Dir.Path(); }
    std::filesystem::path operator/(const std::filesystem::path& relative) const { return m_Dir / relative; }
    // The folder in engine form, for --data or CGameRunOptions::dataFolder.
    std::string EnginePath() const { return m_Dir.EnginePath(); }

    // A picture under an engine-relative name ("bg\\bg00.bmp"): a 24-bit BMP
    // for ".bmp", an 8-bit RGB PNG for ".png".
    void AddPicture(const std::string& name, int32_t width, int32_t height, const Pattern& pattern) const
    {
        const bool png = name.size() >= 4 && name.compare(name.size() - 4, 4, ".png") == 0;
        if (png) {
            graphics_test::PngDesc desc;
            desc.width = static_cast<uint32_t>(width);
            desc.height = static_cast<uint32_t>(height);
            for (int32_t y = 0; y < height; ++y) {
                graphics_test::Bytes row;
                for (int32_t x = 0; x < width; ++x) {
                    const uint32_t c = pattern(x, y);
                    row.insert(row.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
                }
                desc.rows.push_back(row);
            }
            Write(name, graphics_test::MakePng(desc));
            return;
        }
        const int32_t pitch = (width * 3 + 3) & ~3;
        graphics_test::Bytes rows(size_t(pitch) * height, 0);
        for (int32_t y = 0; y < height; ++y) {
            uint8_t* p = &rows[size_t(height - 1 - y) * pitch];
            for (int32_t x = 0; x < width; ++x) {
                const uint32_t c = pattern(x, y);
                p[3 * x] = uint8_t(c);
                p[3 * x + 1] = uint8_t(c >> 8);
                p[3 * x + 2] = uint8_t(c >> 16);
            }
        }
        Write(name, graphics_test::MakeBmp(graphics_test::Bmp(width, height, 24, rows)));
    }

    // The colour of picture pixel (x, y) with its alpha, 0xAARRGGBB.
    using AlphaPattern = std::function<uint32_t(int32_t x, int32_t y)>;

    // An 8-bit RGBA PNG under an engine-relative name.
    void AddAlphaPicture(const std::string& name, int32_t width, int32_t height, const AlphaPattern& pattern) const
    {
        graphics_test::PngDesc desc;
        desc.width = static_cast<uint32_t>(width);
        desc.height = static_cast<uint32_t>(height);
        desc.colorType = PNG_COLOR_TYPE_RGBA;
        for (int32_t y = 0; y < height; ++y) {
            graphics_test::Bytes row;
            for (int32_t x = 0; x < width; ++x) {
                const uint32_t c = pattern(x, y);
                row.insert(row.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), uint8_t(c >> 24)});
            }
            desc.rows.push_back(row);
        }
        Write(name, graphics_test::MakePng(desc));
    }

    // A button sheet: one column of colours.size() cells of cellWidth x
    // cellHeight, cell i filled with colours[i] (0x00RRGGBB), opaque but for
    // a fully transparent rim one pixel wide.
    void AddButtonSheet(
        const std::string& name, int32_t cellWidth, int32_t cellHeight, const std::vector<uint32_t>& colours) const
    {
        const auto count = static_cast<int32_t>(colours.size());
        AddAlphaPicture(name, cellWidth, cellHeight * count, [&](int32_t x, int32_t y) {
            const int32_t cy = y % cellHeight;
            const bool rim = x == 0 || cy == 0 || x == cellWidth - 1 || cy == cellHeight - 1;
            return (rim ? 0u : 0xFF000000u) | (colours[size_t(y / cellHeight)] & 0xFFFFFF);
        });
    }

    // A BMP of one colour (0x00RRGGBB); with an alpha, its ".alp" beside it
    // with that alpha everywhere.
    void AddFlatPicture(const std::string& name, int32_t width, int32_t height, uint32_t colour,
        std::optional<uint8_t> alpha = std::nullopt) const
    {
        AddPicture(name, width, height, [colour](int32_t, int32_t) { return colour; });
        if (alpha)
            Write(AlphaName(name), std::vector<uint8_t>(size_t(width) * size_t(height), *alpha));
    }

    // A BMP button sheet: one column of colours.size() cells of cellWidth x
    // cellHeight, cell i filled with colours[i] (0x00RRGGBB) inside a rim one
    // pixel wide in the colour key 0x00FF00.
    void AddKeyedButtonSheet(
        const std::string& name, int32_t cellWidth, int32_t cellHeight, const std::vector<uint32_t>& colours) const
    {
        const auto count = static_cast<int32_t>(colours.size());
        AddPicture(name, cellWidth, cellHeight * count, [&](int32_t x, int32_t y) {
            const int32_t cy = y % cellHeight;
            const bool rim = x == 0 || cy == 0 || x == cellWidth - 1 || cy == cellHeight - 1;
            return rim ? kColorKey : colours[size_t(y / cellHeight)] & 0xFFFFFF;
        });
    }

    // A grey rule picture rising from 0 at the left edge to 255 at the right
    // (level round(255 * x / (width - 1))), the same on every row.
    void AddRampRule(const std::string& name, int32_t width, int32_t height) const
    {
        AddPicture(name, width, height, [width](int32_t x, int32_t) {
            const uint32_t level = width > 1 ? uint32_t((255 * x + (width - 1) / 2) / (width - 1)) : 0;
            return level * 0x010101u;
        });
    }

    // A text file as written, for the comma-separated tables ("cfg\\list.txt").
    void AddTable(const std::string& name, const std::string& text) const
    {
        Write(name, std::vector<uint8_t>(text.begin(), text.end()));
    }

    // A value store under an engine-relative name ("save\\save00.sav") of
    // the given counts, all zero but for the given integers and strings.
    void WriteStore(const std::string& name, int32_t valueCount, int32_t stringCount,
        const std::map<int32_t, int32_t>& values, const std::map<int32_t, std::string>& strings = {}) const
    {
        CValueFile store;
        store.SetFileName(m_Dir.EnginePath(HostName(name)));
        store.SetValueCount(valueCount);
        store.SetStringCount(stringCount);
        store.Clear();
        for (const auto& [index, value] : values)
            store.Value(index) = value;
        for (const auto& [index, text] : strings)
            store.String(index) = text;
        std::filesystem::create_directories((Path() / HostName(name)).parent_path());
        ASSERT_TRUE(store.Save()) << name;
    }

    // A sound of ms milliseconds, stereo at 44100 Hz (a chirp): Ogg Vorbis
    // for ".ogg", RIFF WAVE for ".wav".
    void AddSound(const std::string& name, int32_t ms) const
    {
        const bool ogg = name.size() >= 4 && name.compare(name.size() - 4, 4, ".ogg") == 0;
        Write(name, TestFile(ogg ? "ogg" : "wav", 2, 44100, static_cast<uint32_t>(int64_t(44100) * ms / 1000)));
    }

    // The three system sounds the application loads.
    void AddSystemSounds() const
    {
        for (const char* name : {"se\\se_233.ogg", "se\\se_234.ogg", "se\\se_236.ogg"})
            AddSound(name, 300);
    }

    // Writes save\cfg.sav as the game keeps it (2000 integers, 100 strings):
    // the defaults of entries 0 to 14, then the given entries.
    void WriteSettings(const std::map<int32_t, int32_t>& entries) const
    {
        CValueFile store = SettingsStore();
        for (int32_t i = 0; i < 15; ++i)
            store.Value(i) = kDefaultSettings[i];
        for (const auto& [index, value] : entries)
            store.Value(index) = value;
        std::filesystem::create_directories(Path() / "save");
        ASSERT_TRUE(store.Save());
    }

    // The 2000 integers of save\cfg.sav; none when it does not load.
    std::optional<std::vector<int32_t>> ReadSettings() const
    {
        CValueFile store = SettingsStore();
        if (!store.Load())
            return std::nullopt;
        std::vector<int32_t> values(2000);
        for (int32_t i = 0; i < 2000; ++i)
            values[i] = store.Value(i);
        return values;
    }

    static constexpr int32_t kDefaultSettings[15] = {0, 1, 1, 1, 1, 0, 80, 100, 100, 100, 100, 100, 100, 100, 0};
    // The surfaces' default colour key, 0x00RRGGBB.
    static constexpr uint32_t kColorKey = 0x00FF00;

private:
    CValueFile SettingsStore() const
    {
        CValueFile store;
        store.SetFileName(m_Dir.EnginePath("save/cfg.sav"));
        store.SetValueCount(2000);
        store.SetStringCount(100);
        return store;
    }

    static std::string HostName(std::string name)
    {
        for (char& c : name)
            if (c == '\\')
                c = '/';
        return name;
    }

    // "obj\\a.bmp" -> "obj\\a.alp".
    static std::string AlphaName(const std::string& name)
    {
        const size_t dot = name.rfind('.');
        return (dot == std::string::npos ? name : name.substr(0, dot)) + ".alp";
    }

    void Write(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        ASSERT_TRUE(WriteHostFile(m_Dir / HostName(name), bytes)) << name;
    }

    TempDir m_Dir;
};
