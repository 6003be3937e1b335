/*
 * Exercises the software mixer and its DirectSound-style buffers without an audio device: the
 * tests act as the device and call Pull for as many output frames as they need. Helpers build PCM
 * formats, create buffers, fill them through Lock and Unlock and read back cursors and status; the
 * tests then compare pulled samples with values worked out by hand. Most tests create their own
 * mixer, so sounds and counts do not leak between them. A buffer has to be created, filled and
 * played before Pull can deliver its samples, and its cursors move as frames are pulled, not with
 * the clock. The last test adds a second thread that writes while the main thread pulls.
 */
#include "engine/platform/AudioBuffer.h"
#include "engine/platform/AudioMixer.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace platform;

namespace {

// Leaves out frequency control, so tests that call SetFrequency with success add
// DSBCAPS_CTRLFREQUENCY themselves.
constexpr uint32_t kControls = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN;

// Derives the dependent fields so that they agree: 2 channels of 16 bits at 44100 give a block of
// 4 bytes and 176400 bytes per second. Tests of bad formats start from this and spoil single
// fields.
WAVEFORMATEX Pcm(uint16_t channels, uint32_t rate, uint16_t bits)
{
    uint16_t block = static_cast<uint16_t>(channels * bits / 8);
    return WAVEFORMATEX{kFormatTagPcm, channels, rate, rate * block, block, bits, 0};
}

// Hands the raw result to out, which then owns the buffer; whatever out held before is destroyed.
// On a refusal made is null and out ends up empty.
int32_t Make(
    AudioMixer& mixer, const WAVEFORMATEX& format, uint32_t bytes, uint32_t flags, std::unique_ptr<AudioBuffer>& out)
{
    DSBUFFERDESC desc{DSBUFFERDESC_SIZE, flags, bytes, 0, &format};
    AudioBuffer* made = nullptr;
    int32_t result = mixer.CreateSoundBuffer(&desc, &made);
    out.reset(made);
    return result;
}

// Uses EXPECT because the fatal ASSERT macros need a function returning void. A failed creation is
// reported, but the caller still gets a null pointer back.
std::unique_ptr<AudioBuffer> MakeBuffer(
    AudioMixer& mixer, const WAVEFORMATEX& format, uint32_t bytes, uint32_t flags = kControls)
{
    std::unique_ptr<AudioBuffer> buffer;
    EXPECT_EQ(Make(mixer, format, bytes, flags, buffer), kAudioOk);
    return buffer;
}

// A primary buffer is described with zero bytes and no format, since it takes both from the
// output; giving it a size is refused.
std::unique_ptr<AudioBuffer> MakePrimary(AudioMixer& mixer)
{
    DSBUFFERDESC desc{DSBUFFERDESC_SIZE, DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRLVOLUME, 0, 0, nullptr};
    AudioBuffer* made = nullptr;
    EXPECT_EQ(mixer.CreateSoundBuffer(&desc, &made), kAudioOk);
    return std::unique_ptr<AudioBuffer>(made);
}

// Writes bytes at offset through Lock and Unlock.
void Write(AudioBuffer& buffer, uint32_t offset, const void* data, uint32_t bytes)
{
    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t n1 = 0, n2 = 0;
    // A failed ASSERT here leaves Write but not the test that called it, which carries on with the
    // buffer unfilled.
    ASSERT_EQ(buffer.Lock(offset, bytes, &p1, &n1, &p2, &n2), kAudioOk);
    std::memcpy(p1, data, n1);
    // The second part exists only when the range wraps past the ring's end. Its source starts n1
    // bytes in, where the first part stopped.
    if (n2)
        std::memcpy(p2, static_cast<const uint8_t*>(data) + n1, n2);
    ASSERT_EQ(buffer.Unlock(p1, n1, p2, n2), kAudioOk);
}

void WriteSamples(AudioBuffer& buffer, const std::vector<int16_t>& samples)
{
    Write(buffer, 0, samples.data(), static_cast<uint32_t>(samples.size() * 2));
}

// Sizes the result by the mixer's present channel count, so it stays right after a primary buffer
// changes the output format. The 0x5555 fill is neither silence nor an expected sample, so frames
// that the mixer fails to write show up in comparisons.
std::vector<int16_t> Pull(AudioMixer& mixer, uint32_t frames)
{
    std::vector<int16_t> out(size_t(frames) * mixer.GetOutputFormat().channels, 0x5555);
    mixer.Pull(out.data(), frames);
    return out;
}

uint32_t PlayCursor(AudioBuffer& buffer)
{
    // Starts at a value no cursor can have, so a call that succeeds without storing anything is
    // noticed.
    uint32_t play = 0xFFFFFFFFu;
    EXPECT_EQ(buffer.GetCurrentPosition(&play, nullptr), kAudioOk);
    return play;
}

uint32_t Status(AudioBuffer& buffer)
{
    uint32_t status = 0xFFFFFFFFu;
    EXPECT_EQ(buffer.GetStatus(&status), kAudioOk);
    return status;
}

// Samples over the whole range, extremes included, from a fixed recurrence.
std::vector<int16_t> Noise(size_t count)
{
    // Count must be at least 2, because the first two samples are overwritten with the extremes.
    // The unsigned arithmetic wraps by definition, which makes the sequence the same on each run
    // and platform.
    std::vector<int16_t> samples(count);
    uint32_t x = 12345;
    for (size_t i = 0; i < count; ++i) {
        x = x * 1103515245u + 12345u;
        samples[i] = static_cast<int16_t>(x >> 16);
    }
    samples[0] = -32768;
    samples[1] = 32767;
    return samples;
}

} // namespace

