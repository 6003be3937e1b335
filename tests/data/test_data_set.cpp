#include "engine/graphics/CImageFile.h"
#include "engine/system/CFile.h"
#include "tests/data/DataSupport.h"
#include "tools/advc/AdvCompiler.h"
#include "tools/advc/AdvDumper.h"
#include "tools/datagen/WaveFile.h"

#include <cstdio>
#include <cstring>
#include <regex>
#include <vorbis/vorbisfile.h>

namespace fs = std::filesystem;
using namespace data_test;

namespace {

// Runs each test in build/data, where the engine's file layer finds every
// name in the folder archives.
class DataSet : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_OldCwd = fs::current_path();
        fs::current_path(VELKARO_DATA_DIR);
    }
    void TearDown() override { fs::current_path(m_OldCwd); }

    // The bytes of a name as the game reads it.
    static std::vector<uint8_t> Load(const std::string& name)
    {
        CFile file;
        std::vector<uint8_t> bytes;
        if (file.Load(name) != 1)
            return bytes;
        bytes.resize(file.GetSize());
        if (!bytes.empty() && file.Read(bytes.data(), 1, uint32_t(bytes.size())) != bytes.size())
            bytes.clear();
        return bytes;
    }

    // Every file below the source's top folders as the archives name it:
    // scripts as ".txt", hand-drawn pictures left out (they become their
    // list's picture).
    static std::map<std::string, std::set<std::string>> SourceFiles()
    {
        std::map<std::string, std::set<std::string>> out;
        for (const auto& entry : fs::recursive_directory_iterator(SourceData())) {
            const fs::path relative = fs::relative(entry.path(), SourceData());
            if (!entry.is_regular_file() || relative.parent_path().empty() || relative.extension() == ".png")
                continue;
            std::string name = relative.string();
            if (relative.extension() == ".adv")
                name = name.substr(0, name.size() - 4) + ".txt";
            std::replace(name.begin(), name.end(), '/', '\\');
            out[SplitTop(name).first].insert(SplitTop(name).second);
        }
        return out;
    }

private:
    fs::path m_OldCwd;
};

// Whether a look writes an alpha plane (".alp"); "png" depends on the file.
bool LookHasAlpha(const PictureSpec& spec)
{
    static const std::set<std::string> kOpaque = {"still", "cursor", "rule", "box:black", "png:key"};
    const std::string look = spec.variant.empty() || spec.look == "rule" ? spec.look : spec.look + ":" + spec.variant;
    return !kOpaque.count(look);
}

// Build/data holds the archives alone, and each archive exactly the names
// of the lists and the source folders, an ".alp" beside every picture with
// alpha.
TEST_F(DataSet, EveryNameIsInItsFolderArchiveAndNothingElse)
{
    std::map<std::string, std::set<std::string>> expected = SourceFiles();
    std::set<std::string> optional; // the alpha of a hand-drawn picture comes with its file
    for (const PictureSpec& spec : Pictures()) {
        const auto [top, rest] = SplitTop(spec.name);
        const std::string alpha = rest.substr(0, rest.size() - 4) + ".alp";
        expected[top].insert(rest);
        if (spec.look == "png" && spec.variant.empty())
            optional.insert(top + "\\" + alpha);
        else if (LookHasAlpha(spec))
            expected[top].insert(alpha);
    }
    for (const SoundSpec& sound : Sounds())
        expected[SplitTop(sound.name).first].insert(SplitTop(sound.name).second);

    std::set<std::string> archives;
    for (const auto& entry : fs::directory_iterator("."))
        archives.insert(entry.path().filename().string());
    std::set<std::string> wanted;
    for (const auto& [top, names] : expected)
        wanted.insert(top + ".pak");
    EXPECT_EQ(archives, wanted); // nothing loose
    for (const auto& [top, names] : expected) {
        std::set<std::string> listed = PakList(top + ".pak");
        std::erase_if(listed, [&](const std::string& n) { return optional.count(top + "\\" + n) > 0; });
        EXPECT_EQ(listed, names) << top;
    }
}

