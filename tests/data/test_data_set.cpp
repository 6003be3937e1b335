#include "engine/adv/core/AdvCommandTable.h"
#include "engine/adv/core/AdvScriptFile.h"
#include "engine/adv/core/CAdvCommand.h"
#include "engine/graphics/CImageFile.h"
#include "engine/system/CFile.h"
#include "tests/data/DataSupport.h"
#include "tools/advc/AdvCompiler.h"
#include "tools/advc/AdvDumper.h"

#include <cstdio>
#include <cstring>
#include <regex>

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

    // The engine names of the story's scripts: every .adv of the source.
    static std::vector<std::string> StoryScripts()
    {
        std::vector<std::string> out;
        for (const auto& entry : fs::recursive_directory_iterator(SourceData())) {
            if (!entry.is_regular_file() || entry.path().extension() != ".adv")
                continue;
            std::string name = fs::relative(entry.path(), SourceData()).replace_extension(".txt").string();
            std::replace(name.begin(), name.end(), '/', '\\');
            out.push_back(name);
        }
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    fs::path m_OldCwd;
};

// Whether a look writes an alpha plane (".alp"); "png" depends on the file.
bool LookHasAlpha(const PictureEntry& item)
{
    static const std::set<std::string> kOpaque = {"still", "cursor", "rule", "box:black", "png:key"};
    const std::string look = item.variant.empty() || item.look == "rule" ? item.look : item.look + ":" + item.variant;
    return !kOpaque.count(look);
}

// Build/data holds the archives alone, and each archive exactly the names
// of the lists and the source folders, an ".alp" beside every picture with
// alpha.
TEST_F(DataSet, EveryNameIsInItsFolderArchiveAndNothingElse)
{
    std::map<std::string, std::set<std::string>> expected = SourceFiles();
    std::set<std::string> optional; // the alpha of a hand-drawn picture comes with its file
    for (const PictureEntry& item : Pictures()) {
        const auto [top, rest] = SplitTop(item.name);
        const std::string alpha = rest.substr(0, rest.size() - 4) + ".alp";
        expected[top].insert(rest);
        if (item.look == "png" && item.variant.empty())
            optional.insert(top + "\\" + alpha);
        else if (LookHasAlpha(item))
            expected[top].insert(alpha);
    }
    for (const SoundEntry& sound : Sounds())
        expected[SplitTop(sound.name).first].insert(SplitTop(sound.name).second);

    std::set<std::string> archives;
    for (const auto& entry : fs::directory_iterator("."))
        if (entry.path().filename() != "save") // the game's own, left by a run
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
    const std::regex path(R"(([A-Za-z0-9_]+\\)+[A-Za-z0-9_]+\.(bmp|ogg|wav|txt))");
    for (const std::string& file : StoryScripts()) {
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

// Between them the story's scripts run every flow command (0, 1, 30-40)
// and every scene command (0-29), so a playthrough reaches each handler.
TEST_F(DataSet, TheStoryUsesEveryCommandType)
{
    std::set<int32_t> flow, scene;
    for (const std::string& file : StoryScripts()) {
        const std::vector<uint8_t> bytes = Load(file);
        std::set<int32_t>& types = file.starts_with("cfg\\flow\\") ? flow : scene;
        const AdvScriptReadResult read =
            ReadAdvScript(bytes.data(), bytes.size(), [&types](CAdvCommand&& record) { types.insert(record.type); });
        EXPECT_EQ(read.error, AdvScriptError::None) << file;
    }
    std::set<int32_t> flowTypes = {0, 1}, sceneTypes;
    for (int32_t t = 30; t <= 40; ++t)
        flowTypes.insert(t);
    for (int32_t t = 0; t <= 29; ++t)
        sceneTypes.insert(t);
    EXPECT_EQ(flow, flowTypes);
    EXPECT_EQ(scene, sceneTypes);
}

// Every replay entry (unlock number, picture, label) starts at a label of
// the replay flow script: (category, label). The story's own flow holds
// none, or a replay would start there (the flow files are searched from
// cfg\\flow\\0.txt on).
TEST_F(DataSet, EveryReplayHasItsFlowLabel)
{
    const std::vector<uint8_t> story = Load("cfg\\flow\\0.txt");
    std::string storyText, storyError;
    std::vector<std::string> storyWarnings;
    ASSERT_TRUE(DumpAdvScript(story.data(), story.size(), storyText, storyWarnings, storyError)) << storyError;
    EXPECT_EQ(storyText.find("chart_label"), std::string::npos);
    const std::vector<uint8_t> flow = Load("cfg\\flow\\2_1.txt");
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
    for (const PictureEntry& item : Pictures()) {
        CImageFile image;
        ASSERT_TRUE(image.Open(item.name)) << item.name;
        int32_t width = 0, height = 0;
        image.GetSize(width, height);
        EXPECT_EQ(width, item.Width()) << item.name;
        EXPECT_EQ(height, item.Height()) << item.name;
        EXPECT_EQ(image.GetBpp(), 24) << item.name;
        if (item.look != "png") {
            EXPECT_EQ(image.GetAlphaBits() != nullptr, LookHasAlpha(item)) << item.name;
        }
    }
}

// A picture as the game loads it: its pixels, top row first, and the pixel
// value that most of them have.
struct Still {
    int32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t dominant = 0;

    uint32_t At(int32_t x, int32_t y) const { return pixels[size_t(y) * width + x]; }
};

Still LoadStill(const std::string& name)
{
    Still still;
    CImageFile image;
    EXPECT_TRUE(image.Open(name)) << name;
    image.GetSize(still.width, still.height);
    std::map<uint32_t, int> counts;
    for (int32_t y = 0; y < still.height; ++y)
        for (int32_t x = 0; x < still.width; ++x) {
            still.pixels.push_back(ReaderPixel(image, x, y));
            ++counts[still.pixels.back()];
        }
    if (!counts.empty())
        still.dominant = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
            return a.second < b.second;
        })->first;
    return still;
}

