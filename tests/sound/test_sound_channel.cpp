// Sound channels on a real device (its output thrown away) with the
// application's timer run by hand under a fake clock: levels, the ticks of
// the fades, the arming of the repeat checks, and which operation ends
// which activity. The sounds themselves play in real time.
#include "engine/sound/CDirectSoundHolder.h"
#include "engine/sound/CSoundChannel.h"
#include "tests/sound/ChannelTestSupport.h"
#include "tests/sound/SoundFiles.h"
#include "tests/support/FakeClock.h"

#include <climits>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

class ChannelTest : public ::testing::Test {
protected:
    // A 44100 Hz stereo WAVE of the given length.
    std::string Sound(uint32_t ms)
    {
        const std::string name = std::to_string(ms) + ".wav";
        EXPECT_TRUE(WriteHostFile(m_Dir / name, TestFile("wav", 2, 44100, 441 * ms / 10)));
        return m_Dir.EnginePath(name);
    }

    TestTimer& Timer() { return m_App.Timer(); }
    // Passes 1 ms apart for ms milliseconds.
    void RunFor(uint32_t ms)
    {
        for (uint32_t i = 0; i < ms; ++i) {
            Timer()._Pass();
            m_Clock.Advance(1);
        }
    }
    // Entries left once a pass has dropped the removed ones.
    size_t Entries()
    {
        Timer()._Pass();
        return Timer()._GetEntryCount();
    }
    // The times of the calls since start, relative to it.
    std::vector<uint32_t> CallsSince(uint32_t start)
    {
        std::vector<uint32_t> calls = Timer().Calls();
        for (uint32_t& at : calls)
            at -= start;
        return calls;
    }
    // Runs ms of passes and notes the channel's attenuation and pan after
    // every pass in which a callback ran.
    void RecordTicks(CSoundChannel& channel, uint32_t ms, std::vector<int32_t>& volumes, std::vector<int32_t>& pans)
    {
        for (uint32_t i = 0; i < ms; ++i) {
            const size_t before = Timer().Calls().size();
            Timer()._Pass();
            if (Timer().Calls().size() != before) {
                volumes.push_back(channel.GetVolume());
                pans.push_back(channel.GetPan());
            }
            m_Clock.Advance(1);
        }
    }

    AudioDriver m_Disk{"disk", "/dev/null"};
    FakeClock m_Clock{50000};
    TempDir m_Dir{"channel"};
    ChannelApp m_App{true};
    CDirectSoundHolder m_Holder;
};

std::vector<int32_t> Attenuations(const std::vector<int32_t>& levels)
{
    std::vector<int32_t> out;
    for (int32_t level : levels)
        out.push_back(CSoundChannel::VolumeLevelToAttenuation(level));
    return out;
}

std::vector<int32_t> Pans(const std::vector<int32_t>& levels)
{
    std::vector<int32_t> out;
    for (int32_t level : levels)
        out.push_back(CSoundChannel::PanLevelToPan(level));
    return out;
}

} // namespace

TEST_F(ChannelTest, LevelsSetTheirCurveAndReadBackAsSet)
{
    CSoundChannel channel;
    ASSERT_TRUE(channel.Load(Sound(100)));
    const struct {
        int32_t level;
        int32_t attenuation;
    } volumes[] = {
        {1000, 0}, {0, -10000}, {500, -1001}, {-500, -1001}, {1, -8996}, {100, -3319}, {999, -1}, {1500, 0}, {-1000, 0},
        {INT32_MIN, 0}, // beyond the range: its end
    };
    for (const auto& c : volumes) {
        EXPECT_TRUE(channel.SetVolumeLevel(c.level)) << c.level;
        EXPECT_EQ(channel.GetVolume(), c.attenuation) << "volume level " << c.level;
    }
    const struct {
        int32_t level;
        int32_t pan;
    } pans[] = {
        {-1000, -10000},
        {1000, 10000},
        {0, 0},
        {500, 1001},
        {-500, -1001},
        {1, 1},
        {-999, -8996},
        {2000, 10000},
        {-2000, -10000},
        {INT32_MIN, -10000},
    };
    for (const auto& c : pans) {
        EXPECT_TRUE(channel.SetPanLevel(c.level)) << c.level;
        EXPECT_EQ(channel.GetPan(), c.pan) << "pan level " << c.level;
    }

    for (int32_t level = 0; level <= 1000; ++level) {
        channel.SetVolumeLevel(level);
        ASSERT_EQ(channel.GetVolumeLevel(), level);
    }
    for (int32_t level = -1000; level <= 1000; ++level) {
        channel.SetPanLevel(level);
        ASSERT_EQ(channel.GetPanLevel(), level);
    }
    // Values between two levels read as the first level that reaches them.
    channel.SetVolume(-3);
    EXPECT_EQ(channel.GetVolumeLevel(), 998);
    channel.SetPan(5);
    EXPECT_EQ(channel.GetPanLevel(), 4);
    channel.SetPan(-5);
    EXPECT_EQ(channel.GetPanLevel(), -4);
    EXPECT_EQ(Timer().Armings().size(), 0u);
}

