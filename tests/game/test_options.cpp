/*
 * Checks the two text parsers that steer a program run: command-line words become a
 * CProgramOptions, and input script lines become a list of CInputEvent. Both return false and fill
 * an error string on bad input, so the tests pair tables of refused input with accepted input
 * whose fields are compared one by one. The parsers meet at --input, where parsing the options
 * also reads the named script into harness.input. Frames are given in both either as plain numbers
 * or as a marker plus an offset, such as @S7+30.
 */
#include "engine/platform/Message.h"
#include "engine/platform/MessageBox.h"
#include "game/main/GameOptions.h"
#include "game/main/InputScript.h"
#include "tests/support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Takes the words by value because it puts the program name in front, as a real argv has it.
bool Parse(std::vector<std::string> words, CProgramOptions& out, std::string& error)
{
    words.insert(words.begin(), "velkaro");
    // These pointers borrow the strings in words, so words must not change between filling argv
    // and the call.
    std::vector<const char*> argv;
    for (const std::string& w : words)
        argv.push_back(w.c_str());
    return ParseProgramOptions(static_cast<int>(argv.size()), argv.data(), out, error);
}

// Every numeric option is read strictly; every bad value, missing value and
// unknown option is refused with a message naming the option.
TEST(ProgramOptions, BadValuesAreRefused)
{
    struct Case {
        std::vector<std::string> words;
        // Usually the option given, but a broken dependency names the option that is lacking:
        // --choices alone must mention --autoplay.
        const char* named; // in the message
    };
    // Values sit just past a limit or break one piece of the syntax. 2147483648 is one above the
    // int32_t maximum, 2023 has no 29 February, and @a:L0+5 fails because script lines count from
    // 1. In lists, an empty item is refused both in the middle and at the end.
    const Case cases[] = {
        {{"--frames", "0"}, "--frames"},
        {{"--frames", "-3"}, "--frames"},
        {{"--screenshot-every", "1.5"}, "--screenshot-every"},
        {{"--screenshot-every", " 5"}, "--screenshot-every"},
        {{"--start-scene", "0x17"}, "--start-scene"},
        {{"--start-scene", "2147483648"}, "--start-scene"},
        {{"--start-scene"}, "--start-scene"},
        {{"--screenshot-at", "3,,4"}, "--screenshot-at"},
        {{"--screenshot-at", "0"}, "--screenshot-at"},
        {{"--screenshot-at", "@S7"}, "--screenshot-at"},
        {{"--screenshot-at", "@S7+-1"}, "--screenshot-at"},
        {{"--screenshot-at", "@X7+1"}, "--screenshot-at"},
        {{"--screenshot-at", "5,"}, "--screenshot-at"},
        {{"--screenshot-at", "@sc\\a.txt:L+5"}, "--screenshot-at"},
        {{"--screenshot-at", "@:L3+5"}, "--screenshot-at"},
        {{"--screenshot-at", "@a:L0+5"}, "--screenshot-at"},
        {{"--scene-script", "sc\\a.txt,,sc\\b.txt"}, "--scene-script"},
        {{"--scene-script", ""}, "--scene-script"},
        {{"--scene-script"}, "--scene-script"},
        {{"--scene-script", "sc\\a.txt"}, "--start-scene 21"},
        {{"--start-scene", "7", "--scene-script", "sc\\a.txt"}, "--start-scene 21"},
        {{"--choices", "1"}, "--autoplay"},
        {{"--autoplay", "--choices", "0"}, "--choices"},
        {{"--autoplay", "--choices", "5"}, "--choices"},
        {{"--autoplay", "--choices", "1,,2"}, "--choices"},
        {{"--autoplay", "--choices", "1,"}, "--choices"},
        {{"--autoplay", "--choices"}, "--choices"},
        {{"--answer", "maybe"}, "--answer"},
        {{"--answer", "YES"}, "--answer"},
        {{"--date", "2024-02-30 10:00:00"}, "--date"},
        {{"--date", "2023-02-29 10:00:00"}, "--date"},
        {{"--date", "2024-03-09 24:00:00"}, "--date"},
        {{"--date", "2024-03-09"}, "--date"},
        {{"--date", "2024-3-9 1:2:3:4"}, "--date"},
        {{"--input", "/nonexistent/input.txt"}, "--input"},
        {{"--data", ""}, "--data"},
        {{"--fps", "60"}, "--fps"},
        {{"--headless", "--frames"}, "--frames"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a message left by an earlier row cannot satisfy the search
        // below.
        CProgramOptions options;
        std::string error;
        std::string line;
        for (const std::string& w : c.words)
            line += w + " ";
        EXPECT_FALSE(Parse(c.words, options, error)) << line;
        EXPECT_NE(error.find(c.named), std::string::npos) << line << ": " << error;
    }
}

// Scene scripts by name, in order, in engine form; frames named by a
// script's source line.
TEST(ProgramOptions, SceneScriptsAndTheirNamedFrames)
{
    CProgramOptions o;
    std::string error;
    // Mixes both slash styles in the script list and in the frame names, so the two options must
    // agree on one form.
    ASSERT_TRUE(Parse({"--start-scene", "21", "--scene-script", "sc/a.txt,sc\\b.txt", "--screenshot-at",
                          "@sc\\a.txt:L12+5,@S21+0,@sc/b.txt:L3+1"},
        o, error))
        << error;
    EXPECT_EQ(o.sceneScripts, (std::vector<std::string>{"sc\\a.txt", "sc\\b.txt"}));
    // Stops before the indexing below if an item was dropped.
    ASSERT_EQ(o.harness.screenshotAt.size(), 3u);
    // The marker is the text between '@' and '+', script name and line together; the offset is
    // kept apart as a number.
    EXPECT_EQ(o.harness.screenshotAt[0].marker, "sc\\a.txt:L12");
    EXPECT_EQ(o.harness.screenshotAt[0].offset, 5);
    EXPECT_EQ(o.harness.screenshotAt[1].marker, "S21");
    // Offset 0 is valid for a screenshot, while an input script refuses @S7+0.
    EXPECT_EQ(o.harness.screenshotAt[1].offset, 0);
    // A script is named as --scene-script names it, '/' or '\\' alike.
    EXPECT_EQ(o.harness.screenshotAt[2].marker, "sc\\b.txt:L3");
}

// Autoplay and its rows; without --frames it stops at its own limit.
TEST(ProgramOptions, AutoplayAndItsChoices)
{
    struct Case {
        std::vector<std::string> words;
        bool autoplay;
        std::vector<int32_t> choices;
        int32_t frames;
    };
    // The last row puts --choices before --autoplay, so the dependency must not be judged by word
    // order. An explicit 500 replaces the autoplay limit, and without autoplay the frame count
    // stays 0.
    const Case cases[] = {
        {{}, false, {}, 0},
        {{"--autoplay"}, true, {}, kAutoplayFrameLimit},
        {{"--autoplay", "--choices", "2,1,4", "--frames", "500"}, true, {2, 1, 4}, 500},
        {{"--choices", "3", "--autoplay"}, true, {3}, kAutoplayFrameLimit},
    };
    for (const Case& c : cases) {
        CProgramOptions o;
        std::string error;
        ASSERT_TRUE(Parse(c.words, o, error)) << error;
        EXPECT_EQ(o.harness.autoplay, c.autoplay);
        EXPECT_EQ(o.harness.choices, c.choices);
        EXPECT_EQ(o.harness.frames, c.frames);
    }
}

// Our options are taken out; every other word stays, in order, for the
// program instance.
TEST(ProgramOptions, OptionsAreTakenOutOfTheCommandLine)
{
    const TempDir dir("options");
    // Must exist before Parse runs, since a missing input file makes parsing fail.
    std::ofstream(dir / "in.txt") << "3 key esc\n";
    CProgramOptions o;
    std::string error;
    // Plain words and -x are scattered between the options to show that an option takes just its
    // own value. A single-dash word is kept, unlike the unknown --fps, which is refused.
    ASSERT_TRUE(Parse({"first", "--headless", "--frames", "40", "-x", "--screenshot-at", "5,@S7+30", "second",
                          "--answer", "no", "--date", "2024-02-29 23:59:58", "--start-scene", "23", "--realtime",
                          "--screenshot-every", "10", "--input", (dir / "in.txt").string(), "third"},
        o, error))
        << error;
    EXPECT_EQ(o.run.arguments, (std::vector<std::string>{"velkaro", "first", "-x", "second", "third"}));
    EXPECT_TRUE(o.run.headless);
    EXPECT_TRUE(o.run.realtime);
    EXPECT_EQ(o.harness.frames, 40);
    EXPECT_EQ(o.harness.screenshotEvery, 10);
    ASSERT_EQ(o.harness.screenshotAt.size(), 2u);
    // A plain number fills frame, while the @ form fills marker and offset.
    EXPECT_EQ(o.harness.screenshotAt[0].frame, 5);
    EXPECT_EQ(o.harness.screenshotAt[1].marker, "S7");
    EXPECT_EQ(o.harness.screenshotAt[1].offset, 30);
    EXPECT_EQ(o.harness.answer, IDNO);
    EXPECT_TRUE(o.run.fixedDate);
    EXPECT_EQ(o.run.date.year, 2024);
    EXPECT_EQ(o.run.date.month, 2);
    EXPECT_EQ(o.run.date.day, 29);
    EXPECT_EQ(o.run.date.second, 58);
    EXPECT_EQ(o.run.startScene, 23);
    ASSERT_EQ(o.harness.input.size(), 2u); // down, and up the frame after
    EXPECT_EQ(o.harness.input[0].key, VK_ESCAPE);
    EXPECT_EQ(o.harness.input[1].at.frame, 4);

    // Parses into the same object on purpose: values from the first call must give way to the
    // defaults, or the checks below would still see scene 23 and 40 frames.
    ASSERT_TRUE(Parse({}, o, error));
    EXPECT_EQ(o.run.arguments, (std::vector<std::string>{"velkaro"}));
    EXPECT_FALSE(o.run.headless);
    EXPECT_EQ(o.run.startScene, 1);
    EXPECT_EQ(o.harness.frames, 0);
    EXPECT_EQ(o.harness.answer, 0);
    EXPECT_FALSE(o.run.fixedDate);
}

TEST(InputScript, EventsByLine)
{
    std::vector<CInputEvent> events;
    std::string error;
    // Covers the line forms as well as the commands: a comment, a blank line, a CRLF ending and a
    // tab as separator. The 14 commands give 16 events, because click and key each expand to a
    // press and a release.
    ASSERT_TRUE(ParseInputScript("# comment\n"
                                 "\n"
                                 "1 move 10 -20\r\n"
                                 "2\tdown left\n"
                                 "3 up right 5 6\n"
                                 "4 click middle\n"
                                 "@S7+1 key f12\n"
                                 "6 keydown a\n"
                                 "7 keyup 0\n"
                                 "8 wheel -3\n"
                                 "9 text  two  words あ\n"
                                 "10 close\n"
                                 "11 maximize\n"
                                 "12 minimize\n"
                                 "13 focus lost\n"
                                 "14 focus gained\n",
        events, error))
        << error;
    using K = CInputEvent::Kind;
    // One expected event; a row timed by a marker leaves frame at 0, and a row timed by a frame
    // leaves marker empty.
    struct Expect {
        int32_t frame;
        const char* marker;
        int32_t offset;
        K kind;
        bool down;
        int code; // the button or the key
    };
    // Rows follow script order, not time: the @S7 events stay between frames 4 and 6. A release
    // comes one frame after its press, which for a marker raises the offset, here from 1 to 2.
    // Letter and digit keys use their character code, so a becomes 'A'.
    const Expect expect[] = {
        {1, "", 0, K::Move, false, 0},
        {2, "", 0, K::Button, true, VK_LBUTTON},
        {3, "", 0, K::Button, false, VK_RBUTTON},
        {4, "", 0, K::Button, true, VK_MBUTTON},
        {5, "", 0, K::Button, false, VK_MBUTTON},
        {0, "S7", 1, K::Key, true, VK_F1 + 11},
        {0, "S7", 2, K::Key, false, VK_F1 + 11},
        {6, "", 0, K::Key, true, 'A'},
        {7, "", 0, K::Key, false, '0'},
        {8, "", 0, K::Wheel, false, 0},
        {9, "", 0, K::Text, false, 0},
        {10, "", 0, K::Close, false, 0},
        {11, "", 0, K::Maximize, false, 0},
        {12, "", 0, K::Minimize, false, 0},
        {13, "", 0, K::FocusLost, false, 0},
        {14, "", 0, K::FocusGained, false, 0},
    };
    // The loop indexes expect by the size of events, so unequal lengths must end the test here.
    ASSERT_EQ(events.size(), std::size(expect));
    for (size_t i = 0; i < events.size(); ++i) {
        const CInputEvent& e = events[i];
        const Expect& x = expect[i];
        EXPECT_EQ(e.at.frame, x.frame) << i;
        EXPECT_EQ(e.at.marker, x.marker) << i;
        EXPECT_EQ(e.at.offset, x.offset) << i;
        EXPECT_EQ(e.kind, x.kind) << i;
        // For other kinds, down and code in the table are mere filler and are not compared.
        if (x.kind == K::Button || x.kind == K::Key) {
            EXPECT_EQ(e.down, x.down) << i;
            EXPECT_EQ(x.kind == K::Button ? e.button : e.key, x.code) << i;
        }
    }
    EXPECT_TRUE(events[0].hasPoint);
    EXPECT_EQ(events[0].x, 10);
    EXPECT_EQ(events[0].y, -20);
    // A button line may omit its position; hasPoint tells that apart from a click at 0, 0.
    EXPECT_FALSE(events[1].hasPoint);
    EXPECT_TRUE(events[2].hasPoint);
    EXPECT_EQ(events[2].x, 5);
    // Index 9 is the wheel line, the eighth command, shifted by the extra events of click and key.
    EXPECT_EQ(events[9].notches, -3);
    // One space after the command is the separator; further spaces, leading or inner, belong to
    // the text.
    EXPECT_EQ(events[10].text, " two  words あ");
}

TEST(InputScript, BadLinesAreRefusedByNumber)
{
    // Covers bad times, unknown commands, missing or surplus words and values out of range. Key
    // names are case-sensitive: A is refused here although a is accepted above.
    const char* const cases[] = {
        "0 close",
        "x close",
        "@S7+0 close", // input comes before the frame: the scene is not current yet
        "5",
        "5 jump",
        "5 move 1",
        "5 move 1 2 3",
        "5 move 40000 0",
        "5 down thumb",
        "5 down left 1",
        "5 key",
        "5 key space enter",
        "5 key f13",
        "5 key A",
        "5 wheel 0",
        "5 wheel 101",
        "5 text",
        "5 close now",
        "5 focus",
        "5 focus away",
    };
    for (const char* line : cases) {
        std::vector<CInputEvent> events;
        std::string error;
        EXPECT_FALSE(ParseInputScript(std::string("1 close\n") + line + "\n", events, error)) << line;
        // rfind with position 0 can match only at the start, which makes this a prefix test.
        EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << line << ": " << error;
    }
}

} // namespace
