/*
 * Feeds picture and sound lists, held in string literals, to their parsers and checks the entries
 * and error messages that come back. Single picture lines go through ParsePictureLine, which fills
 * one entry or one error; whole lists go through ParsePictureList and ParseSoundList, which
 * collect entries and errors in vectors. The last test checks the note and chord arithmetic by
 * itself.
 */
#include "tools/datagen/PictureList.h"
#include "tools/datagen/SoundList.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

TEST(PictureList, ReadsEveryField)
{
    PictureEntry item;
    std::string error;
    // Runs of spaces and a tab both separate fields, and the hex digits may mix cases.
    ASSERT_TRUE(ParsePictureLine("obj\\h_001_000.bmp  44x40 1x5\t#1A2b3C  button:key  設定 画面", item, error))
        << error;
    EXPECT_EQ(item.name, "obj\\h_001_000.bmp");
    EXPECT_EQ(item.Width(), 44);
    // The size in the line is one cell and the grid multiplies it: 5 rows of 40 make 200, while 1
    // column leaves the width at 44.
    EXPECT_EQ(item.Height(), 200);
    EXPECT_EQ(item.color, 0x1A2B3Cu);
    EXPECT_FALSE(item.autoColor);
    EXPECT_EQ(item.look, "button");
    EXPECT_EQ(item.variant, "key");
    EXPECT_EQ(item.caption, "設定 画面"); // the rest of the line

    ASSERT_TRUE(ParsePictureLine("bg\\x.bmp 8x8 1x1 * rule:radial -", item, error)) << error;
    EXPECT_TRUE(item.autoColor);
    EXPECT_EQ(item.caption, "");
    // A comment line counts as success, so the empty name is the only sign that there is no
    // picture. item still holds bg\x.bmp from the call before, so the parser must clear it.
    ASSERT_TRUE(ParsePictureLine("   # a comment", item, error));
    EXPECT_TRUE(item.name.empty());
}

TEST(PictureList, RefusesBrokenLines)
{
    // Limits apply at more than one level. A 4096x4096 cell is allowed, but two columns make 8192
    // and fail. A frame's middle must fit its own cell: 8,8,9x4 ends at 8 + 9 = 17, past 16, and
    // 0,8,4x9 ends at 17 down, which fails although five rows make the sheet 80 high.
    const struct {
        const char* line;
        const char* error; // a part of the message
    } cases[] = {
        {"obj\\a.bmp 8x8 1x1 * box", "expected NAME"},
        {"a.bmp 8x8 1x1 * box x", "not in a folder"},
        {"obj/a.bmp 8x8 1x1 * box x", "printable ASCII"},
        {"obj\\..\\a.bmp 8x8 1x1 * box x", "\"..\""},
        {"obj\\\\a.bmp 8x8 1x1 * box x", "empty"},
        {"obj\\a.png 8x8 1x1 * box x", "does not end in .bmp"},
        {"obj\\a.bmp 8x 1x1 * box x", "cell size"},
        {"obj\\a.bmp 0x8 1x1 * box x", "cell size"},
        {"obj\\a.bmp 4097x8 1x1 * box x", "cell size"},
        {"obj\\a.bmp 8x8 1x0 * box x", "grid"},
        {"obj\\a.bmp 4096x4096 2x1 * box x", "larger than 4096"},
        {"obj\\a.bmp 8x8 1x1 #12345 box x", "colour"},
        {"obj\\a.bmp 8x8 1x1 red box x", "colour"},
        {"obj\\a.bmp 8x8 1x1 * sparkle x", "unknown look"},
        {"obj\\a.bmp 8x8 1x1 * rule x", "unknown look"}, // a rule needs its pattern
        {"obj\\a.bmp 8x8 1x1 * box:key x", "unknown look"},
        {"obj\\a.bmp 8x8 1x1 * box café", "code page 932"},
        {"obj\\a.bmp 16x16 1x1 * frame:8,8,9x4 x", "middle 8,8,9x4 leaves its 16x16 cell"},
        {"obj\\a.bmp 16x16 1x5 * frame:0,8,4x9 x", "leaves its 16x16 cell"},
        {"obj\\a.bmp 16x16 1x1 * frame:8,8 x", "unknown look"},
        {"obj\\a.bmp 16x16 1x1 * frame:1,1,0x4 x", "unknown look"},
        {"obj\\a.bmp 16x16 1x1 * frame:-1,1,4x4 x", "unknown look"},
        {"obj\\a.bmp 16x16 1x1 * box:1,1,4x4 x", "unknown look"},
    };
    for (const auto& c : cases) {
        // A new item and error for each case, so a message left by an earlier line cannot satisfy
        // the search.
        PictureEntry item;
        std::string error;
        EXPECT_FALSE(ParsePictureLine(c.line, item, error)) << c.line;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.line << ": " << error;
    }
}

TEST(PictureList, NamesAreUniqueWhateverTheirCase)
{
    std::vector<PictureEntry> pictures;
    std::vector<std::string> errors;
    EXPECT_FALSE(ParsePictureList(
        "# list\nobj\\a.bmp 8x8 1x1 * box a\n\nOBJ\\A.BMP 8x8 1x1 * box b\nobj\\b.bmp 8 1x1\n", pictures, errors));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "4: OBJ\\A.BMP is already on line 2");
    EXPECT_EQ(errors[1].substr(0, 3), "5: ");
    // A failed parse still hands back the good entries; of two equal names the first one stays.
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].line, 2);
}