TEST_F(ChannelTest, VolumeFadeTicksEvery15MsFromTheCurrentLevelToTheTarget)
{
    const struct Case {
        const char* name;
        int32_t from;
        int32_t to;
        uint32_t ms;
        std::vector<uint32_t> times;
        std::vector<int32_t> levels;
    } cases[] = {
        {"150 ms to 0", 1000, 0, 150, {10, 25, 40, 55, 70, 85, 100, 115, 130, 145, 160},
            {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100, 0}},
        {"100 ms up", 0, 1000, 100, {10, 25, 40, 55, 70, 85, 100}, {0, 166, 333, 500, 666, 833, 1000}},
        {"under 15 ms", 300, 800, 14, {10, 25}, {300, 800}},
        {"0 ms", 800, 200, 0, {10, 25}, {800, 200}},
        {"beyond the range", 200, 1700, 30, {10, 25, 40}, {200, 600, 1000}},
    };
    CSoundChannel channel;
    ASSERT_TRUE(channel.Load(Sound(1500)));
    ASSERT_TRUE(channel.Play(true, 0));
    for (const Case& c : cases) {
        channel.SetVolumeLevel(c.from);
        Timer().ClearRecords();
        const uint32_t start = platform::TimeGetTime();
        ASSERT_TRUE(channel.FadeVolume(c.to, c.ms)) << c.name;
        std::vector<int32_t> volumes, pans;
        RecordTicks(channel, 300, volumes, pans);
        EXPECT_EQ(CallsSince(start), c.times) << c.name;
        EXPECT_EQ(volumes, Attenuations(c.levels)) << c.name;
        ASSERT_EQ(Timer().Armings().size(), 1u) << c.name;
        EXPECT_EQ(Timer().Armings()[0].firstDelay, 10u) << c.name;
        EXPECT_EQ(Timer().Armings()[0].interval, 15u) << c.name;
        EXPECT_EQ(Timer().Armings()[0].count, 0) << c.name;
        EXPECT_EQ(Entries(), 0u) << c.name;
        EXPECT_TRUE(channel.IsPlaying()) << c.name;
    }
}

TEST_F(ChannelTest, FadePanMovesThePanAlone)
{
    CSoundChannel channel;
    ASSERT_TRUE(channel.Load(Sound(1500)));
    ASSERT_TRUE(channel.Play(true, 0));
    channel.SetVolumeLevel(600);
    channel.SetPanLevel(200);
    const uint32_t start = platform::TimeGetTime();
    ASSERT_TRUE(channel.FadePan(-1000, 45));
    std::vector<int32_t> volumes, pans;
    RecordTicks(channel, 200, volumes, pans);
    EXPECT_EQ(CallsSince(start), (std::vector<uint32_t>{10, 25, 40, 55}));
    EXPECT_EQ(pans, Pans({200, -200, -600, -1000}));
    EXPECT_EQ(volumes, std::vector<int32_t>(4, CSoundChannel::VolumeLevelToAttenuation(600)));
    EXPECT_EQ(Entries(), 0u);
}