// Each refused format breaks one rule while the rest stays plausible, so the result code points to
// a single check. Formats fail with kAudioBadFormat, sizes and descriptors with
// kAudioBadParameter.
TEST(AudioMixer, BufferFormatsAndSizesTakenAndRefused)
{
    AudioMixer mixer(Pcm(2, 44100, 16), 1024);
    WAVEFORMATEX wrongTag = Pcm(2, 44100, 16);
    wrongTag.formatTag = 3;
    WAVEFORMATEX bits24 = Pcm(2, 44100, 24);
    WAVEFORMATEX channels3 = Pcm(3, 44100, 16);
    WAVEFORMATEX wrongRate = Pcm(2, 44100, 16);
    // The block stays 4 bytes, so 44100 frames need 176400 bytes per second and this 88200
    // contradicts it.
    wrongRate.avgBytesPerSec = 44100 * 2;
    WAVEFORMATEX wrongBlock = Pcm(1, 22050, 8);
    // One 8-bit channel needs a block of 1. The byte rate is raised to 22050 * 2 = 44100 to match
    // the wrong block, so that the block alignment alone is at fault.
    wrongBlock.blockAlign = 2;
    wrongBlock.avgBytesPerSec = 44100;
    struct Case {
        const char* name;
        WAVEFORMATEX format;
        uint32_t bytes;
        int32_t result;
    } cases[] = {
        {"16-bit stereo", Pcm(2, 44100, 16), 4096, kAudioOk},
        {"8-bit mono", Pcm(1, 22050, 8), 1, kAudioOk},
        {"lowest rate", Pcm(1, 100, 16), 200, kAudioOk},
        {"highest rate", Pcm(2, 200000, 8), 400, kAudioOk},
        {"a trailing part frame", Pcm(2, 48000, 16), 4 * 100 + 2, kAudioOk},
        {"format tag 3", wrongTag, 4096, kAudioBadFormat},
        {"24 bits", bits24, 4096, kAudioBadFormat},
        {"3 channels", channels3, 4096, kAudioBadFormat},
        {"wrong bytes per second", wrongRate, 4096, kAudioBadFormat},
        {"wrong block alignment", wrongBlock, 4096, kAudioBadFormat},
        {"rate 99", Pcm(1, 99, 16), 4096, kAudioBadFormat},
        {"rate 200001", Pcm(1, 200001, 16), 4096, kAudioBadFormat},
        {"no bytes", Pcm(2, 44100, 16), 0, kAudioBadParameter},
        {"less than a frame", Pcm(2, 44100, 16), 3, kAudioBadParameter},
        {"beyond the largest size", Pcm(1, 8000, 8), kAudioBufferBytesMax + 1, kAudioBadParameter},
    };
    for (const Case& c : cases) {
        std::unique_ptr<AudioBuffer> buffer;
        EXPECT_EQ(Make(mixer, c.format, c.bytes, kControls, buffer), c.result) << c.name;
        EXPECT_EQ(buffer != nullptr, c.result == kAudioOk) << c.name;
    }
    // Each buffer made in the loop was destroyed at the end of its pass, so this also checks that
    // destruction removes a buffer from the mixer's count.
    EXPECT_EQ(mixer.GetBufferCount(), 0u);

    WAVEFORMATEX format = Pcm(2, 44100, 16);
    // A non-null start value lets the check below prove that a refused creation clears the output
    // pointer. It is never dereferenced.
    AudioBuffer* made = reinterpret_cast<AudioBuffer*>(1);
    DSBUFFERDESC wrongSize{24, kControls, 4096, 0, &format};
    EXPECT_EQ(mixer.CreateSoundBuffer(&wrongSize, &made), kAudioBadParameter);
    EXPECT_EQ(made, nullptr);
    DSBUFFERDESC noFormat{DSBUFFERDESC_SIZE, kControls, 4096, 0, nullptr};
    EXPECT_EQ(mixer.CreateSoundBuffer(&noFormat, &made), kAudioBadParameter);
    DSBUFFERDESC primaryWithSize{DSBUFFERDESC_SIZE, DSBCAPS_PRIMARYBUFFER, 4096, 0, nullptr};
    EXPECT_EQ(mixer.CreateSoundBuffer(&primaryWithSize, &made), kAudioBadParameter);
}