// How much of the middle square of two stills (where a still's shape
// stands) is shape in both or background in both, 0 to 1, sampled at the
// same places relative to each; the band of the caption across the middle
// is left out.
double ShapeAgreement(const Still& a, const Still& b)
{
    constexpr int kSteps = 48;
    int same = 0, all = 0;
    for (int j = 0; j < kSteps; ++j) {
        const double v = (j + 0.5) / kSteps;
        if (v > 0.3 && v < 0.7)
            continue;
        for (int i = 0; i < kSteps; ++i) {
            const double u = (i + 0.5) / kSteps;
            const auto shape = [u, v](const Still& s) {
                const int32_t side = std::min(s.width, s.height) * 3 / 5;
                const int32_t x = (s.width - side) / 2 + int32_t(u * side);
                const int32_t y = (s.height - side) / 2 + int32_t(v * side);
                return s.At(x, y) != s.dominant;
            };
            same += shape(a) == shape(b);
            ++all;
        }
    }
    return all ? double(same) / all : 0;
}

// A gallery's or replay's thumbnail, "obj\small\" and its picture's name,
// shows its picture small: the same colour and the same shape.
TEST_F(DataSet, ThumbnailsLookLikeTheirPictures)
{
    const std::string prefix = "obj\\small\\";
    std::map<std::string, Still> pictures, thumbnails;
    for (const PictureEntry& item : Pictures())
        if (item.name.starts_with(prefix))
            thumbnails[item.name.substr(prefix.size())] = LoadStill(item.name);
    ASSERT_GE(thumbnails.size(), 10u);
    for (const auto& [name, thumbnail] : thumbnails)
        pictures[name] = LoadStill(name);
    double least = 1;
    for (const auto& [name, thumbnail] : thumbnails) {
        SCOPED_TRACE(name);
        const Still& picture = pictures[name];
        EXPECT_LT(thumbnail.width, picture.width);
        EXPECT_EQ(thumbnail.dominant, picture.dominant);
        EXPECT_GT(ShapeAgreement(thumbnail, picture), 0.9);
        for (const auto& [other, p] : pictures)
            least = std::min(least, ShapeAgreement(thumbnail, p));
    }
    // The measure tells the shapes apart: the set draws more than one.
    EXPECT_LT(least, 0.8);
}