TEST_F(ChannelTest, FadeOutStopsAtItsEndAndWhenCutShort)
{
    CSoundChannel channel;
    ASSERT_TRUE(channel.Load(Sound(1500)));

    // To its end: the sound plays through the last tick, then stops.
    ASSERT_TRUE(channel.Play(true, 0));
    channel.SetVolumeLevel(1000);
    ASSERT_TRUE(channel.FadeOut(60)); // 4 steps: ticks at 10, 25, 40, 55, 70
    RunFor(70);
    EXPECT_TRUE(channel.IsPlaying());
    EXPECT_EQ(channel.GetVolumeLevel(), 250);
    RunFor(1);
    EXPECT_FALSE(channel.IsPlaying());
    EXPECT_EQ(channel.GetVolume(), -10000);
    EXPECT_EQ(Entries(), 0u);

    // A volume fade started before the end stops the sound at once and
    // then fades the stopped sound.
    ASSERT_TRUE(channel.Play(true, 0));
    channel.SetVolumeLevel(1000);
    ASSERT_TRUE(channel.FadeOut(150));
    RunFor(41); // levels 1000, 900, 800 applied
    EXPECT_TRUE(channel.IsPlaying());
    ASSERT_TRUE(channel.FadeVolume(500, 30));
    EXPECT_FALSE(channel.IsPlaying());
    RunFor(100);
    EXPECT_EQ(channel.GetVolumeLevel(), 500);
    EXPECT_FALSE(channel.IsPlaying());
    EXPECT_EQ(Entries(), 0u);

    // So does a raw or level volume set during a fade-out.
    for (bool raw : {true, false}) {
        ASSERT_TRUE(channel.Play(true, 0));
        ASSERT_TRUE(channel.FadeOut(300));
        RunFor(30);
        ASSERT_TRUE(raw ? channel.SetVolume(-500) : channel.SetVolumeLevel(700));
        EXPECT_FALSE(channel.IsPlaying()) << raw;
        EXPECT_EQ(channel.GetVolume(), raw ? -500 : CSoundChannel::VolumeLevelToAttenuation(700)) << raw;
        EXPECT_EQ(Entries(), 0u) << raw;
    }
}

TEST_F(ChannelTest, FadeInStartsAtLevelZeroAndEndsAtTheLevelBefore)
{
    CSoundChannel channel;
    ASSERT_TRUE(channel.Load(Sound(1500)));
    channel.SetVolumeLevel(700);
    ASSERT_TRUE(channel.FadeIn(0, 90, 200));
    EXPECT_TRUE(channel.IsPlaying());
    EXPECT_TRUE(channel.IsLoop());
    EXPECT_GE(channel.GetPosition(), 200);
    EXPECT_EQ(channel.GetVolume(), -10000);
    RunFor(200);
    EXPECT_EQ(channel.GetVolumeLevel(), 700);
    EXPECT_TRUE(channel.IsPlaying());
    EXPECT_EQ(Entries(), 0u);

    // With a count it also arms the repeat.
    Timer().ClearRecords();
    ASSERT_TRUE(channel.FadeIn(2, 90, 0));
    EXPECT_EQ(Timer().Armings().size(), 2u);
    channel.Stop();
    EXPECT_EQ(Entries(), 0u);
}

TEST_F(ChannelTest, VolumeAndPanSetsEndOnlyTheFadeOfTheirKind)
{
    const struct Case {
        const char* name;
        bool volume; // ends the volume fade, else the pan fade
        bool (*set)(CSoundChannel&);
        int32_t value; // what the set leaves
    } cases[] = {
        {"SetVolume", true, [](CSoundChannel& c) { return c.SetVolume(-300); }, -300},
        {"SetVolumeLevel", true, [](CSoundChannel& c) { return c.SetVolumeLevel(300); },
            CSoundChannel::VolumeLevelToAttenuation(300)},
        {"SetPan", false, [](CSoundChannel& c) { return c.SetPan(400); }, 400},
        {"SetPanLevel", false, [](CSoundChannel& c) { return c.SetPanLevel(-300); },
            CSoundChannel::PanLevelToPan(-300)},
    };
    CSoundChannel channel;
    ASSERT_TRUE(channel.Load(Sound(1500)));
    for (const Case& c : cases) {
        channel.SetVolumeLevel(1000);
        channel.SetPanLevel(0);
        ASSERT_TRUE(channel.PlayCount(3, 0)); // first check at 1480 ms
        ASSERT_TRUE(channel.FadeVolume(0, 300));
        ASSERT_TRUE(channel.FadePan(1000, 300));
        RunFor(50);
        ASSERT_TRUE(c.set(channel)) << c.name;
        EXPECT_EQ(Entries(), 2u) << c.name; // the other fade and the repeat
        RunFor(400);
        EXPECT_EQ(c.volume ? channel.GetVolume() : channel.GetPan(), c.value) << c.name;
        EXPECT_EQ(c.volume ? channel.GetPan() : channel.GetVolume(), c.volume ? 10000 : -10000) << c.name;
        EXPECT_TRUE(channel.IsPlaying()) << c.name;
        EXPECT_EQ(Entries(), 1u) << c.name;
        EXPECT_TRUE(channel.Stop()) << c.name;
        EXPECT_EQ(Entries(), 0u) << c.name;
    }
}