// The names the game's screens and the story ask for, by their numbering
// (the lists may hold more).
TEST_F(DataSet, HoldsTheNamesTheGameAsksFor)
{
    std::vector<std::string> names = {"bg\\bg00.bmp", "bg\\bg01a.bmp", "effect\\effect03.bmp", "obj\\a_000_000.bmp",
        "obj\\b_000_000.bmp", "obj\\taiken\\a_001_000.bmp", "obj\\taiken\\l_000_000.bmp", "obj\\taiken\\l_000_001.bmp",
        "obj\\taiken\\c_001_003.bmp", "obj\\taiken\\c_002_010.bmp", "obj\\c_000_000.bmp", "obj\\c_001_001.bmp",
        "obj\\c_001_002.bmp", "obj\\c_002_003.bmp", "obj\\c_002_008.bmp", "obj\\c_002_009.bmp", "obj\\d_004_000.bmp",
        "obj\\d_006_000.bmp", "obj\\d_007_004.bmp", "obj\\e_001_000.bmp", "obj\\e_003_011.bmp", "obj\\e_003_012.bmp",
        "obj\\e_004_000.bmp", "obj\\g_000_000.bmp", "obj\\g_001_000.bmp", "obj\\h_000_000.bmp", "obj\\h_005_000.bmp",
        "obj\\k_002_000.bmp", "obj\\k_003_000.bmp", "se\\se_233.ogg", "se\\se_234.ogg", "se\\se_236.ogg",
        "cfg\\flow\\0.txt", "cfg\\soundview.txt"};
    const struct {
        const char* format;
        int first, last;
    } ranges[] = {{"obj\\j_000_%03d.bmp", 0, 13}, {"obj\\k_000_%03d.bmp", 0, 2}, {"obj\\k_001_%03d.bmp", 0, 1},
        {"obj\\k_004_%03d.bmp", 0, 4}, {"obj\\h_000_%03d.bmp", 1, 3}, {"obj\\h_001_%03d.bmp", 0, 6},
        {"obj\\h_002_%03d.bmp", 0, 5}, {"obj\\h_004_%03d.bmp", 0, 1}, {"obj\\d_001_%03d.bmp", 0, 1},
        {"obj\\d_002_%03d.bmp", 0, 14}, {"obj\\d_003_%03d.bmp", 0, 8}, {"obj\\d_007_%03d.bmp", 0, 2},
        {"obj\\d_009_%03d.bmp", 0, 1}, {"obj\\e_000_%03d.bmp", 0, 1}, {"obj\\e_002_%03d.bmp", 0, 10},
        {"obj\\e_003_%03d.bmp", 0, 7}, {"obj\\e_005_%03d.bmp", 0, 17}, {"obj\\g_002_%03d.bmp", 0, 6},
        {"obj\\g_004_%03d.bmp", 0, 11}, {"obj\\i_000_%03d.bmp", 0, 6}, {"obj\\i_001_%03d.bmp", 0, 5},
        {"obj\\i_002_%03d.bmp", 0, 2}, {"obj\\i_003_%03d.bmp", 0, 4}, {"obj\\i_004_%03d.bmp", 0, 1},
        {"obj\\i_005_%03d.bmp", 0, 4}, {"obj\\i_006_%03d.bmp", 0, 6}, {"obj\\i_007_%03d.bmp", 0, 1},
        {"cfg\\cgview%d.txt", 1, 5}, {"cfg\\playview%d.txt", 1, 5}};
    for (const auto& range : ranges)
        for (int i = range.first; i <= range.last; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, range.format, i);
            names.push_back(name);
        }
    for (const std::string& name : names)
        EXPECT_FALSE(Load(name).empty()) << name;
}

// Every file that a script or a table names is in the data set, and so is
// the thumbnail of every gallery and replay picture.
TEST_F(DataSet, ScriptsAndTablesNameFilesThatExist)
{
    std::set<std::string> named;
    const std::regex path(R"(([a-z0-9_]+\\)+[a-z0-9_]+\.(bmp|ogg|wav|txt))");
    for (const char* file : {"cfg\\flow\\0.txt", "sc\\a001.txt"}) {
        const std::vector<uint8_t> script = Load(file);
        ASSERT_FALSE(script.empty()) << file;
        std::string text, error;
        std::vector<std::string> warnings;
        ASSERT_TRUE(DumpAdvScript(script.data(), script.size(), text, warnings, error)) << error;
        text = std::regex_replace(text, std::regex(R"(\\\\)"), "\\");
        for (std::sregex_iterator it(text.begin(), text.end(), path), end; it != end; ++it)
            named.insert(it->str());
    }
    std::vector<std::string> tables = {"cfg\\soundview.txt"};
    for (int i = 1; i <= 5; ++i) {
        tables.push_back("cfg\\cgview" + std::to_string(i) + ".txt");
        tables.push_back("cfg\\playview" + std::to_string(i) + ".txt");
    }
    for (const std::string& table : tables) {
        const std::vector<uint8_t> bytes = Load(table);
        ASSERT_FALSE(bytes.empty()) << table;
        const std::string text(bytes.begin(), bytes.end());
        int rows = 0;
        for (std::sregex_iterator it(text.begin(), text.end(), path), end; it != end; ++it, ++rows) {
            named.insert(it->str());
            if (table != "cfg\\soundview.txt" && it->str().ends_with(".bmp"))
                named.insert("obj\\small\\" + it->str()); // the gallery's and the replay's thumbnails
        }
        EXPECT_GT(rows, 0) << table;
    }
    EXPECT_GT(named.size(), 40u);
    for (const std::string& name : named)
        EXPECT_FALSE(Load(name).empty()) << name;
}

// Every replay entry (unlock number, picture, label) starts at a label of
// the story's flow script: (category, label).
TEST_F(DataSet, EveryReplayHasItsFlowLabel)
{
    const std::vector<uint8_t> flow = Load("cfg\\flow\\0.txt");
    std::string text, error;
    std::vector<std::string> warnings;
    ASSERT_TRUE(DumpAdvScript(flow.data(), flow.size(), text, warnings, error)) << error;
    for (int category = 0; category < 5; ++category) {
        const std::vector<uint8_t> bytes = Load("cfg\\playview" + std::to_string(category + 1) + ".txt");
        const std::string table(bytes.begin(), bytes.end());
        const std::regex entry(R"((^|\n)\d+,[^,\n]+,(\d+))");
        for (std::sregex_iterator it(table.begin(), table.end(), entry), end; it != end; ++it) {
            const std::string label = "chart_label " + std::to_string(category) + " " + (*it)[2].str() + "\n";
            EXPECT_NE(text.find(label), std::string::npos) << label;
        }
    }
}

