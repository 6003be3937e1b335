#include "engine/framework/CWindowScreen.h"
#include "game/story/CAdvCommandSetB.h"
#include "game/story/StoryVariables.h"
#include "tests/game/story/StoryRun.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <set>

using namespace story_run;

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// The game shown at frame f: the frame of each probe, by name.
struct Seen {
    std::map<std::string, int32_t> at;
    void Once(const std::string& name, int32_t frame) { at.emplace(name, frame); }
    int32_t operator[](const std::string& name) const
    {
        auto it = at.find(name);
        return it == at.end() ? -1 : it->second;
    }
};

std::vector<uint8_t> ReadHostFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Within 1 per channel (an opaque sprite's alpha 255 of 256).
bool Near(uint32_t a, uint32_t b)
{
    for (int shift : {0, 8, 16})
        if (std::abs(int32_t((a >> shift) & 0xFF) - int32_t((b >> shift) & 0xFF)) > 1)
            return false;
    return true;
}

// The left side's RMS in windows of 20 ms over output frames [first, last).
std::vector<double> Levels(const std::vector<int16_t>& out, size_t first, size_t last)
{
    std::vector<double> levels;
    const size_t window = OutputFrames(20);
    last = std::min(last, out.size() / 2);
    for (size_t f = first; f + window <= last; f += window)
        levels.push_back(Rms(out, 0, f, f + window - 1));
    return levels;
}

// A fade, not a cut: from the level of full, windows of it in between fall
// to silence and stay there, never rising on the way.
void ExpectFadeToSilence(const std::vector<double>& levels, double full, const char* what)
{
    size_t between = 0;
    double lowest = full;
    for (size_t i = 0; i < levels.size(); ++i) {
        if (levels[i] > 0.1 * full && levels[i] < 0.9 * full)
            ++between;
        EXPECT_LE(levels[i], lowest + 0.15 * full) << what << ": the level rose at window " << i;
        lowest = std::min(lowest, levels[i]);
    }
    EXPECT_GE(between, 2u) << what << ": cut off, not faded";
    ASSERT_FALSE(levels.empty()) << what;
    EXPECT_EQ(levels.back(), 0) << what << ": still heard at the end";
}

} // namespace