// A volume fade, a pan fade and a repeat paused together: none calls during
// the 2 s, and each goes on after Replay with the time it had left.
TEST_F(ChannelTest, PauseDuringFadesAndAReplayTwoSecondsLaterGoOnFromThePausedStep)
{
    CSoundChannel channel;
    ASSERT_TRUE(channel.Load(Sound(1500)));
    channel.SetVolumeLevel(1000);
    channel.SetPanLevel(0);
    const uint32_t start = platform::TimeGetTime();
    ASSERT_TRUE(channel.PlayCount(3, 0));    // first check at 1480 ms
    ASSERT_TRUE(channel.FadeVolume(0, 150)); // ticks 10, 25, 40, 55, ...
    std::vector<int32_t> volumes, pans;
    RecordTicks(channel, 5, volumes, pans);
    ASSERT_TRUE(channel.FadePan(1000, 90)); // ticks 15, 30, 45, 60, ...
    RecordTicks(channel, 45, volumes, pans);
    ASSERT_TRUE(channel.Pause());
    EXPECT_TRUE(channel.IsPaused());
    RunFor(2000);
    EXPECT_EQ(channel.GetVolumeLevel(), 800);
    EXPECT_EQ(channel.GetPanLevel(), 333);
    ASSERT_TRUE(channel.Replay());
    EXPECT_TRUE(channel.IsPlaying());
    RecordTicks(channel, 1431, volumes, pans); // to the repeat's check

    const struct {
        uint32_t at;
        int32_t volume; // levels after the pass
        int32_t pan;
    } ticks[] = {
        {10, 1000, 0}, {15, 1000, 0}, {25, 900, 0}, {30, 900, 166}, {40, 800, 166}, {45, 800, 333},
        // paused at 50: 5, 10 and 1430 ms left
        {2055, 700, 333}, {2060, 700, 500}, {2070, 600, 500}, {2075, 600, 666}, {2085, 500, 666}, {2090, 500, 833},
        {2100, 400, 833}, {2105, 400, 1000}, {2115, 300, 1000}, {2130, 200, 1000}, {2145, 100, 1000}, {2160, 0, 1000},
        {3480, 0, 1000}, // the repeat's first check
    };
    std::vector<uint32_t> times;
    std::vector<int32_t> volumeLevels, panLevels;
    for (const auto& t : ticks) {
        times.push_back(t.at);
        volumeLevels.push_back(t.volume);
        panLevels.push_back(t.pan);
    }
    EXPECT_EQ(CallsSince(start), times);
    EXPECT_EQ(volumes, Attenuations(volumeLevels));
    EXPECT_EQ(pans, Pans(panLevels));
    EXPECT_EQ(Entries(), 1u);
    EXPECT_TRUE(channel.Stop());
    EXPECT_EQ(Entries(), 0u);
}

// The first check comes 20 ms before the end of the first play, which runs
// from the start position (from 0 for a negative one, which the sound
// refuses); each restart arms the next 19 ms before its end.
TEST_F(ChannelTest, RepeatChecksShortlyBeforeEachPlayEnds)
{
    CSoundChannel channel;
    ASSERT_TRUE(channel.Load(Sound(600)));
    const struct {
        int32_t startMs;
        uint32_t firstDelay;
    } firstChecks[] = {{0, 580}, {-100, 580}, {INT32_MIN, 580}};
    for (const auto& c : firstChecks) {
        Timer().ClearRecords();
        ASSERT_TRUE(channel.PlayCount(3, c.startMs)) << c.startMs;
        EXPECT_LT(channel.GetPosition(), 100) << c.startMs;
        ASSERT_EQ(Timer().Armings().size(), 1u) << c.startMs;
        EXPECT_EQ(Timer().Armings()[0].firstDelay, c.firstDelay) << c.startMs;
        EXPECT_TRUE(channel.Stop()) << c.startMs;
    }
    EXPECT_EQ(Entries(), 0u);

    Timer().ClearRecords();
    ASSERT_TRUE(channel.PlayCount(3, 200));
    ASSERT_EQ(Timer().Armings().size(), 1u);
    EXPECT_EQ(Timer().Armings()[0].firstDelay, 380u);
    EXPECT_EQ(Timer().Armings()[0].interval, 1u);
    EXPECT_EQ(Timer().Armings()[0].count, 0);
    EXPECT_FALSE(channel.IsLoop());
    RunFor(380);
    EXPECT_TRUE(Timer().Calls().empty());
    RunFor(1); // while it plays the check does nothing
    EXPECT_EQ(Timer().Calls().size(), 1u);

    for (int restart = 1; restart <= 2; ++restart) {
        ASSERT_TRUE(WaitFor([&] { return !channel.IsPlaying(); })) << restart;
        RunFor(restart == 1 ? 1 : 600);
        EXPECT_TRUE(channel.IsPlaying()) << restart;
        EXPECT_LT(channel.GetPosition(), 100) << restart;
        if (restart == 1) {
            ASSERT_EQ(Timer().Armings().size(), 2u);
            EXPECT_EQ(Timer().Armings()[1].firstDelay, 581u);
            EXPECT_EQ(Entries(), 1u);
        }
    }
    // The third play was the last: nothing is left to restart it.
    EXPECT_EQ(Entries(), 0u);
    EXPECT_EQ(Timer().Armings().size(), 2u);
    ASSERT_TRUE(WaitFor([&] { return !channel.IsPlaying(); }));
    RunFor(50);
    EXPECT_FALSE(channel.IsPlaying());
}