// One buffer at volume 0 and pan 0 in the output's own format comes out
// unchanged, across the ring's end and the mixer's chunks; a mono buffer
// feeds both sides, and a mono output takes the mean of equal sides.
TEST(AudioMixer, OneBufferInTheOutputFormatComesOutBitForBit)
{
    struct Case {
        const char* name;
        uint16_t outputChannels;
        uint16_t bufferChannels;
    } cases[] = {{"stereo", 2, 2}, {"mono", 1, 1}, {"mono into stereo", 2, 1}};
    for (const Case& c : cases) {
        AudioMixer mixer(Pcm(c.outputChannels, 44100, 16), 1024);
        const uint32_t frames = 1000;
        std::vector<int16_t> ring = Noise(size_t(frames) * c.bufferChannels);
        auto buffer = MakeBuffer(mixer, Pcm(c.bufferChannels, 44100, 16), frames * c.bufferChannels * 2);
        WriteSamples(*buffer, ring);
        ASSERT_EQ(buffer->Play(DSBPLAY_LOOPING), kAudioOk);

        std::vector<int16_t> out;
        // These add up to 3040 frames from a ring of 1000, so the output passes the ring's end
        // three times. The pull of 1500 is longer than the whole ring, and the uneven sizes keep
        // the starting points from lining up with it.
        for (uint32_t n : {333u, 1500u, 7u, 1200u}) {
            std::vector<int16_t> part = Pull(mixer, n);
            out.insert(out.end(), part.begin(), part.end());
        }
        // Mismatches are counted so that a broken case gives one failure, not up to 6080 of them.
        size_t mismatches = 0;
        for (size_t f = 0; f < out.size() / c.outputChannels; ++f) {
            for (uint16_t ch = 0; ch < c.outputChannels; ++ch) {
                // Frame 1500 of a stereo case reads ring frame 500, so its right sample is
                // ring[1001]. A mono buffer has one sample per frame, which both output sides must
                // repeat.
                int16_t expected = ring[(f % frames) * c.bufferChannels + (c.bufferChannels == 2 ? ch : 0)];
                mismatches += out[f * c.outputChannels + ch] != expected;
            }
        }
        EXPECT_EQ(mismatches, 0u) << c.name;
    }
}

// Eight-bit samples are unsigned and become (s - 128) * 256: 0x80 gives 0, 0x00 gives -32768, 0xFF
// gives 127 * 256 = 32512 and 0x81 gives 256. Each appears twice because mono feeds both sides,
// and the fifth frame is silent because the one-shot buffer has only four.
TEST(AudioMixer, EightBitSamplesAreCentredOn0x80)
{
    AudioMixer mixer(Pcm(2, 22050, 16), 1024);
    auto buffer = MakeBuffer(mixer, Pcm(1, 22050, 8), 4);
    const uint8_t samples[4] = {0x80, 0x00, 0xFF, 0x81};
    Write(*buffer, 0, samples, 4);
    ASSERT_EQ(buffer->Play(0), kAudioOk);
    EXPECT_EQ(Pull(mixer, 5), (std::vector<int16_t>{0, 0, -32768, -32768, 32512, 32512, 256, 256, 0, 0}));
}

TEST(AudioMixer, VolumeAndPanAttenuateTheirSides)
{
    AudioMixer mixer(Pcm(2, 44100, 16), 1024);
    const double level = 20000;
    // Volume and pan are in hundredths of a decibel, so the gain is 10^(a / 2000): -600 gives
    // about 0.501, turning 20000 into about 10024.
    auto ideal = [&](int32_t attenuation) { return level * std::pow(10.0, attenuation / 2000.0); };
    struct Case {
        int32_t volume;
        int32_t pan;
        double left;
        // Negative pan attenuates the right side and positive pan the left, and pan adds to
        // volume: volume -300 with pan 300 leaves -600 on the left and -300 on the right. At
        // -10000 the side must be exactly silent, although the formula would still give 0.2.
        double right;
    } cases[] = {
        {0, 0, level, level},
        {-600, 0, ideal(-600), ideal(-600)},
        {-10000, 0, 0, 0},
        {0, -10000, level, 0},
        {0, -600, level, ideal(-600)},
        {0, 600, ideal(-600), level},
        {0, 10000, 0, level},
        {-300, 300, ideal(-600), ideal(-300)},
    };
    for (const Case& c : cases) {
        // Holds one mono frame, played once. It is destroyed at the end of the pass, so it cannot
        // add to the next case's mix.
        auto buffer = MakeBuffer(mixer, Pcm(1, 44100, 16), 2);
        WriteSamples(*buffer, {static_cast<int16_t>(level)});
        ASSERT_EQ(buffer->SetVolume(c.volume), kAudioOk);
        ASSERT_EQ(buffer->SetPan(c.pan), kAudioOk);
        ASSERT_EQ(buffer->Play(0), kAudioOk);
        std::vector<int16_t> out = Pull(mixer, 1);
        const std::string name = "volume " + std::to_string(c.volume) + " pan " + std::to_string(c.pan);
        EXPECT_NEAR(out[0], c.left, 1.0) << name;
        EXPECT_NEAR(out[1], c.right, 1.0) << name;
        // Attenuated sides may be off by one from rounding, but full level and silence have to be
        // exact.
        if (c.left == 0 || c.left == level) {
            EXPECT_EQ(out[0], c.left) << name;
        }
        if (c.right == 0 || c.right == level) {
            EXPECT_EQ(out[1], c.right) << name;
        }
    }
}

