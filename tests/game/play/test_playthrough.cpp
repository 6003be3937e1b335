// The velkaro program plays the sample story by --autoplay, each run in a
// fresh copy of the data set: through the front end to the title menu's new
// game, every branch of data/branches.txt to its ending, the second route,
// and a real-time run in a window with the disk audio driver. Evidence: the
// summary's playthrough, the exit status, screenshots and the disk output.

#include "engine/graphics/CSurface.h"
#include "tests/support/RunCommand.h"
#include "tests/support/TempDir.h"
#include "tools/sav/Json.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path BinPath(const char* program)
{
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin" / program;
}

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

fs::path SourceData()
{
    return fs::path(VELKARO_SOURCE_DIR) / "data";
}

// The source of a script named as the game names it ("sc\\e001.txt").
fs::path ScriptSource(std::string name)
{
    std::replace(name.begin(), name.end(), '\\', '/');
    return SourceData() / fs::path(name).replace_extension(".adv");
}

// The messages of a scene script's source, with a voice and without one.
struct Lines {
    int64_t voiced = 0, unvoiced = 0;
};

Lines MessageLines(const std::string& script)
{
    Lines lines;
    std::istringstream in(ReadText(ScriptSource(script)));
    const std::regex message("^message\\s+\"[^\"]*\"\\s+\"[^\"]*\"\\s+\"([^\"]*)\"");
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_search(line, m, message))
            ++(m[1].str().empty() ? lines.unvoiced : lines.voiced);
    }
    return lines;
}

// The source line of the first command of a script that starts with word.
int SourceLineOf(const std::string& script, const std::string& word)
{
    std::istringstream in(ReadText(ScriptSource(script)));
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (line.rfind(word, 0) == 0)
            return number;
    }
    return 0;
}

// A picture's colour in data/pictures.txt, 0x00RRGGBB; 0xFFFFFFFF if none.
uint32_t ListedColour(const std::string& picture)
{
    std::istringstream in(ReadText(SourceData() / "pictures.txt"));
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string name, cell, grid, colour;
        words >> name >> cell >> grid >> colour;
        if (name == picture && colour.size() == 7 && colour[0] == '#')
            return static_cast<uint32_t>(std::stoul(colour.substr(1), nullptr, 16));
    }
    return 0xFFFFFFFFu;
}

uint32_t ShotPixel(const fs::path& file, int32_t x, int32_t y)
{
    CSurface shot;
    std::string engine = "C:";
    for (char c : file.string())
        engine += c == '/' ? '\\' : c;
    if (!shot.Load(engine, 32, false))
        return 0xFFFFFFFFu;
    return shot.GetPixel(x, y) & 0xFFFFFF;
}

int Channel(uint32_t rgb, int shift)
{
    return static_cast<int>((rgb >> shift) & 0xFF);
}

// The largest difference of the two colours in one channel.
int ColourDistance(uint32_t a, uint32_t b)
{
    int most = 0;
    for (int shift : {0, 8, 16})
        most = std::max(most, std::abs(Channel(a, shift) - Channel(b, shift)));
    return most;
}

// One line of data/branches.txt.
struct Branch {
    std::string choices, flow, scene, background;
};

std::vector<Branch> Branches()
{
    std::vector<Branch> out;
    std::istringstream in(ReadText(SourceData() / "branches.txt"));
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        Branch b;
        if (words >> b.choices >> b.flow >> b.scene >> b.background)
            out.push_back(b);
    }
    return out;
}

std::vector<std::string> Strings(const JsonValue& array, const char* member)
{
    std::vector<std::string> out;
    for (const JsonValue& item : array.items)
        out.push_back(item.members.count(member) ? item.members.at(member).text : std::string());
    return out;
}

const JsonValue& Member(const JsonValue& object, const std::string& name)
{
    static const JsonValue none;
    auto it = object.members.find(name);
    return it == object.members.end() ? none : it->second;
}

// What every run of the story's first part runs before its ending.
const std::vector<std::string> kStoryStart = {
    "cfg\\flow\\0.txt", "sc\\a001.txt", "cfg\\flow\\0_1.txt", "sc\\a002.txt", "cfg\\flow\\0.txt"};

class Playthrough : public ::testing::Test {
protected:
    void SetUp() override { Fresh(); }

    // A new game folder: a copy of the data set without stores.
    void Fresh()
    {
        folder.reset();
        folder.emplace("play");
        fs::copy(VELKARO_DATA_DIR, folder->Path(), fs::copy_options::recursive);
        fs::remove_all(*folder / "save");
    }