struct Size {
    int32_t width, height;
};

struct Point {
    int32_t x, y;
};

// The size of a picture of the data set, cells and all.
Size PictureSize(const std::string& name)
{
    CImageFile image;
    Size size{0, 0};
    EXPECT_TRUE(image.Open(name)) << name;
    image.GetSize(size.width, size.height);
    return size;
}

// The settings pages' close button (one picture for all six) stands inside
// each page's window where the page places both.
TEST_F(DataSet, TheSettingsCloseButtonStandsInsideEveryPage)
{
    const Size sheet = PictureSize("obj\\i_002_002.bmp");
    const Size button{sheet.width, sheet.height / 5};
    const struct {
        const char* window;
        Point at;    // the window's top left on the screen
        Point close; // the close button's
    } pages[] = {
        {"obj\\i_001_000.bmp", {255, 128}, {285, 272}},
        {"obj\\i_001_001.bmp", {255, 128}, {285, 360}},
        {"obj\\i_001_002.bmp", {173, 128}, {203, 360}},
        {"obj\\i_001_003.bmp", {217, 128}, {247, 316}},
        {"obj\\i_001_004.bmp", {217, 128}, {247, 360}},
        {"obj\\i_001_005.bmp", {296, 128}, {326, 272}},
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(page.window);
        const Size window = PictureSize(page.window);
        EXPECT_GE(page.close.x, page.at.x);
        EXPECT_GE(page.close.y, page.at.y);
        EXPECT_LE(page.close.x + button.width, page.at.x + window.width);
        EXPECT_LE(page.close.y + button.height, page.at.y + window.height);
    }
}

// The pager's frame is clear exactly where a cell's thumbnail goes, at (8,
// 18) with a thumbnail's size, and opaque round it.
TEST_F(DataSet, ThePagerFrameIsClearWhereTheThumbnailGoes)
{
    const Size thumbnail = PictureSize("obj\\small\\obj\\ev\\ev_000_000.bmp");
    CImageFile frame;
    ASSERT_TRUE(frame.Open("obj\\e_001_000.bmp"));
    ASSERT_NE(frame.GetAlphaBits(), nullptr);
    int32_t width = 0, height = 0;
    frame.GetSize(width, height);
    ASSERT_LE(8 + thumbnail.width, width);
    ASSERT_LE(18 + thumbnail.height, height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const bool under = x >= 8 && x < 8 + thumbnail.width && y >= 18 && y < 18 + thumbnail.height;
            ASSERT_EQ(ReaderAlpha(frame, x, y), under ? 0 : 255) << x << ", " << y;
        }
}

// Every sound decodes through the engine's decoders as the game reads it
// from its archive: Ogg Vorbis with its fixed stream serial, WAVE as 16-bit
// PCM, each of its list length (music by whole bars, voices as long as their
// speech), none of them silent.
TEST_F(DataSet, EverySoundDecodesThroughTheEngine)
{
    std::set<std::string> kinds;
    for (const SoundEntry& sound : Sounds()) {
        SCOPED_TRACE(sound.name);
        const std::vector<uint8_t> bytes = Load(sound.name);
        ASSERT_GT(bytes.size(), 44u);
        if (sound.IsOgg()) {
            uint32_t serial = 0;
            std::memcpy(&serial, bytes.data() + 14, 4);
            EXPECT_EQ(serial, NameHash(sound.name));
        } else {
            EXPECT_EQ(std::memcmp(bytes.data(), "RIFF", 4), 0);
        }
        const DecodedSound decoded = DecodeSound(sound.name);
        ASSERT_TRUE(decoded.open);
        EXPECT_EQ(decoded.bits, 16);
        if (sound.kind != "voice") { // a voice keeps the rate of its speech
            EXPECT_EQ(decoded.rate, 44100);
        }
        ASSERT_GT(decoded.rate, 0);
        EXPECT_EQ(decoded.channels, sound.kind == "chords" ? 2 : 1);
        const double seconds = double(decoded.frames) / decoded.rate;
        EXPECT_NEAR(decoded.lengthMs, seconds * 1000, 1.0);
        if (sound.kind == "voice") {
            EXPECT_GT(seconds, 0.8);
        } else if (sound.kind == "chords") {
            EXPECT_NEAR(seconds, sound.seconds, 2.0);
        } else {
            EXPECT_NEAR(seconds, sound.seconds, 0.001);
        }
        EXPECT_GT(decoded.peak, 1000);
        kinds.insert(sound.kind + (sound.IsOgg() ? " ogg" : " wav"));
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"chime ogg", "chords ogg", "click wav", "swell ogg", "voice ogg"}));
}

