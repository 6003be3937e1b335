// Streams on a real device under SDL's disk driver, in real time: what the
// device played, read back from the driver's file, against the file decoded
// directly. The output is 44100 Hz stereo 16-bit; sources at that rate play
// at volume 0 and pan 0 bit for bit.
#include "engine/framework/CThreadRegistry.h"
#include "engine/platform/Audio.h"
#include "engine/sound/CDirectSound.h"
#include "engine/sound/CWaveSoundDSStream.h"
#include "tests/sound/SoundFiles.h"

#include <chrono>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr uint32_t kRate = 44100;
constexpr uint32_t kPeriod = 1024; // output frames per device callback

class StreamTest : public ::testing::Test {
protected:
    void SetUp() override { OpenDevice(); }

    // A device (again) on the driver's file, which starts afresh; its output
    // format is the primary format given, 44100 Hz stereo without one.
    void OpenDevice(const WAVEFORMATEX* primary = nullptr)
    {
        m_Device.reset();
        m_Device.emplace(TestWindow(), primary);
        ASSERT_NE(m_Device->GetDirectSound(), nullptr);
        ASSERT_NE(m_Device->GetPrimaryBuffer(), nullptr);
    }

    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        EXPECT_TRUE(WriteHostFile(m_Dir / name, bytes));
        return m_Dir.EnginePath(name);
    }

    CDirectSound* Device() { return &*m_Device; }
    // Device callbacks so far: the output's frames come kPeriod a call.
    uint64_t Calls() const { return m_Device->GetDirectSound()->GetCallbackClock().calls; }
    bool WaitForOutput(double seconds, uint32_t rate = kRate)
    {
        const uint64_t until = Calls() + uint64_t(seconds * rate / kPeriod) + 1;
        return WaitFor([&] { return Calls() >= until; }, std::chrono::seconds(30));
    }
    // Closes the device (every stream must be gone) and reads its output.
    std::vector<int16_t> Output()
    {
        m_Device.reset();
        return m_Disk.ReadSamples();
    }

    TempDir m_Dir{"stream"};
    AudioDriver m_Disk{"disk"};
    std::optional<CDirectSound> m_Device;
};

// The output holds expected once, from its first sounding frame, with
// silence before and after.
void ExpectPlayedOnce(const std::vector<int16_t>& out, const std::vector<int16_t>& expected)
{
    std::optional<size_t> at = AlignFirstSounding(out, 0, expected);
    ASSERT_TRUE(at);
    EXPECT_TRUE(SameFrames(out, *at, expected, 0, expected.size() / 2));
    EXPECT_TRUE(SilentFrom(out, *at + expected.size() / 2));
}

} // namespace

TEST_F(StreamTest, TenSecondStreamPlaysEverySampleOnce)
{
    const std::string path = Write("ten.ogg", TestFile("ogg", 2, kRate, kRate * 10));
    const std::vector<int16_t> expected = AsOutput(DecodeAll(path), 2, 16);
    ASSERT_EQ(expected.size(), size_t(kRate) * 10 * 2);
    {
        CWaveSoundDSStream stream(Device());
        ASSERT_TRUE(stream.Load(path));
        EXPECT_EQ(stream.GetLength(), 10000);
        ASSERT_TRUE(stream.SetVolume(0));
        ASSERT_TRUE(stream.SetPan(0));
        ASSERT_TRUE(stream.Play(false, 0));
        EXPECT_TRUE(WaitFor([&] { return !stream.IsPlaying(); }, std::chrono::seconds(30)));
    }
    ExpectPlayedOnce(Output(), expected);
}

TEST_F(StreamTest, LoopingStreamGoesOnAcrossTheSeam)
{
    const std::string path = Write("loop.ogg", TestFile("ogg", 2, kRate, kRate * 2));
    const std::vector<int16_t> decoded = AsOutput(DecodeAll(path), 2, 16);
    {
        CWaveSoundDSStream stream(Device());
        ASSERT_TRUE(stream.Load(path));
        ASSERT_TRUE(stream.Play(true, 0));
        EXPECT_TRUE(stream.IsLoop());
        ASSERT_TRUE(WaitForOutput(3.2));
        EXPECT_TRUE(stream.IsPlaying());
        EXPECT_TRUE(stream.Stop());
        EXPECT_FALSE(stream.IsPlaying());
        EXPECT_FALSE(stream.IsLoop());
    }
    const std::vector<int16_t> out = Output();
    std::optional<size_t> at = AlignFirstSounding(out, 0, decoded);
    ASSERT_TRUE(at);
    const Sounding heard = FindSounding(out);
    const size_t frames = heard.last + 1 - *at;
    EXPECT_GT(frames, decoded.size() / 2 + kRate / 2); // well past the seam
    EXPECT_TRUE(SameFrames(out, *at, decoded, 0, frames, true));
}