TEST(AudioMixer, ControlsRefuseValuesOutsideTheirRangesAndBuffersWithoutThem)
{
    AudioMixer mixer(Pcm(2, 44100, 16), 1024);
    auto buffer = MakeBuffer(mixer, Pcm(2, 22050, 16), 4096, kControls | DSBCAPS_CTRLFREQUENCY);
    EXPECT_EQ(buffer->SetVolume(-10001), kAudioBadParameter);
    EXPECT_EQ(buffer->SetVolume(1), kAudioBadParameter);
    EXPECT_EQ(buffer->SetPan(-10001), kAudioBadParameter);
    EXPECT_EQ(buffer->SetPan(10001), kAudioBadParameter);
    EXPECT_EQ(buffer->SetFrequency(99), kAudioBadParameter);
    EXPECT_EQ(buffer->SetFrequency(200001), kAudioBadParameter);
    // The getters must overwrite these ones. The values read back also show that the refused calls
    // above left the default settings in place.
    int32_t volume = 1, pan = 1;
    uint32_t frequency = 1;
    EXPECT_EQ(buffer->GetVolume(&volume), kAudioOk);
    EXPECT_EQ(buffer->GetPan(&pan), kAudioOk);
    EXPECT_EQ(buffer->GetFrequency(&frequency), kAudioOk);
    EXPECT_EQ(volume, 0);
    EXPECT_EQ(pan, 0);
    EXPECT_EQ(frequency, 22050u);
    EXPECT_EQ(buffer->SetFrequency(200000), kAudioOk);
    EXPECT_EQ(buffer->GetFrequency(&frequency), kAudioOk);
    EXPECT_EQ(frequency, 200000u);
    // Returns to the rate of the buffer's own format, 22050, and not to the output's 44100.
    EXPECT_EQ(buffer->SetFrequency(kAudioRateOriginal), kAudioOk);
    EXPECT_EQ(buffer->GetFrequency(&frequency), kAudioOk);
    EXPECT_EQ(frequency, 22050u);

    // Without control flags even values that are in range are refused, and reading the frequency
    // needs its flag as well.
    auto bare = MakeBuffer(mixer, Pcm(2, 22050, 16), 4096, 0);
    EXPECT_EQ(bare->SetVolume(0), kAudioNoControl);
    EXPECT_EQ(bare->SetPan(0), kAudioNoControl);
    EXPECT_EQ(bare->SetFrequency(44100), kAudioNoControl);
    EXPECT_EQ(bare->GetFrequency(&frequency), kAudioNoControl);
}

TEST(AudioMixer, FullScaleBuffersSaturateInsteadOfWrapping)
{
    for (uint16_t outputChannels : {uint16_t(2), uint16_t(1)}) {
        AudioMixer mixer(Pcm(outputChannels, 44100, 16), 1024);
        std::vector<std::unique_ptr<AudioBuffer>> buffers;
        for (int i = 0; i < 3; ++i) {
            buffers.push_back(MakeBuffer(mixer, Pcm(2, 44100, 16), 8));
            WriteSamples(*buffers.back(), {32767, -32768, -32768, 32767});
            ASSERT_EQ(buffers.back()->Play(0), kAudioOk);
        }
        // Three buffers sum to 98301 on one side and -98304 on the other, far outside 16 bits, so
        // stereo output must clamp. For mono the mean is taken from the unclamped sums: -3 / 2 =
        // -1.5, which comes out as -2. Clamping the sides first would give a mean of -0.5 instead.
        std::vector<int16_t> out = Pull(mixer, 2);
        if (outputChannels == 2)
            EXPECT_EQ(out, (std::vector<int16_t>{32767, -32768, -32768, 32767}));
        else
            EXPECT_EQ(out, (std::vector<int16_t>{-2, -2})); // the mean of each saturating pair's sums
    }
}