TEST(SoundList, ReadsSoundsAndSpeakers)
{
    std::vector<SoundEntry> sounds;
    std::map<std::string, SpeakerEntry> speakers;
    std::vector<std::string> errors;
    // The streamed errors[0] is evaluated only when the assertion fails, so the empty vector of a
    // good parse is not indexed.
    ASSERT_TRUE(ParseSoundList("speaker atu pitch=70 speed=150 variant=f2\n"
                               "bgm\\a.ogg 8 chords C Am7 tempo=120\n"
                               "voice\\atu_0001.ogg - voice atu おはよう。 きょうは\n"
                               "se\\b.wav 0.1 click\n",
        sounds, speakers, errors))
        << errors[0];
    ASSERT_EQ(sounds.size(), 3u);
    EXPECT_TRUE(sounds[0].IsOgg());
    EXPECT_DOUBLE_EQ(sounds[0].seconds, 8.0);
    EXPECT_EQ(sounds[0].parameters, (std::vector<std::string>{"C", "Am7", "tempo=120"}));
    // The reading is the rest of the line, so its inner space does not split it: two parameters,
    // not three.
    EXPECT_EQ(sounds[1].parameters, (std::vector<std::string>{"atu", "おはよう。 きょうは"}));
    EXPECT_FALSE(sounds[2].IsOgg());
    // operator[] adds a default entry for a missing key, so a lost speaker shows up as wrong
    // values here.
    EXPECT_EQ(speakers["atu"].pitch, 70);
    EXPECT_EQ(speakers["atu"].speed, 150);
    EXPECT_EQ(speakers["atu"].variant, "f2");
}

TEST(SoundList, RefusesBrokenLines)
{
    const struct {
        const char* list;
        const char* error;
    } cases[] = {
        {"se\\a.mp3 1 click\n", "neither in .ogg nor in .wav"},
        {"se\\a.ogg 0 click\n", "length"},
        {"se\\a.ogg 1s click\n", "length"},
        {"se\\a.ogg 1 hum\n", "unknown kind"},
        {"se\\a.ogg 1 click loud\n", "no parameters"},
        {"se\\a.ogg 1 chime\n", "one note"},
        {"se\\a.ogg 1 chime H4\n", "one note"},
        {"bgm\\a.ogg 8 chords tempo=90\n", "at least one chord"},
        {"bgm\\a.ogg 8 chords C Xm\n", "not a chord"},
        {"bgm\\a.ogg 8 chords C tempo=fast\n", "tempo"},
        {"voice\\a.ogg 2 voice atu あ\n", "SPEAKER READING"},
        {"voice\\a.ogg - voice atu\n", "SPEAKER READING"},
        {"voice\\a.ogg - voice atu café\nspeaker atu\n", "code page 932"},
        {"voice\\a.ogg - voice kon あ\nspeaker atu\n", "no speaker line for kon"},
        {"speaker AT pitch=5\n", "three lower-case"},
        {"speaker atu pitch=100\n", "speaker parameter"},
        {"speaker atu loud=1\n", "speaker parameter"},
        {"speaker atu\nspeaker atu\n", "given twice"},
        {"se\\a.ogg 1 click\nSE\\A.ogg 1 click\n", "already on line 1"},
    };
    for (const auto& c : cases) {
        std::vector<SoundEntry> sounds;
        std::map<std::string, SpeakerEntry> speakers;
        std::vector<std::string> errors;
        EXPECT_FALSE(ParseSoundList(c.list, sounds, speakers, errors)) << c.list;
        // Stops the test before errors[0] is read from an empty vector; the cases after it then do
        // not run.
        ASSERT_FALSE(errors.empty()) << c.list;
        // Only the first error is compared, so in a list of several lines the expected message has
        // to come before the others.
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << c.list << ": " << errors[0];
    }
}

TEST(SoundList, NotesAndChords)
{
    EXPECT_NEAR(NoteFrequency("A4"), 440.0, 1e-9);
    EXPECT_NEAR(NoteFrequency("A5"), 880.0, 1e-9);
    // C4 lies nine semitones below A4: 440 * 2^(-9/12) = 261.6256.
    EXPECT_NEAR(NoteFrequency("C4"), 261.6256, 1e-3);
    EXPECT_NEAR(NoteFrequency("F#4"), NoteFrequency("Gb4"), 1e-9);
    // Zero is the answer for a name without an octave, so callers can test for it.
    EXPECT_EQ(NoteFrequency("A"), 0.0);
    // The octave is that of the root. A minor adds 3 and 7 semitones to A4, and since octave
    // numbers change at C, those notes are C5 and E5.
    const std::vector<double> am = ChordFrequencies("Am", 4);
    ASSERT_EQ(am.size(), 3u);
    EXPECT_NEAR(am[0], 440.0, 1e-9);
    EXPECT_NEAR(am[1], NoteFrequency("C5"), 1e-9);
    EXPECT_NEAR(am[2], NoteFrequency("E5"), 1e-9);
    EXPECT_EQ(ChordFrequencies("G7", 3).size(), 4u);
    // An unknown chord gives no notes at all, not the G triad alone.
    EXPECT_TRUE(ChordFrequencies("Gsus", 3).empty());
}

} // namespace