// The first fill queues 4/3 s, refills follow, the drain pads with silence
// and stops the ring shortly after the last real frame; IsPlaying holds
// until then and GetPosition is 0 afterwards.
TEST_F(StreamTest, ThreeSecondStreamStopsShortlyAfterItsEnd)
{
    const std::string path = Write("three.ogg", TestFile("ogg", 2, kRate, kRate * 3));
    const std::vector<int16_t> expected = AsOutput(DecodeAll(path), 2, 16);
    // The device's count just before the last IsPlaying that found the ring
    // playing, and just after the first that did not: the ring stopped in
    // between, however long this thread stood still.
    uint64_t callsPlaying = 0;
    uint64_t callsStopped = 0;
    {
        CWaveSoundDSStream stream(Device());
        ASSERT_TRUE(stream.Load(path));
        ASSERT_TRUE(stream.Play(false, 0));
        EXPECT_TRUE(stream.IsPlaying());
        EXPECT_TRUE(WaitFor([&] { return stream.GetPosition() >= 2000; }));
        EXPECT_TRUE(WaitFor([&] {
            const uint64_t calls = Calls();
            if (stream.IsPlaying()) {
                callsPlaying = calls;
                return false;
            }
            callsStopped = Calls();
            return true;
        }));
        EXPECT_EQ(stream.GetPosition(), 0);
        EXPECT_FALSE(stream.IsPaused());
    }
    const std::vector<int16_t> out = Output();
    ExpectPlayedOnce(out, expected);
    const size_t lastSounding = FindSounding(out).last;
    // One period of slack: the count goes up after the period is mixed.
    EXPECT_GT(callsStopped * kPeriod + kPeriod, lastSounding);
    // The refill thread stops the ring at its next wake after the end; a
    // machine under load can hold that thread back, so the bound allows most
    // of the two-second ring, which is silence past the end.
    EXPECT_LT(callsPlaying * kPeriod, lastSounding + kRate * 3 / 2);
}

// At 32 kHz stereo the fill and the threshold are not whole frames unless
// rounded down, and Ogg Vorbis gives whole frames only. On a device whose
// output runs at 32 kHz the stream plays every sample once, and looping it
// goes on across the seam and stops at once.
TEST_F(StreamTest, ThirtyTwoKilohertzStreamPlaysWholeAndLoops)
{
    const uint32_t rate = 32000;
    const WAVEFORMATEX output = Pcm(2, rate, 16);
    const std::string path = Write("32k.ogg", TestFile("ogg", 2, rate, rate * 3));
    const std::vector<int16_t> decoded = AsOutput(DecodeAll(path), 2, 16);
    ASSERT_EQ(decoded.size(), size_t(rate) * 3 * 2);
    OpenDevice(&output);
    {
        CWaveSoundDSStream stream(Device());
        ASSERT_TRUE(stream.Load(path));
        ASSERT_TRUE(stream.Play(false, 0));
        EXPECT_TRUE(WaitFor([&] { return !stream.IsPlaying(); }));
    }
    ExpectPlayedOnce(Output(), decoded);

    OpenDevice(&output);
    {
        CWaveSoundDSStream stream(Device());
        ASSERT_TRUE(stream.Load(path));
        ASSERT_TRUE(stream.Play(true, 0));
        ASSERT_TRUE(WaitForOutput(4.0, rate));
        EXPECT_TRUE(stream.IsPlaying());
        FinishesWithin(std::chrono::seconds(5), "Stop of a looping 32 kHz stream", [&] { EXPECT_TRUE(stream.Stop()); });
        EXPECT_FALSE(stream.IsPlaying());
    }
    const std::vector<int16_t> out = Output();
    std::optional<size_t> at = AlignFirstSounding(out, 0, decoded);
    ASSERT_TRUE(at);
    const size_t frames = FindSounding(out).last + 1 - *at;
    EXPECT_GT(frames, size_t(rate) * 3 + rate / 3);
    EXPECT_TRUE(SameFrames(out, *at, decoded, 0, frames, true));
}