TEST(AudioMixer, LockSplitsAtTheRingsEndAndHandsOutItsContents)
{
    AudioMixer mixer(Pcm(2, 44100, 16), 1024);
    auto buffer = MakeBuffer(mixer, Pcm(2, 44100, 16), 100);
    std::vector<uint8_t> bytes(100);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i);
    Write(*buffer, 0, bytes.data(), 100);

    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t n1 = 0, n2 = 0;
    // Only 20 bytes are left after offset 80, so the other 20 come from the start of the ring.
    ASSERT_EQ(buffer->Lock(80, 40, &p1, &n1, &p2, &n2), kAudioOk);
    ASSERT_EQ(n1, 20u);
    ASSERT_EQ(n2, 20u);
    EXPECT_EQ(std::memcmp(p1, bytes.data() + 80, 20), 0);
    EXPECT_EQ(std::memcmp(p2, bytes.data(), 20), 0);
    std::memset(p1, 0xAA, n1);
    std::memset(p2, 0xBB, n2);
    EXPECT_EQ(buffer->Unlock(p1, n1, p2, 10), kAudioOk); // commits only 10 bytes of part 2

    ASSERT_EQ(buffer->Lock(0, 100, &p1, &n1, &p2, &n2), kAudioOk);
    EXPECT_EQ(n1, 100u);
    EXPECT_EQ(p2, nullptr);
    EXPECT_EQ(n2, 0u);
    // Bytes 80 to 99 take 0xAA and bytes 0 to 9 take 0xBB. Bytes 10 to 19 keep their old values
    // although the memset touched them, because Unlock was told to commit just 10 bytes of the
    // second part.
    std::vector<uint8_t> expected = bytes;
    std::memset(expected.data() + 80, 0xAA, 20);
    std::memset(expected.data(), 0xBB, 10);
    EXPECT_EQ(std::memcmp(p1, expected.data(), 100), 0);
    // Zero counts end the lock without committing anything.
    EXPECT_EQ(buffer->Unlock(p1, 0, nullptr, 0), kAudioOk);

    // Without a second part the lock ends at the ring's end.
    ASSERT_EQ(buffer->Lock(80, 40, &p1, &n1, nullptr, nullptr), kAudioOk);
    EXPECT_EQ(n1, 20u);
    // More bytes than were locked, or bytes for a second part that was not handed out, are
    // refused. The lock survives both refusals, which is why the third Unlock still succeeds.
    EXPECT_EQ(buffer->Unlock(p1, 21, nullptr, 0), kAudioBadParameter);
    EXPECT_EQ(buffer->Unlock(p1, 20, nullptr, 1), kAudioBadParameter);
    EXPECT_EQ(buffer->Unlock(p1, 20, nullptr, 0), kAudioOk);
    EXPECT_EQ(buffer->Unlock(p1, 20, nullptr, 0), kAudioBadParameter); // already ended

    // The offset must lie below the ring's size, and the length must be between 1 and that size.
    EXPECT_EQ(buffer->Lock(100, 1, &p1, &n1, &p2, &n2), kAudioBadParameter);
    EXPECT_EQ(buffer->Lock(0, 0, &p1, &n1, &p2, &n2), kAudioBadParameter);
    EXPECT_EQ(buffer->Lock(0, 101, &p1, &n1, &p2, &n2), kAudioBadParameter);
    // Both still held results of the earlier lock, so a refused Lock must clear them.
    EXPECT_EQ(p1, nullptr);
    EXPECT_EQ(n1, 0u);
}

// Locked memory is separate from what the mixer reads, so zeroing it is not heard until Unlock
// commits it. Each pull of 4 frames is one full turn of the 16-byte ring, so the second pull
// starts at frame 0 again.
TEST(AudioMixer, NothingLockedReachesTheMixerBeforeUnlock)
{
    AudioMixer mixer(Pcm(2, 44100, 16), 1024);
    auto buffer = MakeBuffer(mixer, Pcm(2, 44100, 16), 16);
    WriteSamples(*buffer, {1, 1, 2, 2, 3, 3, 4, 4});
    ASSERT_EQ(buffer->Play(DSBPLAY_LOOPING), kAudioOk);
    void* p1 = nullptr;
    uint32_t n1 = 0;
    ASSERT_EQ(buffer->Lock(0, 16, &p1, &n1, nullptr, nullptr), kAudioOk);
    std::memset(p1, 0, n1);
    EXPECT_EQ(Pull(mixer, 4), (std::vector<int16_t>{1, 1, 2, 2, 3, 3, 4, 4}));
    ASSERT_EQ(buffer->Unlock(p1, n1, nullptr, 0), kAudioOk);
    EXPECT_EQ(Pull(mixer, 4), std::vector<int16_t>(8, 0));
}

// The write cursor runs one device period ahead at the buffer's own rate,
// rounded up to whole frames; it is the play cursor while stopped.
TEST(AudioMixer, WriteCursorStaysOnePeriodAheadOfThePlayCursor)
{
    AudioMixer mixer(Pcm(2, 44100, 16), 256);
    struct Case {
        const char* name;
        WAVEFORMATEX format;
        uint32_t frequency;
        // The lead is 256 output frames converted to the buffer's rate and rounded up: 256 * 48000
        // / 44100 = 278.6 becomes 279. A frequency of 0 keeps the format's own rate.
        uint32_t aheadFrames;
    } cases[] = {
        {"the output's rate", Pcm(2, 44100, 16), 0, 256},
        {"half the rate", Pcm(1, 22050, 16), 0, 128},
        {"48 kHz", Pcm(2, 48000, 8), 0, 279},
        {"doubled by SetFrequency", Pcm(2, 44100, 16), 88200, 512},
    };
    for (const Case& c : cases) {
        const uint32_t frames = 3000;
        const uint32_t size = frames * c.format.blockAlign;
        auto buffer = MakeBuffer(mixer, c.format, size, kControls | DSBCAPS_CTRLFREQUENCY);
        ASSERT_EQ(buffer->SetFrequency(c.frequency), kAudioOk);
        uint32_t play = 1, write = 1;
        ASSERT_EQ(buffer->GetCurrentPosition(&play, &write), kAudioOk);
        EXPECT_EQ(play, 0u) << c.name;
        EXPECT_EQ(write, 0u) << c.name;
        ASSERT_EQ(buffer->Play(DSBPLAY_LOOPING), kAudioOk);
        // The pull of 0 shows that the lead exists as soon as the buffer plays. In the first case
        // 2800 frames have been pulled after 1700, so play is at byte 11200 and write at (11200 +
        // 1024) % 12000 = 224, already past the ring's end.
        for (uint32_t n : {0u, 100u, 1000u, 1700u, 2500u}) {
            Pull(mixer, n);
            ASSERT_EQ(buffer->GetCurrentPosition(&play, &write), kAudioOk);
            EXPECT_EQ(play % c.format.blockAlign, 0u) << c.name;
            EXPECT_EQ(write, (play + c.aheadFrames * c.format.blockAlign) % size) << c.name << " after " << n;
        }
        ASSERT_EQ(buffer->Stop(), kAudioOk);
        ASSERT_EQ(buffer->GetCurrentPosition(&play, &write), kAudioOk);
        EXPECT_EQ(write, play) << c.name;
    }
}