// ms to frames: negative times are 0, the product is taken in 64 bits and
// held to the signed 32-bit range (a 32-bit unsigned product would wrap).
TEST(SceneCommandSet, FramesForATime)
{
    const struct {
        int32_t fps, ms, frames;
    } cases[] = {
        {60, 500, 30},
        {60, 1, 0},
        {60, 0, 0},
        {60, -500, 0},
        {60, std::numeric_limits<int32_t>::min(), 0},
        {60, 2000000000, 120000000},
        {60, kMax, 128849018},
        {1000, kMax, kMax},
        {2000, kMax, kMax},
        {0, 500, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CAdvCommandSetB::FramesFor(c.fps, c.ms), c.frames) << c.fps << " fps, " << c.ms << " ms";
}

// Types outside the table run as the command that does nothing.
TEST(SceneCommandSet, EveryTypeHasAHandler)
{
    CAdvCommandSetB set;
    for (int32_t type = 0; type < CAdvCommandSetB::kTypeCount; ++type)
        EXPECT_NE(set.Create(type), nullptr) << type;
    for (int32_t type : {-1, 30, 31, 1000}) {
        IAdvTranslator* handler = set.Create(type);
        ASSERT_NE(handler, nullptr) << type;
        CAdvCommand record;
        record.type = type;
        EXPECT_EQ(handler->Execute(record), IAdvTranslator::kContinue) << type;
    }
}

// The scripts play alone to their end, one after the other; after the last
// the application closes with the end "script-end". A type of 30 or more
// runs as 0, a character position outside 0..2 does nothing, a picture that
// is missing or is no picture shows nothing; each is reported with file,
// line and id, and the story goes on.
TEST_F(StoryRunTest, ScriptsPlayToTheirEndAndFaultsAreReported)
{
    AddScript("sc\\a.txt",
        ".scene\n"
        "start\n"
        "31\n"                        // line 3
        "char 7 \"obj\\\\chr.bmp\"\n" // line 4
        "bg \"bg\\\\none.bmp\"\n"     // line 5
        "bg \"bg\\\\bad.bmp\"\n"      // line 6: not a picture
        "frame_break\n");             // line 7
    AddScript("sc\\b.txt", ".scene\nstart\nframe_break\nnop\n");
    ASSERT_TRUE(WriteHostFile(folder / "bg/bad.bmp", std::vector<uint8_t>(64, 'x')));
    Play({"sc\\a.txt", "sc\\missing.txt", "sc\\b.txt"});
    EXPECT_EQ(harness->GetEnd(), "script-end");
    std::vector<std::string> order;
    for (const Ran& r : ran)
        order.push_back(r.file + ":" + std::to_string(r.line));
    EXPECT_EQ(order,
        (std::vector<std::string>{
            "sc\\a.txt:3", "sc\\a.txt:4", "sc\\a.txt:5", "sc\\a.txt:6", "sc\\a.txt:7", "sc\\b.txt:3", "sc\\b.txt:4"}));
    EXPECT_TRUE(HasReport("sc\\a.txt:3: id 3: type 31 runs as 0"));
    EXPECT_TRUE(HasReport("sc\\a.txt:4: id 4: character position 7 outside 0-2"));
    EXPECT_TRUE(HasReport("sc\\a.txt:5: id 5: picture \"bg\\none.bmp\" does not load"));
    EXPECT_TRUE(HasReport("sc\\a.txt:6: id 6: picture \"bg\\bad.bmp\" does not load"));
    EXPECT_TRUE(HasReport("sc\\missing.txt: scene script does not load"));
    // The read-text records of both scripts were written.
    EXPECT_TRUE(std::filesystem::exists(folder / "save/read/sc/a.txt"));
    EXPECT_TRUE(std::filesystem::exists(folder / "save/read/sc/b.txt"));
}

// A message: the window shown (game int 159 = 1), the voice on channel 20 at
// the speaker's volume (entry 8 = 90 with entry 10 = 55 gives 49), a backlog
// entry. A voice that does not load: no voice, replay disabled, a report,
// the story goes on.
TEST_F(StoryRunTest, MessageWithVoiceAndWithAMissingVoice)
{
    folder.WriteSettings({{8, 90}, {10, 55}});
    AddScript("sc\\m.txt",
        ".scene\n"
        "start\n"
        "message \"Kon\" \"Good morning.\" \"voice\\\\kon001.ogg\" 100 0\n" // line 3
        "message \"Kon\" \"And again.\" \"voice\\\\kon404.ogg\" 100 0\n"    // line 4
        "nop\n");                                                           // line 5
    std::vector<CInputEvent> input;
    bool checkedFirst = false, checkedSecond = false;
    Play(
        {"sc\\m.txt"},
        [&](ProbedStory& story) {
            story.afterMove = [&](ProbedStory& s, int32_t frame) {
                CGameApp& app = *s.GetApp();
                if (!checkedFirst && s.GetBacklog().GetCount() == 1) {
                    checkedFirst = true;
                    EXPECT_EQ(app.GetGameStore().Value(story::kGameIntWindowShown), 1);
                    EXPECT_EQ(app.GetVoiceVolume("voice\\kon001.ogg"), 49);
                    EXPECT_TRUE(s.GetSoundControl()->IsPlaying(20));
                    EXPECT_EQ(
                        s.GetSoundControl()->GetChannel(20)->GetVolumeLevel(), CAdvSoundControl::VolumeLevel(100, 49));
                    EXPECT_EQ(s.GetBacklog().GetEntry(0)->voice, "voice\\kon001.ogg");
                    EXPECT_EQ(s.GetWindow().GetButtonState(1), 0);
                    EXPECT_TRUE(s.GetPanel().IsTextAppearing());
                    (void)frame;
                }
                if (!checkedSecond && s.GetBacklog().GetCount() == 2) {
                    checkedSecond = true;
                    EXPECT_EQ(s.GetBacklog().GetEntry(0)->voice, "");
                    EXPECT_FALSE(s.GetSoundControl()->IsPlaying(20));
                    EXPECT_EQ(s.GetWindow().GetButtonState(1), 4);
                }
            };
            story.afterDraw = [&](ProbedStory& s, int32_t frame) {
                if (frame != 15)
                    return;
                s.Screenshot("28-message.png");
                // The name from (42, 444), the text from (42, 473): glyph
                // pixels right of x = 42 in each line's band, none left of it.
                auto inked = [&](int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
                    for (int32_t y = y0; y < y1; ++y)
                        for (int32_t x = x0; x < x1; ++x)
                            if (s.Pixel(x, y) != kFrameColour)
                                return true;
                    return false;
                };
                EXPECT_TRUE(inked(42, 70, 444, 470));
                EXPECT_TRUE(inked(42, 70, 473, 499));
                EXPECT_FALSE(inked(30, 42, 440, 505));
                EXPECT_FALSE(inked(42, 200, 436, 444)) << "the name starts above y = 444";
            };
        },
        [] {
            std::vector<CInputEvent> in;
            // Each message: one click to show it whole, one to go on.
            for (int32_t f : {20, 24, 40, 44})
                Click(in, f);
            return in;
        }(),
        120);
    EXPECT_TRUE(checkedFirst);
    EXPECT_TRUE(checkedSecond);
    EXPECT_TRUE(HasReport("sc\\m.txt:4: id 4: voice \"voice\\kon404.ogg\" does not load"));
    EXPECT_EQ(harness->GetEnd(), "script-end");
}

// A click while the text comes in shows it whole; a second clears it and
// runs on to the next message. A click on a window button does neither.
TEST_F(StoryRunTest, ClicksFinishThenClearTheText)
{
    folder.WriteSettings({{3, 0}}); // the slowest text
    AddScript("sc\\r.txt",
        ".scene\n"
        "start\n"
        "message \"Kon\" \"A long line that takes a while to come in.\" \"\" 100 0\n" // line 3
        "message \"Kon\" \"Next.\" \"\" 100 0\n"                                      // line 4
        "nop\n");
    Seen seen;
    std::vector<CInputEvent> input;
    Click(input, 5, ButtonMiddle(1)); // on the voice replay button
    Click(input, 10);
    Click(input, 20);
    Play(
        {"sc\\r.txt"},
        [&](ProbedStory& story) {
            story.afterMove = [&](ProbedStory& s, int32_t frame) {
                if (frame == 8) {
                    EXPECT_TRUE(s.GetPanel().IsTextAppearing()) << "the click on a button finished the text";
                }
                if (frame == 12) {
                    EXPECT_FALSE(s.GetPanel().IsTextAppearing());
                    EXPECT_TRUE(s.GetPanel().IsTextActive());
                }
            };
        },
        input, 60);
    EXPECT_EQ(RunOf(3).frame, 1);
    EXPECT_EQ(RunOf(4).frame, 20);
}

// Types 3 to 11 and 14 to 24 never yield: a run of them and a message run
// in one frame.
TEST_F(StoryRunTest, CommandsThatGoOnRunInOneFrame)
{
    AddScript("sc\\g.txt",
        ".scene\n"
        "start\n"
        "show_window\nhide_window\nbg \"bg\\\\red.bmp\"\nbg2 \"bg\\\\blue.bmp\"\nclear_bg\n"
        "char 0 \"obj\\\\chr.bmp\"\nclear_char 0\nclear_chars\nclear_all\n"
        "bgm 0 \"bgm\\\\b01.ogg\" 100 0 0\nbgm_stop 0 0\nbgm_stop_all 0\nbgm_volume 0 50 0\n"
        "bgm_pan 0 0 0\nse 0 \"se\\\\s01.ogg\" 100 0 0 1\nse_stop 0 0\nse_stop_all 0\n"
        "se_volume 0 50 0\nse_pan 0 0 0\nstop_sound 0\n"
        "message \"\" \"Here.\" \"\" 100 0\n");
    Play({"sc\\g.txt"}, nullptr, {}, 30);
    ASSERT_EQ(ran.size(), 21u);
    for (const Ran& r : ran)
        EXPECT_EQ(r.frame, ran.front().frame) << "line " << r.line;
}

// Auto (settings entry 4 = 0): a 20-byte message waits 2 x 20 + 240 = 280
// frames, counted on each frame it stands whole from the first: the next
// command runs on the 280th of them.
TEST_F(StoryRunTest, AutoAdvancesAfterTheMessageStood)
{
    folder.WriteSettings({{4, 0}});
    AddScript("sc\\a.txt",
        ".scene\nstart\n"
        "message \"\" \"abcdefghijklmnopqrst\" \"\" 100 0\n" // line 3
        "nop\n");                                            // line 4
    int32_t stood = -1;
    Play(
        {"sc\\a.txt"},
        [&](ProbedStory& story) {
            story.onInit = [](ProbedStory& s) { s.GetApp()->GetGameStore().Value(story::kGameIntAuto) = 1; };
            story.afterDraw = [&](ProbedStory& s, int32_t frame) {
                if (stood < 0 && s.GetPanel().IsTextActive() && !s.GetPanel().IsTextAppearing())
                    stood = frame;
            };
        },
        {}, 400);
    ASSERT_GT(stood, 0);
    EXPECT_EQ(RunOf(4).frame - stood + 1, 280);
}

// Auto with a voice, on the real clock: the 6-s voice outlasts the 280
// frames (4.7 s) of a 20-byte message, and the next command waits for it to
// end. The voice is heard whole, once.
TEST_F(StoryRunTest, AutoWaitsForTheVoice)
{
    folder.WriteSettings({{4, 0}});
    AddScript("sc\\v.txt",
        ".scene\nstart\n"
        "message \"\" \"abcdefghijklmnopqrst\" \"voice\\\\kon001.ogg\" 100 0\n" // line 3
        "nop\n");                                                               // line 4
    int32_t stood = -1;
    bool voiceAtNext = true;
    onRun = [&](const Ran& r) {
        if (r.line == 4)
            voiceAtNext = builder.story->GetSoundControl()->GetChannel(20)->IsPlaying();
    };
    realtime = true;
    Play(
        {"sc\\v.txt"},
        [&](ProbedStory& story) {
            story.onInit = [](ProbedStory& s) { s.GetApp()->GetGameStore().Value(story::kGameIntAuto) = 1; };
            story.afterDraw = [&](ProbedStory& s, int32_t frame) {
                if (stood < 0 && s.GetPanel().IsTextActive() && !s.GetPanel().IsTextAppearing())
                    stood = frame;
            };
        },
        {}, 60 * 30);
    ASSERT_EQ(harness->GetEnd(), "script-end");
    ASSERT_GT(stood, 0);
    EXPECT_FALSE(voiceAtNext) << "auto went on while the voice still played";
    EXPECT_GE(RunOf(4).frame - stood + 1, 280);
    const std::vector<Sounding> runs = SoundingRuns(disk.ReadSamples(), OutputFrames(50));
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_NEAR(double(runs[0].Frames()), double(OutputFrames(6000)), double(OutputFrames(50)));
}

// Waits: 500 ms holds the script 30 frames; a click cuts one; -500 waits 0;
// 2,000,000,000 ms is 120,000,000 frames, not a wrapped count. A flash: a
// 3-frame white fade (presented white on two frames, the stage on the
// third) and 7 wait frames.
TEST_F(StoryRunTest, WaitsAndFlash)
{
    AddScript("sc\\w.txt",
        ".scene\nstart\n"
        "wait 500\n"        // line 3
        "nop\n"             // line 4
        "wait -500\n"       // line 5
        "nop\n"             // line 6
        "wait 100000\n"     // line 7
        "nop\n"             // line 8
        "flash\n"           // line 9
        "nop\n"             // line 10
        "wait 2000000000\n" // line 11
        "nop\n");
    int32_t longWait = -1;
    bool fading = false;
    // The picture presented by each frame, as the next frame's Move sees it.
    std::map<int32_t, uint32_t> presented;
    std::vector<CInputEvent> input;
    Click(input, 60);
    Play(
        {"sc\\w.txt"},
        [&](ProbedStory& story) {
            story.afterMove = [&](ProbedStory& s, int32_t frame) {
                presented[frame - 1] = s.GetApp()->GetScreen()->GetSurface()->GetPixel(400, 100) & 0xFFFFFF;
                if (!ran.empty() && ran.back().line == 9 && s.WaitFrames() == 7)
                    fading = s.GetApp()->GetFader().IsActive();
                if (!ran.empty() && ran.back().line == 11 && longWait < 0)
                    longWait = s.WaitFrames();
            };
        },
        input, 120);
    EXPECT_EQ(RunOf(4).frame - RunOf(3).frame, 31);
    EXPECT_EQ(RunOf(6).frame - RunOf(5).frame, 1);
    EXPECT_EQ(RunOf(8).frame, 60);
    EXPECT_TRUE(fading);
    EXPECT_EQ(RunOf(10).frame - RunOf(9).frame, 8);
    // The flash: white from its frame, the (black) stage again on the third.
    const int32_t flash = RunOf(9).frame;
    EXPECT_EQ(presented[flash - 1], 0u);
    EXPECT_EQ(presented[flash], 0xFFFFFFu);
    EXPECT_EQ(presented[flash + 1], 0xFFFFFFu);
    EXPECT_EQ(presented[flash + 2], 0u) << "the white fade lasts longer than 3 frames";
    EXPECT_EQ(longWait, 120000000);
}

// Skip with Ctrl held, or the right button held with settings entry 14 = 1:
// each message begins, stands whole with one extra presented frame on the
// next frame and is cleared on the frame after, when the next command runs;
// a transition commits at once. The right button with entry 14 = 0 hides
// the window instead and nothing runs on.
TEST_F(StoryRunTest, CtrlOrTheRightButtonSkipsMessagesAndTransitions)
{
    AddScript("sc\\s.txt",
        ".scene\nstart\n"
        "message \"\" \"One.\" \"\" 100 0\n"   // line 3
        "bg \"bg\\\\red.bmp\"\n"               // line 4
        "transition 1 1000\n"                  // line 5
        "message \"\" \"Two.\" \"\" 100 0\n"   // line 6
        "message \"\" \"Three.\" \"\" 100 0\n" // line 7
        "nop\n"                                // line 8
        "message \"\" \"End.\" \"\" 100 0\n");
    const POINT p{400, 200};
    const struct {
        const char* name;
        int32_t rightButton; // settings entry 14
        std::vector<CInputEvent> input;
        bool skips;
    } cases[] = {
        // A key's or button's state outlives the run: each is released
        // before the end.
        {"Ctrl", 0, {Key(10, VK_CONTROL, true), Key(16, VK_CONTROL, false)}, true},
        {"right button, entry 14 = 1", 1,
            {Button(CFrameRef{10, "", 0}, VK_RBUTTON, true, p), Button(CFrameRef{16, "", 0}, VK_RBUTTON, false, p)},
            true},
        {"right button, entry 14 = 0", 0,
            {Button(CFrameRef{10, "", 0}, VK_RBUTTON, true, p), Button(CFrameRef{16, "", 0}, VK_RBUTTON, false, p)},
            false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        folder.WriteSettings({{14, c.rightButton}});
        std::filesystem::remove_all(folder / "save/read");
        ran.clear();
        bool transitioned = false;
        std::map<int32_t, int32_t> drawsIn;
        Play(
            {"sc\\s.txt"},
            [&](ProbedStory& story) {
                story.afterMove = [&](ProbedStory& s, int32_t) {
                    transitioned = transitioned || s.GetPictureControl()->IsTransitioning();
                };
                story.afterDraw = [&](ProbedStory&, int32_t frame) { ++drawsIn[frame]; };
            },
            c.input, 30);
        EXPECT_EQ(RunOf(3).frame, 1);
        if (!c.skips) {
            EXPECT_EQ(ran.size(), 1u) << "the story ran on";
            continue;
        }
        // "One." stands by frame 10: the first skipping frame clears it.
        EXPECT_EQ(RunOf(4).frame, 10);
        EXPECT_EQ(RunOf(5).frame, 10);
        EXPECT_EQ(RunOf(6).frame, 11);
        EXPECT_EQ(RunOf(7).frame, 13);
        EXPECT_EQ(RunOf(8).frame, 15);
        EXPECT_FALSE(transitioned);
        // The frames that show a message whole are drawn twice.
        EXPECT_EQ(drawsIn[12], 2);
        EXPECT_EQ(drawsIn[13], 1);
        EXPECT_EQ(drawsIn[14], 2);
    }
}

// With settings entry 5 = 1 skipping stops at the first command not read in
// an earlier run: the message before it stays.
TEST_F(StoryRunTest, SkipReadOnlyStopsAtTheFirstUnreadCommand)
{
    folder.WriteSettings({{5, 1}});
    AddScript("sc\\u.txt",
        ".scene\nstart\n"
        "message \"\" \"Seen.\" \"\" 100 0\n"     // line 3
        "message \"\" \"Seen too.\" \"\" 100 0\n" // line 4
        "message \"\" \"New.\" \"\" 100 0\n"      // line 5
        "nop\n");
    // An earlier run read the start record and lines 3 and 4 (ids 1, 3, 4).
    std::filesystem::create_directories(folder / "save/read/sc");
    ASSERT_TRUE(WriteHostFile(
        folder / "save/read/sc/u.txt", std::vector<uint8_t>{3, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0}));
    Play({"sc\\u.txt"}, nullptr, {Key(5, VK_CONTROL, true), Key(50, VK_CONTROL, false)}, 60);
    // "Seen." still comes in at frame 5: shown whole there, cleared at 6.
    EXPECT_EQ(RunOf(4).frame, 6) << "the read message was not skipped";
    for (const Ran& r : ran)
        EXPECT_NE(r.line, 5u) << "skipping went on to the unread message";
}

// Nothing of the stage changes before a transition; kind 1 over 500 ms
// takes 30 steps; kind 2 half-way shows the new stage left of the ramp's
// middle and the old one right of it; with effects off a transition commits
// at once.
TEST_F(StoryRunTest, StageChangesAtTransitions)
{
    AddScript("sc\\t.txt",
        ".scene\nstart\n"
        "bg \"bg\\\\red.bmp\"\n"                           // line 3
        "char 0 \"obj\\\\chr.bmp\"\n"                      // line 4
        "frame_break\n"                                    // line 5
        "transition 1 500\n"                               // line 6
        "wait 600\n"                                       // line 7
        "clear_chars\n"                                    // line 8
        "bg \"bg\\\\blue.bmp\"\n"                          // line 9
        "transition 2 1000 0 \"effect\\\\effect03.bmp\"\n" // line 10
        "wait 1200\n"                                      // line 11
        "nop\n");                                          // line 12
    std::map<int32_t, uint32_t> middle;
    std::map<int32_t, std::pair<uint32_t, uint32_t>> sides;
    int32_t fadeSteps = 0;
    Play(
        {"sc\\t.txt"},
        [&](ProbedStory& story) {
            // Frames that end with the cross-fade of line 6 still running.
            story.afterMove = [&](ProbedStory& s, int32_t) {
                if (s.GetPictureControl()->IsTransitioning() && !ran.empty() && ran.back().line >= 6 &&
                    ran.back().line <= 7)
                    ++fadeSteps;
            };
            story.afterDraw = [&](ProbedStory& s, int32_t frame) {
                middle[frame] = s.Pixel(400, 100);
                sides[frame] = {s.Pixel(200, 100), s.Pixel(600, 100)};
                if (!ran.empty() && ran.back().line == 7 && frame == RunOf(7).frame + 35)
                    s.Screenshot("28-characters.png");
                if (!ran.empty() && ran.back().line == 11 && frame == RunOf(10).frame + 30)
                    s.Screenshot("28-rule-half.png");
            };
        },
        {}, 200);
    const int32_t commit = RunOf(6).frame;
    EXPECT_EQ(middle[commit - 1], 0u) << "the stage changed before the transition";
    EXPECT_TRUE(Near(middle[RunOf(7).frame + 35], kGreen)) << std::hex << middle[RunOf(7).frame + 35];
    EXPECT_EQ(sides[RunOf(7).frame + 35].first, kRed);
    // 30 steps: the first inside the commit, one per frame after it, the
    // last ending the fade.
    EXPECT_EQ(fadeSteps + 1, 30);
    const auto half = sides[RunOf(10).frame + 30];
    EXPECT_EQ(half.first, kBlue);
    EXPECT_EQ(half.second, kRed);
    EXPECT_EQ(sides[RunOf(12).frame].second, kBlue);
}

TEST_F(StoryRunTest, EffectsOffCommitsAtOnce)
{
    folder.WriteSettings({{1, 0}});
    AddScript("sc\\e.txt",
        ".scene\nstart\n"
        "bg \"bg\\\\red.bmp\"\n"
        "transition 1 500\n" // line 4
        "frame_break\n"      // line 5
        "nop\n");
    std::map<int32_t, uint32_t> pixel;
    Play(
        {"sc\\e.txt"},
        [&](ProbedStory& story) {
            story.afterDraw = [&](ProbedStory& s, int32_t frame) { pixel[frame] = s.Pixel(400, 100); };
        },
        {}, 20);
    EXPECT_EQ(pixel[RunOf(5).frame], kRed);
}

// BGM loops and is in game int 106 until it fades out; an SE of 3 plays
// stays out of int 107, one of 0 plays loops and is in it. Stop everything
// clears the panel and the pictures and fades every channel out.
TEST_F(StoryRunTest, MusicEffectsAndStopEverything)
{
    AddScript("sc\\b.txt",
        ".scene\nstart\n"
        "bgm 0 \"bgm\\\\b01.ogg\" 100 0 0\n" // line 3
        "se 1 \"se\\\\s01.ogg\" 100 0 0 3\n" // line 4
        "se 2 \"se\\\\s01.ogg\" 100 0 0 0\n" // line 5
        "bg \"bg\\\\red.bmp\"\n"             // line 6
        "transition 0 0\n"                   // line 7
        "message \"\" \"Hi.\" \"\" 100 0\n"  // line 8
        "wait 1000\n"                        // line 9 (after a click)
        "stop_all\n"                         // line 10
        "wait 500\n"                         // line 11
        "nop\n");                            // line 12
    int32_t bgmBits = -1, seBits = -1;
    bool bgmWhileMessage = false;
    int32_t backgroundShown = -1;
    bool panelCleared = false, fadingAll = false;
    std::vector<CInputEvent> input;
    Click(input, 10);
    Play(
        {"sc\\b.txt"},
        [&](ProbedStory& story) {
            story.afterMove = [&](ProbedStory& s, int32_t) {
                CValueFile& game = s.GetApp()->GetGameStore();
                if (ran.empty())
                    return;
                const uint32_t line = ran.back().line;
                if (line == 8) {
                    bgmBits = game.Value(story::kGameIntBgmLooping);
                    seBits = game.Value(story::kGameIntSeLooping);
                }
                // The 400 ms music is still heard 30 frames on: it loops.
                if (s.Frame() == 31)
                    bgmWhileMessage = s.GetSoundControl()->IsPlaying(0);
                if (line == 10 && s.Frame() == RunOf(10).frame) {
                    panelCleared = !s.GetPanel().IsTextActive() && s.GetPanel().GetMessage().empty();
                    fadingAll = !s.GetSoundControl()->IsActive(0) && !s.GetSoundControl()->IsActive(12);
                }
            };
            story.afterDraw = [&](ProbedStory& s, int32_t) {
                if (!ran.empty() && ran.back().line == 12)
                    backgroundShown = s.GetApp()->GetGameStore().Value(story::kGameIntPictureShown);
            };
        },
        input, 200);
    EXPECT_EQ(bgmBits, 1);
    EXPECT_EQ(seBits, 1 << 2);
    EXPECT_TRUE(bgmWhileMessage);
    EXPECT_TRUE(panelCleared);
    EXPECT_TRUE(fadingAll);
    // The stage is emptied; it shows at the next transition.
    EXPECT_EQ(backgroundShown, 0);
}

// What is heard (the disk driver's output): the 400 ms music goes on well
// past its length (it loops); "bgm_stop 0 500" and stop everything (300 ms)
// fade it out to silence instead of cutting it. On the real clock, the
// application thread is held at the commands until enough output has been
// written and each fade has ended.
TEST_F(StoryRunTest, MusicIsHeardLoopingAndFadingOut)
{
    AddScript("sc\\f.txt",
        ".scene\nstart\n"
        "bgm 0 \"bgm\\\\b01.ogg\" 100 0 0\n" // line 3
        "frame_break\n"                      // line 4
        "bgm_stop 0 500\n"                   // line 5
        "frame_break\n"                      // line 6
        "bgm 0 \"bgm\\\\b01.ogg\" 100 0 0\n" // line 7
        "frame_break\n"                      // line 8
        "stop_all\n"                         // line 9
        "nop\n");                            // line 10
    CSoundChannel* music = nullptr;
    // Output frames: the music first heard at [0], its fade-outs not yet
    // begun at [1] and [3] (read as their commands come up) and ended by [2]
    // and [4].
    size_t at[5] = {};
    bool waited = true;
    // Holds on until the output written so far sounds after frame from; the
    // frame where it does.
    auto heardAfter = [&](size_t from) {
        size_t heard = 0;
        waited = WaitFor([&] {
            const std::vector<int16_t> out = disk.ReadSamples();
            for (size_t f = from; f < out.size() / 2; ++f)
                if (out[2 * f] || out[2 * f + 1]) {
                    heard = f;
                    return true;
                }
            return false;
        }) &&
            waited;
        return heard;
    };
    onRun = [&](const Ran& r) {
        CAdvScene* story = builder.story;
        music = story->GetSoundControl()->GetChannel(0);
        auto stopped = [&] {
            waited = WaitFor([&] { return !music->IsPlaying(); }) && waited;
            waited = WaitForOutput(200) && waited;
        };
        switch (r.line) {
        case 4:
            at[0] = heardAfter(OutputCalls() * kPeriod);
            waited = WaitForOutput(1000) && waited;
            break;
        case 5:
            at[1] = OutputCalls() * kPeriod;
            break;
        case 6:
            stopped();
            at[2] = OutputCalls() * kPeriod;
            break;
        case 8:
            heardAfter(OutputCalls() * kPeriod);
            waited = WaitForOutput(300) && waited;
            break;
        case 9:
            at[3] = OutputCalls() * kPeriod;
            break;
        case 10:
            stopped();
            at[4] = OutputCalls() * kPeriod;
            break;
        default:
            break;
        }
    };
    // Fades step on the clock, which under the frame clock stands still
    // while the application thread is held.
    realtime = true;
    Play(
        {"sc\\f.txt"}, [](ProbedStory&) {}, {}, 60);
    ASSERT_TRUE(waited) << "the output did not come within the bound";
    ASSERT_EQ(harness->GetEnd(), "script-end");
    const std::vector<int16_t> out = disk.ReadSamples();
    // From 20 ms after the music is first heard, 900 ms of it.
    const std::vector<double> playing = Levels(out, at[0] + OutputFrames(20), at[0] + OutputFrames(920));
    ASSERT_GE(playing.size(), 45u);
    const double full = *std::max_element(playing.begin(), playing.end());
    ASSERT_GT(full, 1000);
    size_t quiet = 0;
    for (double level : playing)
        quiet += level < 0.5 * full ? 1 : 0;
    EXPECT_EQ(quiet, 0u) << "windows of 20 ms heard below half the level in 900 ms of the 400 ms music";
    ExpectFadeToSilence(Levels(out, at[1], at[2]), full, "bgm_stop 0 500");
    ExpectFadeToSilence(Levels(out, at[3], at[4]), full, "stop everything");
}

// Shake: game int 109 holds the mode with the running bit and the picture
// moves by 2 pixels; with effects off the command leaves int 109 as it is
// and is not read.
TEST_F(StoryRunTest, ShakeMovesThePictureUnlessEffectsAreOff)
{
    AddScript("sc\\k.txt",
        ".scene\nstart\n"
        "bg \"bg\\\\red.bmp\"\n"
        "transition 0 0\n" // line 4
        "shake 0\n"        // line 5
        "wait 300\n"       // line 6
        "shake_stop\n"     // line 7
        "wait 300\n"       // line 8
        "nop\n");
    int32_t shakeValue = -1;
    std::set<uint32_t> edge, nextToEdge;
    Play(
        {"sc\\k.txt"},
        [&](ProbedStory& story) {
            story.afterDraw = [&](ProbedStory& s, int32_t) {
                if (!ran.empty() && ran.back().line == 6) {
                    shakeValue = s.GetApp()->GetGameStore().Value(story::kGameIntShake);
                    edge.insert(s.Pixel(1, 100));
                    // Shifted right, by 2 pixels and no more.
                    if (s.Pixel(1, 100) == 0)
                        nextToEdge.insert(s.Pixel(2, 100));
                    if (s.Frame() == RunOf(6).frame + 3)
                        s.Screenshot("28-shake.png");
                }
            };
        },
        {}, 100);
    EXPECT_EQ(shakeValue, 0x10000);
    // Two pixels right of the left edge: black while shifted right, red else.
    EXPECT_TRUE(edge.count(0u)) << "the picture never moved";
    EXPECT_TRUE(edge.count(kRed));
    EXPECT_EQ(nextToEdge, std::set<uint32_t>{kRed});

    // Effects off.
    ran.clear();
    folder.WriteSettings({{1, 0}});
    std::filesystem::remove_all(folder / "save/read");
    int32_t kept = -1;
    Play(
        {"sc\\k.txt"},
        [&](ProbedStory& story) {
            story.onInit = [](ProbedStory& s) { s.GetApp()->GetGameStore().Value(story::kGameIntShake) = 0x10003; };
            story.afterMove = [&](ProbedStory& s, int32_t) {
                if (!ran.empty() && ran.back().line == 6 && kept < 0) {
                    kept = s.GetApp()->GetGameStore().Value(story::kGameIntShake);
                    EXPECT_FALSE(s.GetMessageScene()->GetShakeLayer().IsShaking());
                    EXPECT_FALSE(s.GetReadText().IsRead(5));
                    EXPECT_TRUE(s.GetReadText().IsRead(4));
                }
            };
        },
        {}, 100);
    EXPECT_EQ(kept, 0x10003);
}

// The right button by settings entry 14: 0 hides the window and a decide
// shows it and does nothing else; 3, 4 and 5 call the settings, save and
// load screens keeping the story (4 and 5 refused during a replay).
TEST_F(StoryRunTest, RightButtonActions)
{
    folder.AddSound("voice\\kon002.ogg", 6000);
    AddScript("sc\\c.txt",
        ".scene\nstart\n"
        "message \"\" \"Hi.\" \"voice\\\\kon002.ogg\" 100 0\n" // line 3
        "nop\n");                                              // line 4
    // Entry 14 = 0: the right button or Enter hides the window; a decide (the
    // left button or Space) shows it again and does nothing else.
    const struct {
        const char* name;
        std::vector<CInputEvent> input;
    } hides[] = {
        {"right button, left button",
            {Button(CFrameRef{20, "", 0}, VK_RBUTTON, true, {400, 200}),
                Button(CFrameRef{21, "", 0}, VK_RBUTTON, false, {400, 200}),
                Button(CFrameRef{30, "", 0}, VK_LBUTTON, true, {400, 200}),
                Button(CFrameRef{31, "", 0}, VK_LBUTTON, false, {400, 200})}},
        {"Enter, Space",
            {Key(20, VK_RETURN, true), Key(21, VK_RETURN, false), Key(30, VK_SPACE, true), Key(31, VK_SPACE, false)}},
    };
    for (const auto& h : hides) {
        SCOPED_TRACE(h.name);
        folder.WriteSettings({{14, 0}});
        ran.clear();
        bool hidden = false, shownAgain = false;
        Play(
            {"sc\\c.txt"},
            [&](ProbedStory& story) {
                story.afterMove = [&](ProbedStory& s, int32_t frame) {
                    if (frame == 25)
                        hidden = s.GetMessageScene()->IsWindowHidden();
                    if (frame == 35)
                        shownAgain = !s.GetMessageScene()->IsWindowHidden() && s.GetPanel().IsTextActive();
                };
            },
            h.input, 40);
        EXPECT_TRUE(hidden);
        EXPECT_TRUE(shownAgain) << "the decide that showed the window also went on";
        for (const Ran& r : ran)
            EXPECT_NE(r.line, 4u);
    }
    // 3, 4 and 5 stop the voice and call their screen with a cross-fade; 3
    // ends the frame (with auto on, the countdown stands still in it), 4 and
    // 5 let it go on.
    const struct {
        int32_t setting;
        int32_t replay;
        std::vector<std::string> requests;
        bool goesOn;
    } cases[] = {
        {3, 0, {"Change 21@1", "CallKeep 16@20"}, false},
        {4, 0, {"Change 21@1", "CallKeep 11@20"}, true},
        {5, 0, {"Change 21@1", "CallKeep 10@20"}, true},
        {4, 1, {"Change 21@1"}, true},
        {5, 1, {"Change 21@1"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("entry 14 = " + std::to_string(c.setting) + ", replay " + std::to_string(c.replay));
        folder.WriteSettings({{14, c.setting}, {4, 0}});
        std::vector<CInputEvent> input;
        Click(input, 20, {400, 200}, VK_RBUTTON);
        int32_t countdownBefore = -1, countdownAt = -1;
        bool fading = false, voice = true;
        Play(
            {"sc\\c.txt"},
            [&](ProbedStory& story) {
                story.onInit = [&](ProbedStory& s) {
                    s.GetApp()->GetGameStore().Value(story::kGameIntReplay) = c.replay;
                    s.GetApp()->GetGameStore().Value(story::kGameIntAuto) = 1;
                };
                story.afterMove = [&](ProbedStory& s, int32_t frame) {
                    if (frame == 19)
                        countdownBefore = s.GetMessageScene()->GetAutoCountdown();
                    if (frame == 20) {
                        countdownAt = s.GetMessageScene()->GetAutoCountdown();
                        fading = s.GetApp()->GetFader().IsActive();
                        voice = s.GetSoundControl()->GetChannel(20)->IsPlaying();
                    }
                };
            },
            input, 30);
        EXPECT_EQ(Requests(*harness), c.requests);
        const bool calls = c.requests.size() > 1;
        EXPECT_EQ(fading, calls);
        if (calls) {
            EXPECT_FALSE(voice) << "the voice plays on";
        }
        ASSERT_GT(countdownBefore, 0);
        EXPECT_EQ(countdownBefore - countdownAt, c.goesOn ? 1 : 0);
    }
}

// Eight notches away from the player page back five entries in one frame,
// presenting five extra frames; two towards the player page forward two;
// cancel closes the backlog.
TEST_F(StoryRunTest, WheelPagesTheBacklog)
{
    folder.WriteSettings({{3, 2}}); // the text at once
    std::string source = ".scene\nstart\n";
    for (int32_t i = 0; i < 7; ++i)
        source += "message \"\" \"Entry " + std::to_string(i) + ".\" \"\" 100 0\n";
    source += "nop\n";
    AddScript("sc\\l.txt", source);
    std::vector<CInputEvent> input;
    for (int32_t i = 0; i < 6; ++i)
        Click(input, 5 + 4 * i);
    input.push_back(Wheel(40, -8));
    input.push_back(Wheel(45, 2));
    Click(input, 50, {400, 200}, VK_RBUTTON);
    std::map<int32_t, int32_t> drawsIn;
    int32_t shownAfterWheel = -1, shownAfterTowards = -1;
    bool openAfterWheel = false, closedAfterCancel = false;
    Play(
        {"sc\\l.txt"},
        [&](ProbedStory& story) {
            story.afterDraw = [&](ProbedStory& s, int32_t frame) {
                ++drawsIn[frame];
                if (frame == 40) {
                    shownAfterWheel = s.GetBacklog().GetShownIndex();
                    openAfterWheel = s.GetBacklog().IsOpen();
                    s.Screenshot("28-backlog.png");
                }
                if (frame == 45)
                    shownAfterTowards = s.GetBacklog().GetShownIndex();
                if (frame == 52)
                    closedAfterCancel = !s.GetBacklog().IsOpen();
            };
        },
        input, 60);
    ASSERT_EQ(RunOf(9).frame, 25) << "the seventh message did not come";
    EXPECT_TRUE(openAfterWheel);
    // Open at entry 1 (the message on screen is entry 0), then four older.
    EXPECT_EQ(shownAfterWheel, 5);
    EXPECT_EQ(drawsIn[40], 6);
    // Two notches towards the player page forward two entries.
    EXPECT_EQ(shownAfterTowards, 3);
    EXPECT_EQ(drawsIn[45], 3);
    EXPECT_TRUE(closedAfterCancel);
}

// Loading the next scene script writes the read-text record of the one
// before it first.
TEST_F(StoryRunTest, TheNextScriptWritesTheReadRecordFirst)
{
    AddScript("sc\\a.txt", ".scene\nstart\nnop\nframe_break\n");
    AddScript("sc\\b.txt", ".scene\nstart\nnop\n");
    std::vector<uint8_t> recordOfA;
    onRun = [&](const Ran& r) {
        if (r.file == "sc\\b.txt" && recordOfA.empty())
            recordOfA = ReadHostFile(folder / "save/read/sc/a.txt");
    };
    Play({"sc\\a.txt", "sc\\b.txt"});
    // Ids 3 and 4 of a.txt, after the count.
    EXPECT_EQ(recordOfA, (std::vector<uint8_t>{2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0}));
}

// Where the story cannot go on it reports: a new story without its flow
// file ends at once (scene 17), a sub-scene that has none returns to the
// title. The request writes game int 145 at once.
TEST_F(StoryRunTest, WithoutASubSceneTheStoryReturnsToTheTitle)
{
    int32_t subScene = -1;
    Play(
        {},
        [&](ProbedStory& story) {
            story.afterMove = [&](ProbedStory& s, int32_t) {
                subScene = s.GetApp()->GetGameStore().Value(story::kGameIntSubScene);
            };
        },
        {}, 10);
    // The end of the story cleared the game store.
    EXPECT_EQ(subScene, 0);
    EXPECT_EQ(Requests(*harness), (std::vector<std::string>{"Change 21@1", "Change 17@1"}));
    EXPECT_TRUE(HasReport("cfg\\flow\\0.txt: flow script \"cfg\\flow\\0.txt\" does not load"));

    AddScript("sc\\a.txt",
        ".scene\nstart\n"
        "bg \"bg\\\\red.bmp\"\n"
        "transition 0 0\n"
        "bgm 0 \"bgm\\\\b01.ogg\" 100 0 0\n"
        "frame_break\nframe_break\n");
    reports.clear();
    int32_t written = -1;
    bool musicFading = false, fading = false;
    screenshotEvery = 1;
    folder.AddPicture("obj\\taiken\\c_001_003.bmp", 200, 200, [](int32_t, int32_t) { return kBlue; });
    Play(
        {"sc\\a.txt"},
        [&](ProbedStory& story) {
            story.afterMove = [&](ProbedStory& s, int32_t frame) {
                if (frame == 2) {
                    s.RequestSubScene(6);
                    written = s.GetApp()->GetGameStore().Value(story::kGameIntSubScene);
                    // The music fades out (no longer the story's, still
                    // heard) under a cross-fade to the title.
                    musicFading = !s.GetSoundControl()->IsActive(0) && s.GetSoundControl()->GetChannel(0)->IsPlaying();
                    fading = s.GetApp()->GetFader().IsActive();
                }
            };
        },
        {}, 60);
    EXPECT_EQ(written, 6);
    EXPECT_EQ(Requests(*harness), (std::vector<std::string>{"Change 21@1", "Change 7@2"}));
    EXPECT_TRUE(HasReport("no sub-scene 6"));
    EXPECT_TRUE(musicFading);
    EXPECT_TRUE(fading);
    // The cross-fade from the red stage to the title (its logo blue at the
    // point) takes 40 frames: half way at frame 2 + 20, over by 2 + 41.
    auto red = [&](int32_t frame) {
        char name[16];
        std::snprintf(name, sizeof name, "%06d.png", static_cast<int>(frame));
        CSurface shot;
        EXPECT_TRUE(shot.Load(folder.EnginePath() + "\\shots\\" + name, 32, false)) << name;
        return int32_t((shot.GetPixel(400, 100) >> 16) & 0xFF);
    };
    const int32_t from = red(2), to = red(50);
    ASSERT_EQ(from, int32_t(kRed >> 16));
    ASSERT_LT(to, from / 4) << "the title is as red as the stage";
    const int32_t half = red(22);
    EXPECT_GT(half, to + (from - to) / 3) << "faster than 40 frames";
    EXPECT_LT(half, to + (from - to) * 2 / 3) << "slower than 40 frames";
    EXPECT_EQ(red(43), to);
}

// A resumed story (game int 150 = 1, the slot loaded from its file) rebuilds
// the stage and the music from the store and runs on from the scene position
// it saved (int 141); a saved sub-scene outside 1..5 (int 145 = 9) runs the
// flow runner, which without a flow script ends the story.
TEST_F(StoryRunTest, ResumeRunsOnFromTheSavedPosition)
{
    AddScript("sc\\r.txt",
        ".scene\nstart\n"
        "message \"\" \"Before.\" \"\" 100 0\n" // line 3, id 3
        "message \"\" \"After.\" \"\" 100 0\n"  // line 4, id 4
        "nop\n");
    const struct {
        int32_t subScene;
        std::vector<uint32_t> lines;
        std::vector<std::string> requests;
    } cases[] = {
        {1, {4}, {"Change 21@1"}},
        {9, {}, {"Change 21@1", "Change 17@1"}},
    };
    for (const auto& c : cases) {
        ran.clear();
        reports.clear();
        uint32_t middle = 1;
        int32_t subSceneAfter = -1;
        std::string record;
        // The slot as the game loads it, before anything of the story runs;
        // looping music at 70 % panned -20.
        folder.WriteStore(story::kGameStoreFile, story::kGameValueCount, story::kGameStringCount,
            {{story::kGameIntSaved, 1}, {story::kGameIntScenePosition, 4}, {story::kGameIntSubScene, c.subScene},
                {story::kGameIntPictureShown, 1}, {story::kGameIntBgmLooping, 1}, {story::kGameIntBgmVolume, 70},
                {story::kGameIntBgmPan, -20}},
            {{story::kGameStringSceneFile, "sc\\r.txt"}, {story::kGameStringPicture, "bg\\red.bmp"},
                {story::kGameStringBgmFile, "bgm\\b01.ogg"}});
        bool musicRestored = false;
        Play(
            {},
            [&](ProbedStory& story) {
                story.afterMove = [&](ProbedStory& s, int32_t frame) {
                    if (frame == 1) {
                        CValueFile& game = s.GetApp()->GetGameStore();
                        subSceneAfter = game.Value(story::kGameIntSubScene);
                        record = s.GetRecord().Json();
                        musicRestored = game.Value(story::kGameIntBgmVolume) == 70 &&
                            game.Value(story::kGameIntBgmPan) == -20 && s.GetSoundControl()->IsPlaying(0) &&
                            s.GetSoundControl()->GetChannel(0)->GetPanLevel() == -200;
                    }
                };
                story.afterDraw = [&](ProbedStory& s, int32_t frame) {
                    if (frame == 1)
                        middle = s.Pixel(400, 100);
                };
            },
            {}, 10);
        std::vector<uint32_t> lines;
        for (const Ran& r : ran)
            lines.push_back(r.line);
        EXPECT_EQ(lines, c.lines) << "sub-scene " << c.subScene;
        EXPECT_EQ(Requests(*harness), c.requests) << "sub-scene " << c.subScene;
        if (c.subScene == 1) {
            EXPECT_EQ(middle, kRed);
            EXPECT_TRUE(musicRestored) << "the music's volume or pan was lost on the way";
        }
        // 9 runs as sub-scene 3, the flow runner (with no flow script the
        // story ends, clearing the store), not as a sub-scene that has none.
        const int32_t expected = c.subScene == 9 ? 3 : c.subScene;
        EXPECT_EQ(subSceneAfter, c.subScene == 9 ? 0 : expected) << "sub-scene " << c.subScene;
        EXPECT_NE(record.find("\"subScenes\":[{\"id\":" + std::to_string(expected) + ","), std::string::npos) << record;
        EXPECT_FALSE(HasReport("no sub-scene")) << "sub-scene " << c.subScene;
    }
}

// The skip switch (game int 148) skips like Ctrl; a click ends it and does
// nothing else that frame.
TEST_F(StoryRunTest, AClickEndsTheSkipSwitch)
{
    std::string source = ".scene\nstart\n";
    for (int32_t i = 0; i < 40; ++i)
        source += "message \"\" \"Line " + std::to_string(i) + ".\" \"\" 100 0\n";
    AddScript("sc\\k.txt", source);
    std::vector<CInputEvent> input;
    Click(input, 20);
    int32_t skipAt21 = -1;
    size_t ranBy20 = 0;
    Play(
        {"sc\\k.txt"},
        [&](ProbedStory& story) {
            story.onInit = [](ProbedStory& s) { s.GetApp()->GetGameStore().Value(story::kGameIntSkip) = 1; };
            story.afterMove = [&](ProbedStory& s, int32_t frame) {
                if (frame == 19)
                    ranBy20 = ran.size();
                if (frame == 21)
                    skipAt21 = s.GetApp()->GetGameStore().Value(story::kGameIntSkip);
            };
        },
        input, 40);
    // Two frames a message while skipping.
    EXPECT_GE(ranBy20, 9u);
    EXPECT_EQ(skipAt21, 0);
    // The click ended the switch and did nothing else: the message on screen
    // stays to the end of the run.
    EXPECT_EQ(ran.size(), ranBy20);
}