// Sounds shorter than the lead, and starts near the end, check at once
// instead of some 49 days later.
TEST_F(ChannelTest, RepeatDelaysAreClampedAtZero)
{
    CSoundChannel channel;
    ASSERT_TRUE(channel.Load(Sound(10)));
    ASSERT_TRUE(channel.PlayCount(3, 0));
    for (int restart = 1; restart <= 2; ++restart) {
        ASSERT_TRUE(WaitFor([&] { return !channel.IsPlaying(); })) << restart;
        RunFor(1);
        EXPECT_TRUE(channel.IsPlaying()) << restart;
    }
    EXPECT_EQ(Entries(), 0u);
    std::vector<TestTimer::Arming> armings = Timer().Armings();
    ASSERT_EQ(armings.size(), 2u);
    EXPECT_EQ(armings[0].firstDelay, 0u);
    EXPECT_EQ(armings[1].firstDelay, 0u);

    ASSERT_TRUE(channel.Load(Sound(600)));
    Timer().ClearRecords();
    ASSERT_TRUE(channel.PlayCount(2, 590));
    ASSERT_EQ(Timer().Armings().size(), 1u);
    EXPECT_EQ(Timer().Armings()[0].firstDelay, 0u);
    channel.Stop();
}

// A negative count plays looping through a repeat whose first check, due
// as for any count, finds it still playing with no plays left and ends.
TEST_F(ChannelTest, CountsZeroAndOneNeedNoTimerANegativeOneLoopsPastOneCheck)
{
    CSoundChannel channel;
    ASSERT_TRUE(channel.Load(Sound(10)));
    ASSERT_TRUE(channel.PlayCount(0, 0));
    EXPECT_TRUE(channel.IsPlaying());
    EXPECT_TRUE(channel.IsLoop());
    ASSERT_TRUE(channel.PlayCount(1, 0));
    EXPECT_FALSE(channel.IsLoop());
    EXPECT_TRUE(Timer().Armings().empty());
    ASSERT_TRUE(WaitFor([&] { return !channel.IsPlaying(); }));

    ASSERT_TRUE(channel.Load(Sound(300)));
    ASSERT_TRUE(channel.PlayCount(-1, 0));
    EXPECT_TRUE(channel.IsPlaying());
    EXPECT_TRUE(channel.IsLoop());
    ASSERT_EQ(Timer().Armings().size(), 1u);
    EXPECT_EQ(Timer().Armings()[0].firstDelay, 280u);
    RunFor(280);
    EXPECT_TRUE(Timer().Calls().empty());
    RunFor(1);
    EXPECT_EQ(Timer().Calls().size(), 1u);
    EXPECT_EQ(Entries(), 0u);
    RunFor(1000);
    EXPECT_EQ(Timer().Calls().size(), 1u);
    EXPECT_EQ(Timer().Armings().size(), 1u);
    EXPECT_TRUE(channel.IsPlaying());
    EXPECT_TRUE(channel.IsLoop());
    EXPECT_TRUE(channel.Stop());
    EXPECT_FALSE(channel.IsPlaying());
}