// Pause at 5.3 s and Replay: play resumes at the position Pause heard, on
// the whole second for Ogg Vorbis and on the frame for WAVE, with nothing
// shifted.
TEST_F(StreamTest, PauseResumesAtTheSecondForOggAndAtTheFrameForWave)
{
    const std::string paths[] = {Write("pause.ogg", TestFile("ogg", 2, kRate, kRate * 7)),
        Write("pause.wav", TestFile("wav", 2, kRate, kRate * 7))};
    for (const std::string& path : paths) {
        const bool ogg = path.ends_with(".ogg");
        if (!ogg)
            OpenDevice();
        const std::vector<int16_t> decoded = AsOutput(DecodeAll(path), 2, 16);
        {
            CWaveSoundDSStream stream(Device());
            ASSERT_TRUE(stream.Load(path)) << path;
            ASSERT_TRUE(stream.Play(false, 4000)) << path;
            ASSERT_TRUE(WaitFor([&] { return stream.GetPosition() >= 5300; })) << path;
            EXPECT_TRUE(stream.Pause()) << path;
            EXPECT_TRUE(stream.IsPaused()) << path;
            EXPECT_FALSE(stream.IsPlaying()) << path;
            EXPECT_FALSE(stream.Pause()) << path; // a second Pause keeps the position
            ASSERT_TRUE(WaitForOutput(0.3)) << path;
            EXPECT_TRUE(stream.Replay()) << path;
            EXPECT_FALSE(stream.IsPaused()) << path;
            EXPECT_TRUE(WaitFor([&] { return stream.GetPosition() >= 5800; })) << path;
            EXPECT_TRUE(stream.Stop()) << path;
        }
        const std::vector<int16_t> out = Output();
        const std::vector<Sounding> runs = SoundingRuns(out, 4096);
        ASSERT_EQ(runs.size(), 2u) << path;
        const size_t start = 4 * kRate;
        EXPECT_TRUE(SameFrames(out, runs[0].first, decoded, start, runs[0].Frames())) << path;
        const size_t pausedAt = start + runs[0].Frames();
        if (ogg) {
            EXPECT_TRUE(SameFrames(out, runs[1].first, decoded, 5 * kRate, runs[1].Frames())) << path;
            continue;
        }
        std::optional<size_t> resumedAt;
        for (size_t k = pausedAt - 300; k < pausedAt + 300 && !resumedAt; ++k) {
            if (SameFrames(out, runs[1].first, decoded, k, runs[1].Frames()))
                resumedAt = k;
        }
        ASSERT_TRUE(resumedAt) << path << ": no frame near " << pausedAt << " resumes";
        // On the frame of a whole millisecond: 44.1 frames a millisecond.
        const size_t ms = (*resumedAt * 10 + 440) / 441;
        EXPECT_EQ(ms * 441 / 10, *resumedAt) << path;
    }
}

// The jump comes after what was queued, without a gap.
TEST_F(StreamTest, SetPositionIsHeardAfterTheQueuedSound)
{
    const std::string path = Write("jump.wav", TestFile("wav", 2, kRate, kRate * 8));
    const std::vector<int16_t> decoded = AsOutput(DecodeAll(path), 2, 16);
    // The device's count on either side of the SetPosition.
    uint64_t callsBefore = 0;
    uint64_t callsAfter = 0;
    {
        CWaveSoundDSStream stream(Device());
        ASSERT_TRUE(stream.Load(path));
        ASSERT_TRUE(stream.Play(false, 0));
        ASSERT_TRUE(WaitFor([&] { return stream.GetPosition() >= 1000; }));
        callsBefore = Calls();
        ASSERT_TRUE(stream.SetPosition(5000));
        callsAfter = Calls();
        ASSERT_TRUE(WaitForOutput(2.5));
        EXPECT_TRUE(stream.Stop());
    }
    const std::vector<int16_t> out = Output();
    std::optional<size_t> at = AlignFirstSounding(out, 0, decoded);
    ASSERT_TRUE(at);
    size_t jump = *at;
    while (jump < out.size() / 2 && out[2 * jump] == decoded[2 * (jump - *at)] &&
        out[2 * jump + 1] == decoded[2 * (jump - *at) + 1])
        ++jump;
    EXPECT_TRUE(SameFrames(out, jump, decoded, 5 * kRate, kRate));
    // What was queued when the position was set: heard from between the two
    // counts (and the period being mixed) on.
    EXPECT_GT((double(jump) - double(callsBefore * kPeriod)) / kRate, 0.5);
    EXPECT_LT((double(jump) - double((callsAfter + 1) * kPeriod)) / kRate, 1.6);
}