    struct Run {
        int status = -1;
        std::string out;
        JsonValue summary;
        int Exit() const { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }
        // For messages: the run's end and its playthrough record.
        std::string Brief() const
        {
            const size_t at = out.find("\"end\":");
            return at == std::string::npos ? out.substr(0, 2000) : out.substr(at, 4000);
        }
        const JsonValue& Play() const { return Member(summary, "playthrough"); }
    };

    // SDL's disk driver as the sound device, written into the folder: the
    // dummy driver is no device, and every sound would fail to load.
    std::string Disk() const
    {
        return "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + (*folder / "audio.raw").string() +
            " SDL_NO_SIGNAL_HANDLERS=1 ";
    }

    // velkaro in the folder with the options, after the environment words
    // (the disk driver unless given).
    Run Play(const std::string& options, std::string environment = "")
    {
        if (environment.empty())
            environment = Disk();
        Run run;
        run.out = RunCommand("timeout 300 env " + environment + BinPath("velkaro").string() + " --data " +
                folder->Path().string() + " --screenshot-dir " + (*folder / "shots").string() + " " + options,
            &run.status);
        std::string error;
        EXPECT_TRUE(ParseJson(run.out, run.summary, error)) << error << "\n" << run.out.substr(0, 2000);
        return run;
    }

    // The story's scripts in order, lines, choices, ending and no error.
    void ExpectEnding(const Run& run, const std::vector<std::string>& scripts, const std::string& choices)
    {
        const JsonValue& play = run.Play();
        EXPECT_EQ(run.Exit(), 0) << run.Brief();
        EXPECT_EQ(Member(run.summary, "end").text, "ending");
        EXPECT_EQ(Strings(Member(play, "scripts"), "file"), scripts);
        Lines expected;
        for (const std::string& script : scripts) {
            if (script.rfind("sc\\", 0) == 0) {
                const Lines lines = MessageLines(script);
                expected.voiced += lines.voiced;
                expected.unvoiced += lines.unvoiced;
            }
        }
        EXPECT_GT(expected.voiced, 0);
        EXPECT_GT(expected.unvoiced, 0);
        EXPECT_EQ(Member(Member(play, "lines"), "voiced").integer, expected.voiced);
        EXPECT_EQ(Member(Member(play, "lines"), "unvoiced").integer, expected.unvoiced);
        std::string taken;
        for (const JsonValue& c : Member(play, "choices").items)
            taken += (taken.empty() ? "" : ",") + std::to_string(Member(c, "row").integer);
        EXPECT_EQ(taken, choices);
        const JsonValue& ending = Member(play, "ending");
        std::string flow, scene;
        for (const std::string& s : scripts)
            (s.rfind("cfg\\flow\\", 0) == 0 ? flow : scene) = s;
        EXPECT_EQ(Member(ending, "flow").text, flow);
        EXPECT_EQ(Member(ending, "scene").text, scene);
        EXPECT_TRUE(Member(play, "errors").items.empty()) << run.Brief();
        EXPECT_TRUE(Member(play, "passed").boolean);
    }

    std::optional<TempDir> folder;
};

// Cut short by --frames, before the story ends: autoplay has pressed
// through the stills and the intro and clicked the title menu's new game,
// which changes to the story; with no ending the exit status is 1.
TEST_F(Playthrough, PressesThroughTheFrontEndIntoTheStory)
{
    const Run run = Play("--headless --autoplay --frames 700");
    EXPECT_EQ(run.Exit(), 1) << run.Brief();
    std::vector<int64_t> scenes;
    for (const JsonValue& s : Member(run.summary, "scenes").items)
        scenes.push_back(Member(s, "id").integer);
    const std::vector<int64_t> front = {1, 2, 1, 4, 1, 3, 1, 6, 7, 18, 21};
    ASSERT_GE(scenes.size(), front.size()) << run.Brief();
    EXPECT_EQ(std::vector<int64_t>(scenes.begin(), scenes.begin() + front.size()), front) << run.Brief();
    bool newGame = false;
    for (const JsonValue& r : Member(run.summary, "requests").items)
        newGame = newGame || (Member(r, "request").text == "Change" && Member(r, "id").integer == 18);
    EXPECT_TRUE(newGame) << run.Brief();
    EXPECT_EQ(Member(run.Play(), "ending").kind, JsonValue::Kind::Null);
    EXPECT_FALSE(Member(run.Play(), "passed").boolean);
}