TEST_F(ChannelTest, PauseAndReplayOfARepeatMoveItsCheckOn)
{
    CSoundChannel channel;
    ASSERT_TRUE(channel.Load(Sound(300)));
    ASSERT_TRUE(channel.PlayCount(3, 0));
    RunFor(100);
    ASSERT_TRUE(channel.Pause());
    RunFor(1000);
    EXPECT_TRUE(Timer().Calls().empty());
    EXPECT_FALSE(channel.IsPlaying());
    ASSERT_TRUE(channel.Replay());
    EXPECT_TRUE(channel.IsPlaying());
    RunFor(180); // due 280 ms after the start plus the 1000 ms paused
    EXPECT_TRUE(Timer().Calls().empty());
    RunFor(1);
    EXPECT_EQ(Timer().Calls().size(), 1u);
    EXPECT_TRUE(channel.IsPlaying());
    channel.Stop();
    EXPECT_EQ(Entries(), 0u);
}

TEST_F(ChannelTest, StopPlayLoadReleaseAndDestructionEndEveryActivity)
{
    const std::string path = Sound(1500);
    const struct Case {
        const char* name;
        void (*end)(std::unique_ptr<CSoundChannel>&, const std::string&);
    } cases[] = {
        {"Stop", [](std::unique_ptr<CSoundChannel>& c, const std::string&) { c->Stop(); }},
        {"Play", [](std::unique_ptr<CSoundChannel>& c, const std::string&) { c->Play(false, 0); }},
        {"Load", [](std::unique_ptr<CSoundChannel>& c, const std::string& p) { c->Load(p); }},
        {"Release", [](std::unique_ptr<CSoundChannel>& c, const std::string&) { c->Release(); }},
        {"destruction", [](std::unique_ptr<CSoundChannel>& c, const std::string&) { c.reset(); }},
    };
    for (const Case& c : cases) {
        auto channel = std::make_unique<CSoundChannel>();
        ASSERT_TRUE(channel->Load(path)) << c.name;
        ASSERT_TRUE(channel->PlayCount(3, 0)) << c.name;
        ASSERT_TRUE(channel->FadeVolume(0, 300)) << c.name;
        ASSERT_TRUE(channel->FadePan(1000, 300)) << c.name;
        RunFor(30);
        ASSERT_EQ(Entries(), 3u) << c.name;
        c.end(channel, path);
        EXPECT_EQ(Entries(), 0u) << c.name;
        const size_t calls = Timer().Calls().size();
        RunFor(2000);
        EXPECT_EQ(Timer().Calls().size(), calls) << c.name;
        Timer().ClearRecords();
    }
}

TEST_F(ChannelTest, EmptyChannelStartsNothing)
{
    CSoundChannel channel;
    EXPECT_FALSE(channel.FadeIn(0, 100, 0));
    EXPECT_FALSE(channel.FadeIn(3, 100, 0));
    EXPECT_FALSE(channel.FadeOut(100));
    EXPECT_FALSE(channel.FadeVolume(500, 100));
    EXPECT_FALSE(channel.FadePan(500, 100));
    EXPECT_FALSE(channel.PlayCount(0, 0));
    EXPECT_FALSE(channel.PlayCount(1, 0));
    EXPECT_FALSE(channel.PlayCount(3, 0));
    EXPECT_FALSE(channel.SetVolumeLevel(500));
    EXPECT_FALSE(channel.SetPanLevel(500));
    EXPECT_FALSE(channel.Play(true, 0));
    EXPECT_FALSE(channel.Stop());
    EXPECT_TRUE(Timer().Armings().empty());
    EXPECT_EQ(Entries(), 0u);
    EXPECT_FALSE(channel.Load(m_Dir.EnginePath("none.wav")));
    EXPECT_FALSE(channel.FadeOut(100));
    EXPECT_TRUE(Timer().Armings().empty());
}

// A channel made on a thread without an application plays, but has no
// timer for fades and repeats.
TEST_F(ChannelTest, ChannelWithoutAnApplicationPlaysWithoutFades)
{
    const std::string path = Sound(100);
    std::thread([&] {
        CSoundChannel channel;
        channel.SetHWnd(TestWindow(9));
        ASSERT_TRUE(channel.Load(path));
        EXPECT_FALSE(channel.FadeVolume(0, 100));
        EXPECT_FALSE(channel.FadeOut(100));
        EXPECT_FALSE(channel.FadeIn(1, 100, 0));
        EXPECT_FALSE(channel.PlayCount(3, 0));
        EXPECT_TRUE(channel.SetVolumeLevel(500));
        EXPECT_EQ(channel.GetVolumeLevel(), 500);
        EXPECT_TRUE(channel.PlayCount(1, 0));
        EXPECT_TRUE(channel.Stop());
    }).join();
    EXPECT_TRUE(Timer().Armings().empty());
}