// The faults of a compiled script against the story's rules, one line each
// ("line N: what"): a picture change (background, character, clearing) not
// committed by a transition before the next message or the end; an event
// sequence followed by anything but a jump, a call or the end; a called
// flow whose caller does not start with a jump on a flag that it sets before
// the call (the return restarts the caller); a choice with no row or more
// than four; a path with a capital letter.
std::vector<std::string> StoryRuleFaults(const std::vector<uint8_t>& script, bool flow)
{
    std::vector<std::string> faults;
    std::map<uint32_t, CAdvCommand> records;
    const AdvScriptReadResult read = ReadAdvScript(
        script.data(), script.size(), [&records](CAdvCommand&& record) { records[record.id] = std::move(record); });
    if (read.error != AdvScriptError::None || !records.count(1))
        return {"does not read"};
    std::vector<const CAdvCommand*> chain;
    for (uint32_t id = 1; id != 0 && chain.size() <= records.size(); id = records[id].nextId) {
        if (!records.count(id))
            return {"links to a missing record"};
        chain.push_back(&records[id]);
    }
    const auto fault = [&faults](const CAdvCommand& at, const std::string& what) {
        faults.push_back("line " + std::to_string(at.extra[0]) + ": " + what);
    };
    const std::set<int32_t> pictureChanges = {5, 6, 7, 8, 9, 10, 11, 29};
    const std::regex capital("[A-Z]");
    const CAdvCommand* firstCommand = nullptr;
    const CAdvCommand* uncommitted = nullptr;
    std::set<int32_t> flagsSet;
    for (size_t i = 0; i < chain.size(); ++i) {
        const CAdvCommand& c = *chain[i];
        if (const AdvCommandInfo* info = FindAdvCommand(flow ? AdvCommandSet::Flow : AdvCommandSet::Scene, c.type))
            for (int s = 0; s < info->slotCount; ++s) {
                const std::string_view name = info->slots[s].name;
                const bool path = name == "file" || name == "rule" || name == "voice" || name.starts_with("row");
                if (info->slots[s].kind == AdvSlotKind::String && path &&
                    std::regex_search(c.sparam[info->slots[s].index], capital))
                    fault(c, "a capital in " + c.sparam[info->slots[s].index]);
            }
        if (!flow) {
            if (pictureChanges.count(c.type))
                uncommitted = &c;
            else if (c.type == 12)
                uncommitted = nullptr;
            else if (c.type == 2 && uncommitted)
                fault(*uncommitted, "a picture change not committed before a message");
            continue;
        }
        if (!firstCommand && c.type != 0 && c.type != 1)
            firstCommand = &c;
        if (c.type == 35 && c.param[0] == 2 && c.param[2] == 0 && c.param[3] == 3 && c.param[4] != 0)
            flagsSet.insert(c.param[1]);
        if (c.type == 40 && i + 1 < chain.size() && chain[i + 1]->type != 31 && chain[i + 1]->type != 32)
            fault(c, "the event sequence is followed by another command");
        if (c.type == 32) {
            std::smatch m;
            const std::string cond = firstCommand && firstCommand->type == 34 ? firstCommand->sparam[0] : "";
            if (!std::regex_match(cond, m, std::regex(R"(FLG\[(\d+)\]!=0)")) || !flagsSet.count(std::stoi(m[1])))
                fault(c, "the called flow is not guarded by a flag set before the call");
        }
        if (c.type == 33) {
            int rows = 0, last = 0;
            for (int r = 0; r < 5; ++r)
                if (!c.sparam[r].empty()) {
                    ++rows;
                    last = r + 1;
                }
            if (rows < 1 || rows > 4 || last != rows)
                fault(c, "a choice of " + std::to_string(rows) + " rows" + (last != rows ? " with a gap" : ""));
        }
    }
    if (uncommitted)
        fault(*uncommitted, "a picture change not committed before the end");
    return faults;
}

