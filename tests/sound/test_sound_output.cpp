// What a player hears, read back from SDL's disk driver: the device's output
// at 44100 Hz, stereo, 16 bits.
#include "engine/sound/CDirectSound.h"
#include "engine/sound/CDirectSoundBuffer.h"
#include "tests/sound/SoundTestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kOutputRate = 44100;
// Levels are in hundredths of a decibel, so -600 is a factor of 10^(-6/20) = 10^-0.3, about 0.501.
const double kHalfAmplitude = std::pow(10.0, -0.3); // -600: 6 dB down

// One buffer's content and settings. The samples are 16-bit, interleaved when the format is
// stereo, so the format has to say 16 bits too.
struct Voice {
    WAVEFORMATEX format;
    std::vector<int16_t> samples;
    int32_t volume = 0;
    int32_t pan = 0;
    // Zero means SetFrequency is not called and the buffer plays at its format's rate.
    uint32_t frequency = 0;
};

std::vector<std::unique_ptr<CDirectSoundBuffer>> MakeBuffers(CDirectSound& device, const std::vector<Voice>& voices)
{
    std::vector<std::unique_ptr<CDirectSoundBuffer>> buffers;
    for (const Voice& v : voices) {
        auto buffer = std::make_unique<CDirectSoundBuffer>(&device);
        // Two bytes for each 16-bit sample; the vector already counts both channels.
        const uint32_t bytes = static_cast<uint32_t>(v.samples.size() * 2);
        EXPECT_TRUE(buffer->Create(&v.format, bytes));
        EXPECT_TRUE(Fill(*buffer, v.samples.data(), bytes));
        EXPECT_TRUE(buffer->SetVolume(v.volume));
        EXPECT_TRUE(buffer->SetPan(v.pan));
        if (v.frequency) {
            EXPECT_TRUE(buffer->SetFrequency(v.frequency));
        }
        buffers.push_back(std::move(buffer));
    }
    return buffers;
}

// Plays the voices once each, together, and returns the device's output.
std::vector<int16_t> PlayOnce(const std::vector<Voice>& voices)
{
    AudioDriver disk("disk");
    {
        CDirectSound device(TestWindow());
        if (!device.GetDirectSound()) {
            ADD_FAILURE() << "no device under SDL's disk driver";
            return {};
        }
        auto buffers = MakeBuffers(device, voices);
        for (auto& buffer : buffers)
            EXPECT_EQ(buffer->Play(false), 1);
        // The buffers do not loop, so each stops by itself at its end; the wait is over when none
        // is playing.
        EXPECT_TRUE(WaitFor([&] {
            for (auto& buffer : buffers) {
                if (IsPlaying(*buffer))
                    return false;
            }
            return true;
        }));
    }
    // Read only after the inner block has destroyed the buffers and the device, so nothing is
    // still adding to the output.
    return disk.ReadSamples();
}

std::vector<int16_t> Constant(uint32_t frames, int16_t left, int16_t right)
{
    std::vector<int16_t> samples(2 * size_t(frames));
    for (uint32_t f = 0; f < frames; ++f) {
        samples[2 * f] = left;
        samples[2 * f + 1] = right;
    }
    return samples;
}

} // namespace

TEST(SoundOutput, ToneFromEachRatePlaysAtItsPitchAndLevel)
{
    struct Case {
        uint16_t channels;
        uint32_t rate;
    } cases[] = {{2, 44100}, {1, 22050}, {2, 48000}};
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.rate) + " Hz, " + std::to_string(c.channels) + " channel(s)";
        // A quarter of a second at the voice's own rate. At 48000 Hz that is 12000 frames, which
        // must come out as 11025 at 44100 Hz; the check allows 3 frames either way.
        const uint32_t frames = c.rate / 4;
        std::vector<int16_t> out =
            PlayOnce({{Pcm(c.channels, c.rate, 16), Cosine(c.channels, c.rate, 1000, 16000, frames)}});
        Sounding s = FindSounding(out);
        ASSERT_GT(s.Frames(), 0u) << name;
        EXPECT_NEAR(double(s.Frames()), kOutputRate / 4, 3) << name;
        for (int channel = 0; channel < 2; ++channel) {
            EXPECT_NEAR(Frequency(out, channel, s.first, s.last, kOutputRate), 1000, 2) << name;
            // A sine wave's peak is its RMS times the square root of 2, which turns the measured
            // RMS back into the 16000 the tone was made with. The tolerance is 2 percent, or 320.
            EXPECT_NEAR(Rms(out, channel, s.first, s.last) * std::sqrt(2.0), 16000, 16000 * 0.02) << name;
        }
    }
}

