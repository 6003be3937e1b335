/*
 * Runs the data set's build rules in a throwaway CMake project and compares the files that come
 * out. Configure writes and generates the project once for a data folder, after which BuildData
 * may run ninja as often as a test needs. One test compares the bytes of a fresh build with the
 * archives already built. The other edits a small data set step by step, taking Stamps around each
 * build and letting Changed name the files that were rewritten or went away.
 */
#include "tests/data/DataSupport.h"
#include "tests/support/TempDir.h"

#include <chrono>
#include <thread>

namespace fs = std::filesystem;
using namespace data_test;

namespace {

// A project of its own that runs the data set's build rules on a data folder
// with the tools of this build, in a temporary folder.
class DataBuild : public ::testing::Test {
protected:
    void Configure(const fs::path& data)
    {
        // The language is NONE, so CMake looks for no compiler; the tools come in as imported
        // targets that point at the binaries already built.
        const std::string project = "cmake_minimum_required(VERSION 3.25)\n"
                                    "project(data_set NONE)\n"
                                    "foreach(tool datagen advc pak)\n"
                                    "  add_executable(${tool} IMPORTED)\n"
                                    "  set_target_properties(${tool} PROPERTIES IMPORTED_LOCATION \"" VELKARO_TOOL_DIR
                                    "/${tool}\")\n"
                                    "endforeach()\n"
                                    "include(\"" VELKARO_SOURCE_DIR "/cmake/VelkaroData.cmake\")\n"
                                    "velkaro_data(SOURCE \"" +
            data.string() +
            "\" OUTPUT ${CMAKE_BINARY_DIR}/data WORK ${CMAKE_BINARY_DIR}/datagen\n"
            "  DATAGEN datagen ADVC advc PAK pak ESPEAK \"" VELKARO_ESPEAK_NG "\")\n";
        const fs::path dir = m_Temp.Path() / "project";
        fs::create_directories(dir);
        // The unnamed stream is closed at the end of this statement, so the text is on disk before
        // cmake reads it.
        std::ofstream(dir / "CMakeLists.txt") << project;
        int status = 0;
        // The namespace is spelled out because the test base class has a member called Run, which
        // a plain call in here would find first.
        const std::string out = data_test::Run(Quote(VELKARO_CMAKE) + " -S " + Quote(dir) + " -B " + Quote(Build()) +
                " -G Ninja -DCMAKE_MAKE_PROGRAM=" + Quote(VELKARO_NINJA) + " 2>&1",
            &status);
        // A failure here leaves only Configure; the calling test still goes on to its next line.
        ASSERT_EQ(status, 0) << out;
    }

    // Builds; the output of ninja.
    std::string BuildData()
    {
        int status = 0;
        const std::string out = data_test::Run(Quote(VELKARO_NINJA) + " -C " + Quote(Build()) + " -j 4 2>&1", &status);
        // EXPECT rather than ASSERT, as an ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_EQ(status, 0) << out;
        return out;
    }

    fs::path Build() const { return m_Temp.Path() / "build"; }

    // Modification times of every file the build made (staged and packed).
    std::map<std::string, fs::file_time_type> Stamps() const
    {
        // Keys are relative to the build folder, such as "data/bg.pak". Both folders must exist,
        // since the iterator throws on a missing one, so a build has to come first.
        std::map<std::string, fs::file_time_type> out;
        for (const char* folder : {"datagen/stage", "data"})
            for (const auto& entry : fs::recursive_directory_iterator(Build() / folder))
                if (entry.is_regular_file())
                    out[fs::relative(entry.path(), Build()).string()] = entry.last_write_time();
        return out;
    }

    // Compares times, not contents: a file written again with the same bytes still counts as
    // changed.
    static std::set<std::string> Changed(
        const std::map<std::string, fs::file_time_type>& before, const std::map<std::string, fs::file_time_type>& after)
    {
        std::set<std::string> changed;
        for (const auto& [name, time] : after)
            if (!before.count(name) || before.at(name) != time)
                changed.insert(name);
        for (const auto& [name, time] : before)
            if (!after.count(name))
                changed.insert(name + " (gone)");
        return changed;
    }