// The plain command, with no audio driver named: headless autoplay plays
// its sounds into nothing, so they load and the run passes.
TEST_F(Playthrough, PassesWithNoAudioDriverNamed)
{
    const Run run =
        Play("--headless --autoplay --choices 2", "-u SDL_AUDIODRIVER -u SDL_DISKAUDIOFILE SDL_NO_SIGNAL_HANDLERS=1 ");
    EXPECT_EQ(run.Exit(), 0) << run.Brief();
    EXPECT_EQ(Member(run.summary, "end").text, "ending");
    EXPECT_TRUE(Member(run.Play(), "errors").items.empty()) << run.Brief();
}

// A story script that the game refuses is an error the summary names, and
// the run exits 1 although the story still comes to its end.
TEST_F(Playthrough, AScriptThatDoesNotLoadFailsTheRun)
{
    fs::create_directories(*folder / "cfg" / "flow");
    std::ofstream(*folder / "cfg" / "flow" / "0.txt") << "not a script";
    const Run run = Play("--headless --autoplay");
    EXPECT_EQ(run.Exit(), 1) << run.Brief();
    EXPECT_FALSE(Member(run.Play(), "passed").boolean);
    bool named = false;
    for (const JsonValue& e : Member(run.Play(), "errors").items)
        named = named || Member(e, "text").text.find("cfg\\flow\\0.txt") != std::string::npos;
    EXPECT_TRUE(named) << run.Brief();
}

// Every branch reaches its ending with its choice, every line of the
// scripts it ran (voiced and unvoiced) and no error; on the ending's last
// command the branch's background shows above the message window, which
// stands in its place (build/screenshots/34-ending-K.png).
TEST_F(Playthrough, EveryBranchReachesItsEnding)
{
    const std::vector<Branch> branches = Branches();
    ASSERT_GE(branches.size(), 3u);
    for (const Branch& branch : branches) {
        SCOPED_TRACE(branch.choices);
        Fresh();
        const int last = SourceLineOf(branch.scene, "stop_all");
        ASSERT_GT(last, 0) << branch.scene;
        std::string named = branch.scene;
        std::replace(named.begin(), named.end(), '\\', '/');
        const Run run = Play("--headless --autoplay --choices " + branch.choices + " --screenshot-at @" + named + ":L" +
            std::to_string(last) + "+0");
        std::vector<std::string> scripts = kStoryStart;
        if (branch.flow != scripts.back())
            scripts.push_back(branch.flow);
        scripts.push_back(branch.scene);
        ExpectEnding(run, scripts, branch.choices);

        std::vector<fs::path> shots;
        if (fs::exists(*folder / "shots"))
            for (const auto& entry : fs::directory_iterator(*folder / "shots"))
                shots.push_back(entry.path());
        ASSERT_EQ(shots.size(), 1u) << run.Brief();
        // For a person to look at.
        fs::create_directories(VELKARO_SCREENSHOT_DIR);
        fs::copy_file(shots[0], fs::path(VELKARO_SCREENSHOT_DIR) / ("34-ending-" + branch.choices + ".png"),
            fs::copy_options::overwrite_existing);
        const uint32_t colour = ListedColour(branch.background);
        ASSERT_NE(colour, 0xFFFFFFFFu) << branch.background;
        EXPECT_LE(ColourDistance(ShotPixel(shots[0], 40, 40), colour), 2);
        EXPECT_LE(ColourDistance(ShotPixel(shots[0], 40, 420), colour), 2);
        // The message window's panel (alpha 176 of 256) over the background.
        const uint32_t panel = ListedColour("obj\\h_000_000.bmp");
        uint32_t blend = 0;
        for (int shift : {0, 8, 16})
            blend |= uint32_t((Channel(panel, shift) * 176 + Channel(colour, shift) * 80) / 256) << shift;
        EXPECT_LE(ColourDistance(ShotPixel(shots[0], 60, 560), blend), 3);
    }
}

// A row beyond the choice's rows is an error of the run; row 1 is taken and
// the story goes on to that row's ending.
TEST_F(Playthrough, ARowBeyondTheChoiceTakesRowOne)
{
    const Run run = Play("--headless --autoplay --choices 4");
    EXPECT_EQ(run.Exit(), 1) << run.Brief();
    const JsonValue& play = run.Play();
    ASSERT_EQ(Member(play, "choices").items.size(), 1u) << run.Brief();
    EXPECT_EQ(Member(Member(play, "choices").items[0], "rows").integer, 3);
    EXPECT_EQ(Member(Member(play, "choices").items[0], "row").integer, 1);
    EXPECT_EQ(Member(Member(play, "ending"), "scene").text, Branches().front().scene);
    ASSERT_EQ(Member(play, "errors").items.size(), 1u) << run.Brief();
    EXPECT_EQ(Member(Member(play, "errors").items[0], "kind").text, "autoplay");
}