TEST(AudioMixer, SetCurrentPositionRoundsDownAndRefusesTheEnd)
{
    AudioMixer mixer(Pcm(2, 44100, 16), 1024);
    // Ten whole frames and 2 spare bytes make 42 bytes, which separates the end of the playable
    // frames at 40 from the end of the buffer at 42.
    auto buffer = MakeBuffer(mixer, Pcm(2, 44100, 16), 4 * 10 + 2);
    struct Case {
        uint32_t offset;
        int32_t result;
        uint32_t play;
    } cases[] = {
        {0, kAudioOk, 0},
        {7, kAudioOk, 4},
        {36, kAudioOk, 36},
        {39, kAudioOk, 36},
        {40, kAudioOk, 0}, // the trailing part frame never plays
        {41, kAudioOk, 0},
        {42, kAudioBadParameter, 0},
        {0xFFFFFFFFu, kAudioBadParameter, 0},
    };
    for (const Case& c : cases) {
        // Starting each case from 12 shows that a refused offset leaves the cursor where it was.
        ASSERT_EQ(buffer->SetCurrentPosition(12), kAudioOk);
        EXPECT_EQ(buffer->SetCurrentPosition(c.offset), c.result) << c.offset;
        EXPECT_EQ(PlayCursor(*buffer), c.result == kAudioOk ? c.play : 12u) << c.offset;
    }
}