    TempDir m_Temp{"databuild"};
};

// The data set built again from the sources, elsewhere and later, is the
// same bytes as the one this build made.
TEST_F(DataBuild, TwoBuildsGiveTheSameBytes)
{
    Configure(SourceData());
    BuildData();
    std::map<std::string, std::string> ours, theirs;
    for (const auto& entry : fs::directory_iterator(Build() / "data"))
        ours[entry.path().filename().string()] = ReadText(entry.path());
    // The data folder is also the game folder: a run of the game leaves its
    // save folder there.
    for (const auto& entry : fs::directory_iterator(VELKARO_DATA_DIR))
        if (entry.path().filename() != "save")
            theirs[entry.path().filename().string()] = ReadText(entry.path());
    // Equal counts, and each name of theirs found in ours, together prove that the two sets of
    // names are the same.
    ASSERT_EQ(ours.size(), theirs.size());
    for (const auto& [name, bytes] : theirs) {
        ASSERT_TRUE(ours.count(name)) << name;
        // Compared inside EXPECT_TRUE so that a mismatch prints the name and not two whole
        // archives.
        EXPECT_TRUE(ours[name] == bytes) << name << " differs";
    }
}

// A changed line (a picture's, a sound's, a voice's) or script rebuilds its
// one file and the archive that holds it; an unchanged tree rebuilds
// nothing; a line that goes takes its file out of the archive.
TEST_F(DataBuild, AChangedSourceRebuildsWhatDependsOnItAlone)
{
    const fs::path data = m_Temp.Path() / "data";
    const auto write = [&](const std::string& name, const std::string& text) {
        fs::create_directories((data / name).parent_path());
        std::ofstream(data / name, std::ios::binary | std::ios::trunc) << text;
    };
    const std::string pictures = "# a small data set\n"
                                 "bg\\a.bmp   64x48 1x1 #336699 still あ\n"
                                 "bg\\b.bmp   32x24 1x1 *       box   い\n"
                                 "obj\\c.bmp  16x16 1x5 *       button う\n";
    write("pictures.txt", pictures);
    const std::string sounds = "se\\c.wav 0.05 click\n"
                               "se\\d.ogg 0.1  chime A5\n"
                               "speaker atu pitch=50 speed=150\n"
                               "voice\\atu_0001.ogg - voice atu あさ\n"
                               "voice\\atu_0002.ogg - voice atu よる\n";
    write("sounds.txt", sounds);
    // Four backslashes here are two in the script, whose own strings escape the backslash again,
    // so the path is sc\a.txt.
    write("cfg/flow/0.adv", ".flow\nstart\n  call_scene \"sc\\\\a.txt\"\n");
    write("sc/a.adv", ".scene\nstart\nbg \"bg\\\\a.bmp\"\n");
    write("sc/b.adv", ".scene\nstart\nbg \"bg\\\\b.bmp\"\n");
    write("cfg/t.txt", "1,bg\\a.bmp\n");
    Configure(data);
    BuildData();
    // The "still" look of a.bmp has no alpha plane, while the "box" look of b.bmp adds b.alp.
    EXPECT_EQ(PakList(Build() / "data/bg.pak"), (std::set<std::string>{"a.bmp", "b.bmp", "b.alp"}));
    EXPECT_EQ(PakList(Build() / "data/cfg.pak"), (std::set<std::string>{"flow\\0.txt", "t.txt"}));
    EXPECT_EQ(PakList(Build() / "data/se.pak"), (std::set<std::string>{"c.wav", "d.ogg"}));
    EXPECT_EQ(PakList(Build() / "data/voice.pak"), (std::set<std::string>{"atu_0001.ogg", "atu_0002.ogg"}));

    auto stamps = Stamps();
    EXPECT_NE(BuildData().find("no work to do"), std::string::npos);
    EXPECT_EQ(Changed(stamps, Stamps()), std::set<std::string>{});

    // The time stamps of a source edited at once could equal the outputs'
    // on a coarse file system; wait until they cannot.
    const auto later = [&](const fs::path& source) {
        const auto newest = fs::last_write_time(Build() / "data/bg.pak");
        // Waiting alone would not move the source's time, so each round also sets it to now. The
        // loop gives up after 200 rounds of 10 ms, about two seconds.
        for (int i = 0; i < 200 && fs::last_write_time(source) <= newest; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            fs::last_write_time(source, fs::file_time_type::clock::now());
        }
    };
    std::string edited = pictures;
    // The lengths are in bytes, as find and replace count them, not in characters.
    edited.replace(edited.find("box   い"), std::string("box   い").size(), "box   え");
    write("pictures.txt", edited);
    later(data / "pictures.txt");
    BuildData();
    auto now = Stamps();
    // Both files of b.bmp's line are made again; a.bmp and obj.pak keep their times although they
    // come from the same list.
    EXPECT_EQ(Changed(stamps, now),
        (std::set<std::string>{"data/bg.pak", "datagen/stage/bg/b.alp", "datagen/stage/bg/b.bmp"}));

    // The last state becomes the new baseline, so each comparison shows one step's edits alone.
    stamps = now;
    write("sc/a.adv", ".scene\nstart\nbg \"bg\\\\b.bmp\"\n");
    later(data / "sc/a.adv");
    BuildData();
    now = Stamps();
    EXPECT_EQ(Changed(stamps, now), (std::set<std::string>{"data/sc.pak", "datagen/stage/sc/a.txt"}));

    stamps = now;
    std::string editedSounds = sounds;
    // One list gets two edits, a chime's note and a voice's text; c.wav and atu_0002.ogg must stay
    // as they were.
    editedSounds.replace(editedSounds.find("A5"), 2, "E6");
    editedSounds.replace(editedSounds.find("あさ"), std::string("あさ").size(), "ひる");
    write("sounds.txt", editedSounds);
    later(data / "sounds.txt");
    BuildData();
    now = Stamps();
    EXPECT_EQ(Changed(stamps, now),
        (std::set<std::string>{
            "data/se.pak", "datagen/stage/se/d.ogg", "data/voice.pak", "datagen/stage/voice/atu_0001.ogg"}));

    stamps = now;
    // Cuts from a.bmp's name up to b.bmp's, which is the whole line with its newline. It works on
    // the edited text, since going back to the first list would change b.bmp's line as well and
    // rebuild it.
    edited.erase(edited.find("bg\\a.bmp"), edited.find("bg\\b.bmp") - edited.find("bg\\a.bmp"));
    write("pictures.txt", edited);
    later(data / "pictures.txt");
    BuildData();
    // The archive is packed again although no staged file in it is new, because one of its entries
    // went away.
    EXPECT_EQ(Changed(stamps, Stamps()), (std::set<std::string>{"data/bg.pak", "datagen/stage/bg/a.bmp (gone)"}));
    EXPECT_EQ(PakList(Build() / "data/bg.pak"), (std::set<std::string>{"b.bmp", "b.alp"}));
}

} // namespace