// Replay on a stream that plays (and was not paused) starts it over from 0.
TEST_F(StreamTest, ReplayOnAPlayingStreamStartsOverFromTheStart)
{
    const std::string path = Write("replay.wav", TestFile("wav", 2, kRate, kRate * 8));
    CWaveSoundDSStream stream(Device());
    ASSERT_TRUE(stream.Load(path));
    ASSERT_TRUE(stream.Play(false, 3000));
    ASSERT_TRUE(WaitFor([&] { return stream.GetPosition() >= 3200; }));
    const uint64_t before = Calls();
    ASSERT_TRUE(stream.Replay());
    const int32_t position = stream.GetPosition();
    const uint64_t after = Calls();
    EXPECT_TRUE(stream.IsPlaying());
    EXPECT_FALSE(stream.IsPaused());
    // No more can have been heard since than the device mixed meanwhile.
    EXPECT_LE(position, int64_t((after + 1 - before) * kPeriod * 1000 / kRate) + 1);
    EXPECT_TRUE(WaitFor([&] { return stream.GetPosition() >= 200; }));
    EXPECT_TRUE(stream.Stop());
}

// Stop and Pause end the refill thread's sleep: with a minute between
// refills, they return at once.
TEST_F(StreamTest, StopWhileTheRefillThreadSleepsReturnsAtOnce)
{
    const std::string path = Write("sleep.wav", TestFile("wav", 2, kRate, kRate * 4));
    struct Case {
        const char* name;
        bool (CWaveSoundDSStream::*end)();
    } cases[] = {{"Stop", &CWaveSoundDSStream::Stop}, {"Pause", &CWaveSoundDSStream::Pause}};
    for (const Case& c : cases) {
        CWaveSoundDSStream stream(Device());
        ASSERT_TRUE(stream.Load(path)) << c.name;
        stream.SetRefillInterval(60000);
        ASSERT_TRUE(stream.Play(false, 0)) << c.name;
        // Heard: the ring plays, and its thread sleeps until the first refill.
        ASSERT_TRUE(WaitFor([&] { return stream.GetPosition() > 0; })) << c.name;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE((stream.*c.end)()) << c.name;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << c.name;
        EXPECT_FALSE(stream.IsRunning()) << c.name;
        EXPECT_FALSE(stream.IsPlaying()) << c.name;
    }
}

// 8-bit samples are silent at 0x80: the stream's first fill and its padding
// after the end are silence, where zero bytes would be the loudest sample.
TEST_F(StreamTest, EightBitStreamIsPaddedWithSilence)
{
    const std::string path = Write("eight.wav", MakeWave(Pcm(1, kRate, 8), EightBit(Chirp(1, kRate, kRate * 2))));
    const std::vector<uint8_t> bytes = DecodeAll(path);
    const std::vector<int16_t> expected =
        AsOutput(std::vector<uint8_t>(bytes.begin() + kRate * 18 / 10, bytes.end()), 1, 8);
    {
        CWaveSoundDSStream stream(Device());
        ASSERT_TRUE(stream.Load(path));
        ASSERT_TRUE(stream.Play(false, 1800));
        EXPECT_TRUE(WaitFor([&] { return !stream.IsPlaying(); }));
    }
    ExpectPlayedOnce(Output(), expected);
}

// A ring lost while it plays is restored by the next IsPlaying, which ends
// and joins the refill thread before it plays on from the position heard;
// one lost while paused is restored and stays paused.
TEST_F(StreamTest, LostRingIsRestoredWithoutRecursion)
{
    const std::string path = Write("lost.ogg", TestFile("ogg", 2, kRate, kRate * 4));
    const size_t threads = CThreadRegistry::Get().GetCount();
    CWaveSoundDSStream stream(Device());
    ASSERT_TRUE(stream.Load(path));
    ASSERT_TRUE(stream.SetVolume(-300));
    ASSERT_TRUE(stream.Play(true, 0));
    ASSERT_TRUE(WaitFor([&] { return stream.GetPosition() >= 1200; }));
    EXPECT_EQ(CThreadRegistry::Get().GetCount(), threads + 1);

    ASSERT_TRUE(stream.LoseRing(true, true));
    bool playing = false;
    FinishesWithin(std::chrono::seconds(10), "IsPlaying on a lost ring", [&] { playing = stream.IsPlaying(); });
    EXPECT_TRUE(playing);
    EXPECT_EQ(stream.GetVolume(), -300);
    EXPECT_TRUE(stream.IsLoop());
    // From the second below what was heard.
    EXPECT_TRUE(WaitFor([&] {
        const int32_t p = stream.GetPosition();
        return p >= 1100 && p < 2000;
    }));
    EXPECT_TRUE(WaitFor([&] { return stream.GetPosition() >= 1500; }));
    EXPECT_EQ(CThreadRegistry::Get().GetCount(), threads + 1);

    ASSERT_TRUE(stream.Pause());
    ASSERT_TRUE(stream.LoseRing(false, false));
    FinishesWithin(std::chrono::seconds(10), "IsPlaying on a lost paused ring", [&] { playing = stream.IsPlaying(); });
    EXPECT_FALSE(playing);
    EXPECT_TRUE(stream.IsPaused());
    EXPECT_EQ(CThreadRegistry::Get().GetCount(), threads);
    ASSERT_TRUE(stream.Replay());
    EXPECT_TRUE(stream.IsPlaying());
    EXPECT_TRUE(WaitFor([&] {
        const int32_t p = stream.GetPosition();
        return p >= 1100 && p < 1900;
    }));
    EXPECT_TRUE(stream.Stop());
    EXPECT_EQ(CThreadRegistry::Get().GetCount(), threads);
}