// The ring holds three whole frames and 2 spare bytes, and the sample 99 in those bytes must never
// be heard. Running to the end stops a one-shot buffer and rewinds it to zero, whereas Stop keeps
// the position.
TEST(AudioMixer, OneShotBufferStopsAfterItsLastWholeFrameAndRestsAtZero)
{
    AudioMixer mixer(Pcm(2, 44100, 16), 1024);
    auto buffer = MakeBuffer(mixer, Pcm(2, 44100, 16), 4 * 3 + 2);
    WriteSamples(*buffer, {1, -1, 2, -2, 3, -3, 99});
    ASSERT_EQ(buffer->SetCurrentPosition(4), kAudioOk);
    ASSERT_EQ(buffer->Play(0), kAudioOk);
    EXPECT_EQ(Status(*buffer), DSBSTATUS_PLAYING);
    EXPECT_EQ(Pull(mixer, 1), (std::vector<int16_t>{2, -2}));
    EXPECT_EQ(Pull(mixer, 3), (std::vector<int16_t>{3, -3, 0, 0, 0, 0}));
    EXPECT_EQ(Status(*buffer), 0u);
    EXPECT_EQ(PlayCursor(*buffer), 0u);

    // Ending exactly at the end of a pull stops it as well.
    ASSERT_EQ(buffer->Play(0), kAudioOk);
    EXPECT_EQ(Pull(mixer, 3), (std::vector<int16_t>{1, -1, 2, -2, 3, -3}));
    EXPECT_EQ(Status(*buffer), 0u);

    ASSERT_EQ(buffer->Play(DSBPLAY_LOOPING), kAudioOk);
    EXPECT_EQ(Status(*buffer), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    EXPECT_EQ(Pull(mixer, 4), (std::vector<int16_t>{1, -1, 2, -2, 3, -3, 1, -1}));
    ASSERT_EQ(buffer->Stop(), kAudioOk);
    EXPECT_EQ(PlayCursor(*buffer), 4u); // Stop keeps the position
    EXPECT_EQ(Pull(mixer, 1), (std::vector<int16_t>{0, 0}));
}

// A buffer at 22050 advances half a source frame per output frame, so its four frames last for
// eight. Output frame 5 lies midway between 2000 and -3000 and gives -500. Output frame 7 has no
// next frame to lean towards in a one-shot buffer, so it repeats -3000.
TEST(AudioMixer, OtherRatesAreInterpolatedLinearly)
{
    AudioMixer mixer(Pcm(2, 44100, 16), 1024);
    auto half = MakeBuffer(mixer, Pcm(1, 22050, 16), 8);
    WriteSamples(*half, {0, 1000, 2000, -3000});
    ASSERT_EQ(half->Play(0), kAudioOk);
    std::vector<int16_t> out = Pull(mixer, 10);
    const int16_t expected[] = {0, 500, 1000, 1500, 2000, -500, -3000, -3000, 0, 0};
    for (size_t f = 0; f < 10; ++f) {
        EXPECT_EQ(out[2 * f], expected[f]) << f;
        EXPECT_EQ(out[2 * f + 1], expected[f]) << f;
    }
    EXPECT_EQ(Status(*half), 0u);

    // A looping voice interpolates its last frame towards its first.
    ASSERT_EQ(half->Play(DSBPLAY_LOOPING), kAudioOk);
    // Byte 6 is the last mono frame, -3000. Half a step further lies midway to the first frame, 0,
    // which gives -1500.
    ASSERT_EQ(half->SetCurrentPosition(6), kAudioOk);
    out = Pull(mixer, 3);
    EXPECT_EQ(out, (std::vector<int16_t>{-3000, -3000, -1500, -1500, 0, 0}));

    // Twice the output's rate takes every second frame, unchanged.
    auto doubled = MakeBuffer(mixer, Pcm(2, 44100, 16), 4 * 6, kControls | DSBCAPS_CTRLFREQUENCY);
    WriteSamples(*doubled, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    // This voice is still looping and would otherwise be added to the next pull.
    ASSERT_EQ(half->Stop(), kAudioOk);
    ASSERT_EQ(doubled->SetFrequency(88200), kAudioOk);
    ASSERT_EQ(doubled->Play(0), kAudioOk);
    EXPECT_EQ(Pull(mixer, 4), (std::vector<int16_t>{1, 2, 5, 6, 9, 10, 0, 0}));
}

// Setting the primary buffer's format changes the mixer's output itself, which takes 16-bit
// formats and refuses 8-bit ones. Refused formats leave the output as it was. Secondary buffers
// cannot set a format, and the primary cannot be played or locked.
TEST(AudioMixer, PrimaryBufferStandsForTheOutput)
{
    AudioMixer mixer(Pcm(2, 44100, 16), 1024);
    auto primary = MakePrimary(mixer);
    auto secondary = MakeBuffer(mixer, Pcm(2, 44100, 16), 4);
    WAVEFORMATEX format{};
    ASSERT_EQ(primary->GetFormat(&format), kAudioOk);
    EXPECT_EQ(format.samplesPerSec, 44100u);
    EXPECT_EQ(format.channels, 2u);

    WAVEFORMATEX mono = Pcm(1, 22050, 16);
    EXPECT_EQ(primary->SetFormat(&mono), kAudioOk);
    EXPECT_EQ(mixer.GetOutputRate(), 22050u);
    EXPECT_EQ(mixer.GetOutputFormat().channels, 1u);
    WAVEFORMATEX eightBit = Pcm(2, 22050, 8);
    EXPECT_EQ(primary->SetFormat(&eightBit), kAudioBadFormat);
    SetPrimaryFormatRefused(true);
    WAVEFORMATEX stereo = Pcm(2, 44100, 16);
    EXPECT_EQ(primary->SetFormat(&stereo), kAudioBadFormat);
    // Has to be switched back, or the later return to stereo would be refused too.
    SetPrimaryFormatRefused(false);
    EXPECT_EQ(mixer.GetOutputRate(), 22050u);
    EXPECT_EQ(secondary->SetFormat(&stereo), kAudioWrongBuffer);

    EXPECT_EQ(primary->Play(DSBPLAY_LOOPING), kAudioWrongBuffer);
    void* p1 = nullptr;
    uint32_t n1 = 0;
    EXPECT_EQ(primary->Lock(0, 4, &p1, &n1, nullptr, nullptr), kAudioWrongBuffer);

    // Its volume scales the whole mix.
    WriteSamples(*secondary, {20000, -20000});
    ASSERT_EQ(secondary->Play(DSBPLAY_LOOPING), kAudioOk);
    ASSERT_EQ(primary->SetVolume(-600), kAudioOk);
    std::vector<int16_t> out = Pull(mixer, 1);
    EXPECT_NEAR(out[0], 0.0, 0.5); // the mono output's mean of 20000 and -20000
    // The volume set while the output was mono must survive this change of format.
    ASSERT_EQ(primary->SetFormat(&stereo), kAudioOk);
    out = Pull(mixer, 1);
    EXPECT_NEAR(out[0], 20000 * std::pow(10.0, -0.3), 1.0);
    EXPECT_NEAR(out[1], -20000 * std::pow(10.0, -0.3), 1.0);
    int32_t volume = 0;
    EXPECT_EQ(primary->GetVolume(&volume), kAudioOk);
    EXPECT_EQ(volume, -600);
}

// Losing a buffer stops it and makes Play and Lock fail. Restore clears the loss but does not
// resume playing, and it also succeeds on a buffer that is not lost.
TEST(AudioMixer, LostBufferReportsItUntilRestored)
{
    AudioMixer mixer(Pcm(2, 44100, 16), 1024);
    auto buffer = MakeBuffer(mixer, Pcm(2, 44100, 16), 64);
    ASSERT_EQ(buffer->Play(DSBPLAY_LOOPING), kAudioOk);
    void* p1 = nullptr;
    uint32_t n1 = 0;

    buffer->SetLost(true);
    EXPECT_EQ(Status(*buffer), DSBSTATUS_BUFFERLOST); // and no longer playing
    EXPECT_EQ(buffer->Play(0), DSERR_BUFFERLOST);
    EXPECT_EQ(buffer->Lock(0, 4, &p1, &n1, nullptr, nullptr), DSERR_BUFFERLOST);
    EXPECT_EQ(buffer->Restore(), kAudioOk);
    EXPECT_EQ(Status(*buffer), 0u);
    EXPECT_EQ(buffer->Play(0), kAudioOk);
    EXPECT_EQ(buffer->Restore(), kAudioOk);

    // With the second argument set, Restore keeps failing until SetLost(false) ends the loss.
    buffer->SetLost(true, true);
    EXPECT_EQ(buffer->Restore(), DSERR_BUFFERLOST);
    EXPECT_EQ(buffer->Restore(), DSERR_BUFFERLOST);
    EXPECT_EQ(Status(*buffer), DSBSTATUS_BUFFERLOST);
    buffer->SetLost(false);
    EXPECT_EQ(buffer->Restore(), kAudioOk);
}

TEST(AudioMixer, BufferOutlivingItsMixerFailsEveryCall)
{
    // Held by pointer so that it can be destroyed ahead of the buffers, which would otherwise go
    // first. The buffers' destructors therefore also run without a mixer.
    auto mixer = std::make_unique<AudioMixer>(Pcm(2, 44100, 16), 1024);
    auto buffer = MakeBuffer(*mixer, Pcm(2, 44100, 16), 64);
    auto primary = MakePrimary(*mixer);
    EXPECT_EQ(mixer->GetBufferCount(), 2u);
    mixer.reset();

    WAVEFORMATEX format{};
    int32_t value = 0;
    uint32_t unsignedValue = 0;
    void* p1 = nullptr;
    uint32_t n1 = 0;
    WAVEFORMATEX stereo = Pcm(2, 44100, 16);
    // The calls run in the order written, so the index in a failure message identifies the call.
    // Lock fails here, so the Unlock after it passes a null pointer and must still report the
    // missing device.
    const int32_t results[] = {
        buffer->GetFormat(&format),
        buffer->SetVolume(0),
        buffer->GetVolume(&value),
        buffer->SetPan(0),
        buffer->GetPan(&value),
        buffer->SetFrequency(0),
        buffer->GetFrequency(&unsignedValue),
        buffer->SetCurrentPosition(0),
        buffer->GetCurrentPosition(&unsignedValue, &unsignedValue),
        buffer->Play(0),
        buffer->Stop(),
        buffer->Lock(0, 4, &p1, &n1, nullptr, nullptr),
        buffer->Unlock(p1, 0, nullptr, 0),
        buffer->GetStatus(&unsignedValue),
        buffer->Restore(),
        buffer->SetFormat(&stereo),
        primary->SetFormat(&stereo),
        primary->GetFormat(&format),
    };
    for (size_t i = 0; i < std::size(results); ++i)
        EXPECT_EQ(results[i], kAudioNoDevice) << "call " << i;
}

// A writer commits the whole ring at one value at a time while the mixer
// pulls: each pull (within one mixing chunk) sees one committed state.
TEST(AudioMixer, WriterNeverShowsTheMixerHalfAWrite)
{
    AudioMixer mixer(Pcm(2, 44100, 16), 1024);
    const uint32_t frames = 4096;
    auto buffer = MakeBuffer(mixer, Pcm(2, 44100, 16), frames * 4);
    ASSERT_EQ(buffer->Play(DSBPLAY_LOOPING), kAudioOk);

    std::atomic<int> written{0};
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        // Values run from 1 to 30000 and start again, so they fit in 16 bits, are never silence
        // and differ from one write to the next.
        for (int16_t k = 1; !stop; k = static_cast<int16_t>(k % 30000 + 1)) {
            void* p1 = nullptr;
            void* p2 = nullptr;
            uint32_t n1 = 0, n2 = 0;
            uint32_t write = 0;
            if (buffer->GetCurrentPosition(nullptr, &write) != kAudioOk)
                break;
            // Locking the whole ring from the write cursor usually splits it in two parts, so a
            // commit that was not atomic could show between them. On any failure the thread just
            // ends; written then stops growing and the check after the join reports it.
            if (buffer->Lock(write, frames * 4, &p1, &n1, &p2, &n2) != kAudioOk)
                break;
            std::vector<int16_t> fill((n1 + n2) / 2, k);
            std::memcpy(p1, fill.data(), n1);
            if (n2)
                std::memcpy(p2, reinterpret_cast<uint8_t*>(fill.data()) + n1, n2);
            if (buffer->Unlock(p1, n1, p2, n2) != kAudioOk)
                break;
            ++written;
        }
    });

    size_t torn = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int pulls = 0;
    // Both threads must reach 500 rounds, so that writes and pulls really overlap. The deadline
    // keeps a stalled writer from hanging the test.
    while ((written < 500 || pulls < 500) && std::chrono::steady_clock::now() < deadline) {
        // A pull of 300 frames stays below the mixer's 1024, and no volume or pan is set, so all
        // its samples must equal one committed value.
        std::vector<int16_t> out = Pull(mixer, 300);
        ++pulls;
        for (int16_t sample : out)
            torn += sample != out[0];
    }
    // The writer uses this function's locals by reference, so it must be told to stop and be
    // joined before they go out of scope.
    stop = true;
    writer.join();
    EXPECT_GE(written.load(), 500);
    EXPECT_EQ(torn, 0u);
}
