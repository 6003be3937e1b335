// What sound channels play, on a real device under SDL's disk driver with
// the application's timer running on its own thread, read back from the
// driver's file: counted repeats, their restarts, and loops. The sounds are
// 44100 Hz stereo WAVE files, played at volume 0 and pan 0 bit for bit.
#include "engine/platform/Audio.h"
#include "engine/sound/CDirectSound.h"
#include "engine/sound/CDirectSoundHolder.h"
#include "engine/sound/CDirectSoundManager.h"
#include "engine/sound/CSoundChannel.h"
#include "tests/sound/ChannelTestSupport.h"
#include "tests/sound/SoundFiles.h"

#include <chrono>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kRate = 44100;
constexpr size_t kPeriod = 1024; // output frames per device callback
// Silence allowed where a repeat restarts its sound: the rest of the device
// period in which the play ended, and a few milliseconds for the check.
constexpr size_t kRestartGap = kPeriod + kRate * 5 / 1000;

class ChannelOutputTest : public ::testing::Test {
protected:
    // A chirp of the given length; Expected gives what it plays.
    std::string Sound(uint32_t ms)
    {
        const std::string name = std::to_string(ms) + ".wav";
        EXPECT_TRUE(WriteHostFile(m_Dir / name, TestFile("wav", 2, kRate, kRate * ms / 1000)));
        return m_Dir.EnginePath(name);
    }
    static std::vector<int16_t> Expected(const std::string& path, int32_t fromMs = 0)
    {
        return AsOutput(DecodeAll(path, fromMs), 2, 16);
    }

    TestTimer& Timer() { return m_App.Timer(); }
    uint64_t Calls()
    {
        return CDirectSoundManager::GetInstance().Find(TestWindow(9))->GetDirectSound()->GetCallbackClock().calls;
    }
    // Waits until the device has put out that much more.
    bool WaitForOutput(double seconds)
    {
        const uint64_t until = Calls() + uint64_t(seconds * kRate / kPeriod) + 1;
        return WaitFor([&] { return Calls() >= until; }, std::chrono::seconds(30));
    }
    // Waits until the channel's repeat (and everything else) has ended.
    bool WaitForTimersGone()
    {
        return WaitFor([&] { return Timer()._GetEntryCount() == 0; });
    }
    // Closes the device (every channel must be gone) and reads its output.
    std::vector<int16_t> Output()
    {
        m_Holder.reset();
        return m_Disk.ReadSamples();
    }

    TempDir m_Dir{"channelout"};
    AudioDriver m_Disk{"disk"};
    ChannelApp m_App{false};
    std::optional<CDirectSoundHolder> m_Holder{std::in_place};
};

// Finds each expected play in turn in the output from frame from on, in
// full and bit for bit, and checks the silence between one play and the
// next. Returns the frame after the last play found.
size_t ExpectPlays(
    const std::vector<int16_t>& out, const std::vector<std::vector<int16_t>>& plays, size_t maxGap, size_t from = 0)
{
    for (size_t i = 0; i < plays.size(); ++i) {
        std::optional<size_t> at = AlignFirstSounding(out, from, plays[i]);
        if (!at) {
            ADD_FAILURE() << "play " << i << " not found";
            return from;
        }
        EXPECT_TRUE(SameFrames(out, *at, plays[i], 0, plays[i].size() / 2)) << "play " << i;
        if (i > 0) {
            EXPECT_LE(*at - from, maxGap) << "silence before play " << i;
        }
        from = *at + plays[i].size() / 2;
    }
    return from;
}

} // namespace

// Once from 500 ms, then twice from the start, each restart right after the
// play before it ended.
TEST_F(ChannelOutputTest, PlayCountThreeFromAStartPositionPlaysTheRestThenTwiceWhole)
{
    const std::string path = Sound(1000);
    {
        CSoundChannel channel;
        ASSERT_TRUE(channel.Load(path));
        ASSERT_TRUE(channel.PlayCount(3, 500));
        ASSERT_TRUE(WaitForTimersGone());
        ASSERT_TRUE(WaitFor([&] { return !channel.IsPlaying(); }));
    }
    const std::vector<int16_t> out = Output();
    const std::vector<int16_t> whole = Expected(path);
    const size_t end = ExpectPlays(out, {Expected(path, 500), whole, whole}, kRestartGap);
    EXPECT_TRUE(SilentFrom(out, end));
}

TEST_F(ChannelOutputTest, StopDuringTheSecondPlayEndsTheRepeat)
{
    const std::string path = Sound(500);
    {
        CSoundChannel channel;
        ASSERT_TRUE(channel.Load(path));
        ASSERT_TRUE(channel.PlayCount(3, 0));
        // The repeat arms its check again when it restarts the sound.
        ASSERT_TRUE(WaitFor([&] { return Timer().Armings().size() == 2; }));
        ASSERT_TRUE(WaitFor([&] { return channel.GetPosition() >= 150; }));
        EXPECT_TRUE(channel.Stop());
        EXPECT_FALSE(channel.IsPlaying());
        EXPECT_TRUE(WaitForTimersGone());
        // Longer than the rest of the second play and a third one.
        ASSERT_TRUE(WaitForOutput(1.0));
        EXPECT_FALSE(channel.IsPlaying());
        EXPECT_EQ(Timer().Armings().size(), 2u);
    }
    const std::vector<int16_t> out = Output();
    const std::vector<int16_t> whole = Expected(path);
    const size_t first = ExpectPlays(out, {whole}, 0);
    const std::vector<Sounding> rest = SoundingRuns(std::vector<int16_t>(out.begin() + 2 * first, out.end()), 64);
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_LE(rest[0].first, kRestartGap);
    EXPECT_GE(rest[0].Frames(), kRate * 150 / 1000);
    EXPECT_LT(rest[0].Frames(), whole.size() / 2);
}