TEST(SoundOutput, SetFrequencyDoublingTheRateDoublesThePitch)
{
    FrequencyControl on(true);
    // 11025 frames last a quarter of a second at 44100 Hz. Read at 88200 Hz they last an eighth,
    // about 5512 output frames, and the 1000 Hz tone is heard at 2000 Hz.
    Voice voice{Pcm(1, 44100, 16), Cosine(1, 44100, 1000, 16000, 11025)};
    voice.frequency = 88200;
    std::vector<int16_t> out = PlayOnce({voice});
    Sounding s = FindSounding(out);
    ASSERT_GT(s.Frames(), 0u);
    EXPECT_NEAR(double(s.Frames()), kOutputRate / 8, 3);
    EXPECT_NEAR(Frequency(out, 0, s.first, s.last, kOutputRate), 2000, 4);
    EXPECT_NEAR(Frequency(out, 1, s.first, s.last, kOutputRate), 2000, 4);
}

// A mono tone, so that it feeds both sides before the pan.
TEST(SoundOutput, VolumeAndPanSetTheLevelOfEachSide)
{
    struct Case {
        int32_t volume;
        // Pan only lowers one side, in the same units as the volume: a negative value lowers the
        // right, a positive one the left, and the other side stays at full level.
        int32_t pan;
        double left; // times the full level; 0 is exact silence
        double right;
    } cases[] = {
        {-600, 0, kHalfAmplitude, kHalfAmplitude},
        {-10000, 0, 0, 0},
        {0, -10000, 1, 0},
        {0, -600, 1, kHalfAmplitude},
        {0, 600, kHalfAmplitude, 1},
        {0, 10000, 0, 1},
    };
    const double fullRms = 16000 / std::sqrt(2.0);
    for (const Case& c : cases) {
        const std::string name = "volume " + std::to_string(c.volume) + " pan " + std::to_string(c.pan);
        Voice voice{Pcm(1, 44100, 16), Cosine(1, 44100, 1000, 16000, 4410)};
        voice.volume = c.volume;
        voice.pan = c.pan;
        std::vector<int16_t> out = PlayOnce({voice});
        // An empty recording would pass the silence count below without proving anything.
        ASSERT_FALSE(out.empty()) << name;
        Sounding s = FindSounding(out);
        const double expected[2] = {c.left, c.right};
        for (int channel = 0; channel < 2; ++channel) {
            // Silence is checked exactly, sample by sample, over the whole recording; a ratio with
            // a tolerance would let faint noise through. The comparison with 0 is exact because
            // the table holds a literal 0.
            if (expected[channel] == 0) {
                size_t loud = 0;
                // Samples alternate left and right, so starting at the channel number and stepping
                // by 2 visits one side only.
                for (size_t i = channel; i < out.size(); i += 2)
                    loud += out[i] != 0;
                EXPECT_EQ(loud, 0u) << name << " channel " << channel;
            } else {
                // Keeps the RMS from being taken over an empty range.
                ASSERT_GT(s.Frames(), 0u) << name;
                EXPECT_NEAR(Rms(out, channel, s.first, s.last) / fullRms, expected[channel], 0.015)
                    << name << " channel " << channel;
            }
        }
    }
}

// Both buffers loop a constant level that alone fits and together overflows.
TEST(SoundOutput, TwoLoudBuffersSaturateInsteadOfWrapping)
{
    AudioDriver disk("disk");
    {
        CDirectSound device(TestWindow());
        ASSERT_NE(device.GetDirectSound(), nullptr);
        const uint32_t frames = 44100;
        auto buffers = MakeBuffers(device,
            {{Pcm(2, 44100, 16), Constant(frames, 20000, -20000)},
                {Pcm(2, 44100, 16), Constant(frames, 20000, -20000)}});
        ASSERT_EQ(buffers[0]->Play(true), 1);
        ASSERT_EQ(buffers[1]->Play(true), 1);
        // Every frame the first takes from here on is mixed with the second:
        // wait for two periods of them.
        const uint32_t start = PlayCursor(*buffers[0]);
        // The buffer loops, so the cursor can fall back below start. Adding the buffer's size,
        // 176400 bytes, before subtracting keeps the unsigned difference right: from 170000 round
        // to 1600 gives 8000 bytes passed, still short of the 8192 waited for.
        EXPECT_TRUE(WaitFor([&] { return (PlayCursor(*buffers[0]) + frames * 4 - start) % (frames * 4) >= 2048 * 4; }));
        EXPECT_TRUE(buffers[0]->Stop());
        EXPECT_TRUE(buffers[1]->Stop());
    }
    std::vector<int16_t> out = disk.ReadSamples();
    size_t saturated = 0, other = 0;
    for (size_t f = 0; f < out.size() / 2; ++f) {
        const int16_t left = out[2 * f], right = out[2 * f + 1];
        // The sum of 40000 does not fit in 16 bits and must be held at 32767, and -40000 at
        // -32768. Wrapping would give -25536 and 25536, which land in the other count.
        if (left == 32767 && right == -32768)
            ++saturated;
        else if (!(left == 20000 && right == -20000) && !(left == 0 && right == 0))
            ++other;
    }
    EXPECT_GE(saturated, 1024u);
    EXPECT_EQ(other, 0u);
}