// The story's scripts keep its rules.
TEST_F(DataSet, TheStoryKeepsItsScriptRules)
{
    for (const std::string& file : StoryScripts()) {
        const std::vector<uint8_t> script = Load(file);
        ASSERT_FALSE(script.empty()) << file;
        EXPECT_EQ(StoryRuleFaults(script, file.starts_with("cfg\\flow\\")), std::vector<std::string>{}) << file;
    }
}

// The rules' check finds each fault in a small script that has it, and none
// in one that keeps the rules.
TEST(StoryRules, FindEachFault)
{
    const struct {
        const char* source;
        const char* fault; // empty: none
    } cases[] = {
        {".scene\nstart\nbg \"bg\\\\bg02.bmp\"\ntransition 1 100\nmessage \"\" \"a\" \"\" 100 0\nclear_all\n"
         "transition 1 100\n",
            ""},
        {".scene\nstart\nbg \"bg\\\\bg02.bmp\"\nmessage \"\" \"a\" \"\" 100 0\ntransition 1 100\n",
            "line 3: a picture change not committed before a message"},
        {".scene\nstart\nmessage \"\" \"a\" \"\" 100 0\nstop_all\n",
            "line 4: a picture change not committed before the end"},
        {".scene\nstart\nmessage \"\" \"a\" \"voice\\\\Atu_0001.ogg\" 100 0\n",
            "line 3: a capital in voice\\Atu_0001.ogg"},
        {".flow\nstart\n  jump_if \"FLG[1]!=0\" done\n  var 2 1 0 3 1\n  event\n  call_flow "
         "\"cfg\\\\flow\\\\0_1.txt\"\n"
         "done:\n  choice \"a\" \"b\" \"c\" \"d\"\n  event\n",
            ""},
        {".flow\nstart\n  event\n  chapter\n", "line 3: the event sequence is followed by another command"},
        {".flow\nstart\n  var 2 1 0 3 1\n  call_flow \"cfg\\\\flow\\\\0_1.txt\"\n",
            "line 4: the called flow is not guarded by a flag set before the call"},
        {".flow\nstart\n  jump_if \"FLG[1]!=0\" done\n  var 2 2 0 3 1\n  call_flow \"cfg\\\\flow\\\\0_1.txt\"\ndone:\n"
         "  nop\n",
            "line 5: the called flow is not guarded by a flag set before the call"},
        {".flow\nstart\n  choice \"a\" \"b\" \"c\" \"d\" \"e\"\n", "line 3: a choice of 5 rows"},
        {".flow\nstart\n  call_scene \"sc\\\\A001.txt\"\n", "line 3: a capital in sc\\A001.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        std::vector<uint8_t> script;
        std::vector<AdvcDiagnostic> diagnostics;
        ASSERT_TRUE(CompileAdvSource(c.source, script, diagnostics));
        const std::vector<std::string> faults = StoryRuleFaults(script, c.source[1] == 'f');
        EXPECT_EQ(faults, *c.fault ? std::vector<std::string>{c.fault} : std::vector<std::string>{});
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
    EXPECT_EQ(scripts, static_cast<int>(StoryScripts().size()));
}

} // namespace