// The second route: a game store with int 190 = 1 (written by sav) and the
// story started directly reaches the route's own ending.
TEST_F(Playthrough, TheSecondRouteReachesItsEnding)
{
    std::string values;
    for (int i = 0; i < 1000; ++i)
        values += std::string(i ? "," : "") + (i == 190 ? "1" : "0");
    std::string strings;
    for (int i = 0; i < 100; ++i)
        strings += std::string(i ? "," : "") + "\"\"";
    fs::create_directories(*folder / "save");
    std::ofstream(*folder / "store.json") << "{\"values\":[" << values << "],\"strings\":[" << strings << "]}";
    int status = 0;
    RunCommand(BinPath("sav").string() + " write " + (*folder / "save" / "save00.sav").string() + " 1000 100 < " +
            (*folder / "store.json").string(),
        &status);
    ASSERT_EQ(status, 0);
    const Run run = Play("--headless --autoplay --start-scene 21");
    ExpectEnding(run, {"cfg\\flow\\1_1.txt", "sc\\b001.txt"}, "");
}

// In real time the story reaches an ending too: in a window under Xvfb
// when there is one, else headless on the real clock; the disk audio driver
// writes the music that plays meanwhile. About 35 s.
TEST_F(Playthrough, InRealTimeWithTheDiskDriver)
{
    const bool xvfb = std::system("command -v Xvfb >/dev/null 2>&1") == 0;
    const fs::path audio = *folder / "audio.raw";
    const std::string disk = Disk();
    const Run played = xvfb ? Play("--autoplay --choices 2",
                                  "-u SDL_VIDEODRIVER " + disk + "ASAN_OPTIONS=detect_leaks=0 " + XvfbRun() + " env ")
                            : Play("--headless --realtime --autoplay --choices 2", disk);
    std::vector<std::string> scripts = kStoryStart;
    scripts.push_back("sc\\e002.txt");
    ExpectEnding(played, scripts, "2");

    // 44.1 kHz stereo in 100 ms windows: the music sounds for 2 s and more
    // without a break (voices and effects are cut short by the reading pace).
    std::ifstream in(audio, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    const size_t window = 8820;
    int sounding = 0, longest = 0;
    for (size_t at = 0; at + window <= samples.size(); at += window) {
        double sum = 0;
        for (size_t i = at; i < at + window; ++i)
            sum += double(samples[i]) * samples[i];
        sounding = std::sqrt(sum / window) > 200 ? sounding + 1 : 0;
        longest = std::max(longest, sounding);
    }
    EXPECT_GE(longest, 20) << samples.size() / 88200 << " s of output";
}

// A frame named after a script line counts from the first frame that ran
// it: the same script played twice takes its one screenshot after the first
// run of the line, not after the second.
TEST_F(Playthrough, ANamedLineKeepsItsFirstFrame)
{
    const int line = SourceLineOf("sc\\e002.txt", "bg ");
    ASSERT_GT(line, 0);
    std::ofstream input(*folder / "input.txt");
    for (int frame = 10; frame <= 1500; frame += 10)
        input << frame << " key space\n";
    input.close();
    const Run run = Play("--headless --frames 1600 --start-scene 21 --scene-script sc/e002.txt,sc/e002.txt --input " +
        (*folder / "input.txt").string() + " --screenshot-at @sc/e002.txt:L" + std::to_string(line) + "+1");
    EXPECT_EQ(Member(run.summary, "end").text, "script-end") << run.Brief();
    std::vector<int64_t> ran;
    for (const JsonValue& c : Member(Member(run.summary, "story"), "commands").items)
        if (Member(c, "file").text == "sc\\e002.txt" && Member(c, "line").integer == line)
            ran.push_back(Member(c, "frame").integer);
    ASSERT_EQ(ran.size(), 2u) << run.Brief();
    std::vector<std::string> shots;
    for (const auto& entry : fs::directory_iterator(*folder / "shots"))
        shots.push_back(entry.path().filename().string());
    char expected[16];
    std::snprintf(expected, sizeof expected, "%06d.png", static_cast<int>(ran[0] + 1));
    EXPECT_EQ(shots, std::vector<std::string>{expected});
}

} // namespace