// The output after Stop is exact silence from a frame boundary on, and holds
// exactly the frames the play cursor passed.
TEST(SoundOutput, StoppedBufferGoesSilentAtAFrameBoundary)
{
    AudioDriver disk("disk");
    // Declared outside the block because it is compared with the recording, which is read after
    // the buffer is gone.
    uint32_t stoppedAt = 0;
    {
        CDirectSound device(TestWindow());
        ASSERT_NE(device.GetDirectSound(), nullptr);
        auto buffers = MakeBuffers(device, {{Pcm(2, 44100, 16), Constant(44100, 1000, -1000)}});
        ASSERT_EQ(buffers[0]->Play(true), 1);
        // At least 4410 frames, a tenth of a second, must have been taken before Stop, so that
        // there is sound to measure.
        EXPECT_TRUE(WaitFor([&] { return PlayCursor(*buffers[0]) >= 4410 * 4; }));
        EXPECT_TRUE(buffers[0]->Stop());
        EXPECT_FALSE(IsPlaying(*buffers[0]));
        stoppedAt = PlayCursor(*buffers[0]);
    }
    std::vector<int16_t> out = disk.ReadSamples();
    Sounding s = FindSounding(out);
    // The cursor is a byte offset and a stereo 16-bit frame has 4 bytes, so dividing by 4 gives
    // the number of frames that should be heard.
    EXPECT_EQ(s.Frames(), stoppedAt / 4);
    size_t wrong = 0;
    for (size_t f = s.first; f <= s.last && f < out.size() / 2; ++f)
        wrong += out[2 * f] != 1000 || out[2 * f + 1] != -1000;
    EXPECT_EQ(wrong, 0u);
}

TEST(SoundOutput, OneShotBufferEndsAfterItsLastWholeFrame)
{
    AudioDriver disk("disk");
    {
        CDirectSound device(TestWindow());
        ASSERT_NE(device.GetDirectSound(), nullptr);
        CDirectSoundBuffer buffer(&device);
        WAVEFORMATEX format = Pcm(2, 44100, 16);
        // A trailing part frame, as static sounds sized in milliseconds have.
        ASSERT_TRUE(buffer.Create(&format, 2205 * 4 + 2));
        std::vector<int16_t> samples = Constant(2205, 1000, -1000);
        // This lone sample fills the 2 bytes after the last whole frame. If the mixer played it,
        // the recording would hold 2206 sounding frames instead of 2205.
        samples.push_back(3000);
        ASSERT_TRUE(Fill(buffer, samples.data(), 2205 * 4 + 2));
        ASSERT_EQ(buffer.Play(false), 1);
        EXPECT_TRUE(WaitFor([&] { return !IsPlaying(buffer); }));
        // A buffer that ran to its end is back at its start, not left at the end.
        EXPECT_EQ(PlayCursor(buffer), 0u);
    }
    EXPECT_EQ(FindSounding(disk.ReadSamples()).Frames(), 2205u);
}

// A fresh 8-bit buffer holds its format's silence, 0x80: played, it is
// silent, where zero bytes would be the most negative sample.
TEST(SoundOutput, FreshEightBitBufferIsSilent)
{
    AudioDriver disk("disk");
    {
        CDirectSound device(TestWindow());
        ASSERT_NE(device.GetDirectSound(), nullptr);
        CDirectSoundBuffer buffer(&device);
        WAVEFORMATEX format = Pcm(1, 22050, 8);
        ASSERT_TRUE(buffer.Create(&format, 11025));
        // Looped, so the buffer cannot run out before the wait below is met.
        ASSERT_EQ(buffer.Play(true), 1);
        EXPECT_TRUE(WaitFor([&] { return PlayCursor(buffer) >= 4096; }));
        EXPECT_TRUE(buffer.Stop());
    }
    std::vector<int16_t> out = disk.ReadSamples();
    // Shows that something was recorded: an empty output would have no sounding frames either. The
    // 4096 bytes waited for are 4096 frames at 22050 Hz, about 8192 at the output rate, so asking
    // for 4096 leaves a wide margin.
    EXPECT_GE(out.size(), 4096u * 2);
    EXPECT_EQ(FindSounding(out).Frames(), 0u);
}