TEST_F(ChannelOutputTest, CountOnePlaysOnce)
{
    const std::string path = Sound(300);
    {
        CSoundChannel channel;
        ASSERT_TRUE(channel.Load(path));
        ASSERT_TRUE(channel.PlayCount(1, 0));
        ASSERT_TRUE(WaitFor([&] { return !channel.IsPlaying(); }));
        ASSERT_TRUE(WaitForOutput(0.5));
    }
    const std::vector<int16_t> out = Output();
    EXPECT_TRUE(SilentFrom(out, ExpectPlays(out, {Expected(path)}, 0)));
    EXPECT_TRUE(Timer().Armings().empty());
}

// Counts 0 and -1 loop: heard back to back, bit for bit across each seam.
// A negative count does it through a repeat whose one check finds the sound
// looping and ends.
class ChannelLoopOutputTest : public ChannelOutputTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(ChannelLoopOutputTest, LoopsWithoutAGap)
{
    const int32_t count = GetParam();
    const std::string path = Sound(300);
    {
        CSoundChannel channel;
        ASSERT_TRUE(channel.Load(path));
        ASSERT_TRUE(channel.PlayCount(count, 0));
        EXPECT_TRUE(channel.IsLoop());
        ASSERT_TRUE(WaitForOutput(1.0));
        EXPECT_TRUE(WaitForTimersGone());
        EXPECT_TRUE(channel.IsPlaying());
        EXPECT_TRUE(channel.IsLoop());
        EXPECT_TRUE(channel.Stop());
    }
    const std::vector<int16_t> out = Output();
    const std::vector<int16_t> whole = Expected(path);
    std::optional<size_t> at = AlignFirstSounding(out, 0, whole);
    ASSERT_TRUE(at);
    const Sounding heard = FindSounding(out);
    EXPECT_GT(heard.last + 1 - *at, 3 * whole.size() / 2);
    EXPECT_TRUE(SameFrames(out, *at, whole, 0, heard.last + 1 - *at, true));
    EXPECT_EQ(Timer().Armings().size(), count < 0 ? 1u : 0u);
    EXPECT_EQ(Timer().Calls().size(), count < 0 ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, ChannelLoopOutputTest, ::testing::Values(0, -1), [](const ::testing::TestParamInfo<int32_t>& info) {
        return info.param < 0 ? std::string("Negative") : std::string("Zero");
    });

// Shorter than the check's lead: the checks are due at once, and the sound
// is heard three times. The first check may wait for the timer thread's
// 50 ms sleep (it polls by the millisecond only near a due entry).
TEST_F(ChannelOutputTest, TenMillisecondSoundRepeatsThreeTimes)
{
    const std::string path = Sound(10);
    {
        CSoundChannel channel;
        ASSERT_TRUE(channel.Load(path));
        ASSERT_TRUE(channel.PlayCount(3, 0));
        ASSERT_TRUE(WaitForTimersGone());
        ASSERT_TRUE(WaitFor([&] { return !channel.IsPlaying(); }));
        ASSERT_TRUE(WaitForOutput(0.2));
    }
    const std::vector<int16_t> out = Output();
    const std::vector<int16_t> whole = Expected(path);
    EXPECT_TRUE(SilentFrom(out, ExpectPlays(out, {whole, whole, whole}, kRestartGap + kRate * 50 / 1000)));
}

// Paused in the first play, the sound and its check wait together: after
// Replay the play goes on where it stopped, and the second play follows it.
TEST_F(ChannelOutputTest, PausedRepeatGoesOnAfterReplay)
{
    const std::string path = Sound(400);
    {
        CSoundChannel channel;
        ASSERT_TRUE(channel.Load(path));
        ASSERT_TRUE(channel.PlayCount(2, 0));
        ASSERT_TRUE(WaitFor([&] { return channel.GetPosition() >= 150; }));
        ASSERT_TRUE(channel.Pause());
        ASSERT_TRUE(WaitForOutput(0.6)); // longer than the play's rest
        EXPECT_FALSE(channel.IsPlaying());
        EXPECT_EQ(Timer().Armings().size(), 1u);
        ASSERT_TRUE(channel.Replay());
        ASSERT_TRUE(WaitForTimersGone());
        ASSERT_TRUE(WaitFor([&] { return !channel.IsPlaying(); }));
    }
    const std::vector<int16_t> out = Output();
    const std::vector<int16_t> whole = Expected(path);
    const std::vector<Sounding> runs = SoundingRuns(out, kRestartGap + 1);
    ASSERT_EQ(runs.size(), 2u); // before the pause; after it, with the restart
    const size_t paused = runs[0].Frames();
    EXPECT_TRUE(SameFrames(out, runs[0].first, whole, 0, paused));
    const size_t end = ExpectPlays(
        out, {std::vector<int16_t>(whole.begin() + 2 * paused, whole.end()), whole}, kRestartGap, runs[0].last + 1);
    EXPECT_TRUE(SilentFrom(out, end));
}