// The refill thread restores a ring lost under it and starts over, four
// times; the fifth loss ends the run, and nothing is left starting.
TEST_F(StreamTest, FifthLossEndsTheRun)
{
    const std::string path = Write("losses.wav", TestFile("wav", 2, kRate, kRate * 3));
    CWaveSoundDSStream stream(Device());
    ASSERT_TRUE(stream.Load(path));
    ASSERT_TRUE(stream.Play(true, 0));
    for (int loss = 1; loss <= 5; ++loss) {
        ASSERT_TRUE(WaitFor([&] { return stream.LoseRing(false, true); })) << "loss " << loss;
    }
    EXPECT_TRUE(WaitFor([&] { return !stream.IsRunning(); }));
    EXPECT_FALSE(stream.IsPlaying());
    // It plays again when asked.
    ASSERT_TRUE(stream.Play(true, 2500));
    EXPECT_TRUE(stream.IsPlaying());
    EXPECT_TRUE(stream.Stop());
    EXPECT_FALSE(stream.IsPlaying());
    EXPECT_EQ(stream.GetPosition(), 0);
}

// Play again and again while the last run drains to its end: each new run
// starts from its own position and plays, and the state its finish clears
// never reaches the next one (run under ThreadSanitizer in CI).
TEST_F(StreamTest, DrainFinishingWhilePlayStartsAgain)
{
    const std::string path = Write("tail.wav", TestFile("wav", 2, kRate, kRate * 2));
    const size_t threads = CThreadRegistry::Get().GetCount();
    CWaveSoundDSStream stream(Device());
    ASSERT_TRUE(stream.Load(path));
    for (int i = 0; i < 48; ++i) {
        ASSERT_TRUE(stream.Play(false, 1900)) << "play " << i;
        const uint64_t calls = Calls();
        const bool playing = stream.IsPlaying();
        const int32_t position = stream.GetPosition();
        // 100 ms to play: unless this thread stood still that long, the run
        // has not ended yet.
        if (Calls() < calls + 3) {
            EXPECT_TRUE(playing) << "play " << i;
            EXPECT_GE(position, 1850) << "play " << i;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(60 + (i * 7) % 90));
    }
    EXPECT_TRUE(WaitFor([&] { return !stream.IsPlaying(); }));
    EXPECT_EQ(stream.GetPosition(), 0);
    EXPECT_TRUE(WaitFor([&] { return CThreadRegistry::Get().GetCount() == threads; }));
}

TEST_F(StreamTest, WithoutARingEveryOperationFails)
{
    CWaveSoundDSStream stream(Device());
    EXPECT_FALSE(stream.Load(m_Dir.EnginePath("none.ogg")));
    EXPECT_FALSE(stream.Play(false, 0));
    EXPECT_FALSE(stream.Replay());
    EXPECT_FALSE(stream.Pause());
    EXPECT_FALSE(stream.Stop());
    EXPECT_FALSE(stream.SetPosition(0));
    EXPECT_FALSE(stream.IsPlaying());
    EXPECT_FALSE(stream.Restore());
    EXPECT_FALSE(stream.LoseRing(false, false));
    EXPECT_EQ(stream.GetLength(), 0);
    EXPECT_EQ(stream.GetPosition(), 0);
    EXPECT_EQ(stream.GetFileName(), "");
    CSoundFile closed;
    EXPECT_FALSE(stream.Load("x.ogg", closed));
}