// Every picture of the list loads through the engine's image reader at its
// list size, with its alpha plane when its look has one.
TEST_F(DataSet, EveryPictureLoadsThroughTheEngine)
{
    for (const PictureSpec& spec : Pictures()) {
        CImageFile image;
        ASSERT_TRUE(image.Open(spec.name)) << spec.name;
        int32_t width = 0, height = 0;
        image.GetSize(width, height);
        EXPECT_EQ(width, spec.Width()) << spec.name;
        EXPECT_EQ(height, spec.Height()) << spec.name;
        EXPECT_EQ(image.GetBpp(), 24) << spec.name;
        if (spec.look != "png") {
            EXPECT_EQ(image.GetAlphaBits() != nullptr, LookHasAlpha(spec)) << spec.name;
        }
    }
}

struct MemoryFile {
    const std::vector<uint8_t>* bytes;
    size_t at = 0;
};

size_t MemoryRead(void* out, size_t size, size_t count, void* source)
{
    MemoryFile& file = *static_cast<MemoryFile*>(source);
    const size_t n = std::min(size * count, file.bytes->size() - file.at);
    std::memcpy(out, file.bytes->data() + file.at, n);
    file.at += n;
    return size ? n / size : 0;
}

int MemorySeek(void* source, ogg_int64_t offset, int whence)
{
    MemoryFile& file = *static_cast<MemoryFile*>(source);
    const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? int64_t(file.at) : int64_t(file.bytes->size());
    if (base + offset < 0 || base + offset > int64_t(file.bytes->size()))
        return -1;
    file.at = size_t(base + offset);
    return 0;
}

long MemoryTell(void* source)
{
    return long(static_cast<MemoryFile*>(source)->at);
}

// Every sound decodes: Ogg Vorbis with its fixed stream serial, WAVE as
// 16-bit PCM, each of its list length (music by whole bars, voices as long
// as their speech).
TEST_F(DataSet, EverySoundDecodes)
{
    for (const SoundSpec& sound : Sounds()) {
        const std::vector<uint8_t> bytes = Load(sound.name);
        ASSERT_FALSE(bytes.empty()) << sound.name;
        double seconds = 0;
        int channels = 0;
        if (sound.IsOgg()) {
            uint32_t serial = 0;
            std::memcpy(&serial, bytes.data() + 14, 4);
            EXPECT_EQ(serial, NameHash(sound.name)) << sound.name;
            MemoryFile file{&bytes};
            OggVorbis_File vorbis;
            ASSERT_EQ(ov_open_callbacks(&file, &vorbis, nullptr, 0, {MemoryRead, MemorySeek, nullptr, MemoryTell}), 0)
                << sound.name;
            channels = ov_info(&vorbis, -1)->channels;
            seconds = ov_time_total(&vorbis, -1);
            ov_clear(&vorbis);
        } else {
            Pcm pcm;
            std::string error;
            ASSERT_TRUE(DecodeWave(bytes, pcm, error)) << sound.name << ": " << error;
            channels = pcm.channels;
            seconds = double(pcm.Frames()) / pcm.rate;
        }
        EXPECT_EQ(channels, sound.kind == "chords" ? 2 : 1) << sound.name;
        if (sound.kind == "voice")
            EXPECT_GT(seconds, 0.8) << sound.name;
        else if (sound.kind == "chords")
            EXPECT_NEAR(seconds, sound.seconds, 2.0) << sound.name;
        else
            EXPECT_NEAR(seconds, sound.seconds, 0.001) << sound.name;
    }
}

// The dump of every compiled script compiles back to the same bytes.
TEST_F(DataSet, EveryScriptDumpsAndCompilesBack)
{
    int scripts = 0;
    for (const char* archive : {"cfg.pak", "sc.pak"})
        for (const std::string& entry : PakList(archive)) {
            const std::string name = std::string(archive, std::strlen(archive) - 4) + "\\" + entry;
            if (entry.find('\\') == std::string::npos && std::string(archive) == "cfg.pak")
                continue; // the tables
            const std::vector<uint8_t> script = Load(name);
            std::string text, error;
            std::vector<std::string> warnings;
            ASSERT_TRUE(DumpAdvScript(script.data(), script.size(), text, warnings, error)) << name << ": " << error;
            EXPECT_TRUE(warnings.empty()) << name;
            std::vector<uint8_t> again;
            std::vector<AdvcDiagnostic> diagnostics;
            ASSERT_TRUE(CompileAdvSource(text, again, diagnostics)) << name;
            EXPECT_EQ(again, script) << name;
            ++scripts;
        }
    EXPECT_EQ(scripts, 2);
}

} // namespace
