/*
 * Exercises CDirectSoundBuffer against a device that plays to nowhere: what a new buffer holds,
 * which formats it refuses, how the global options become creation flags, and how loss is
 * reported. Tests on the fixture first assert that the device opened, then create buffers from a
 * format and a byte count. Play, Lock, GetStatus and Restore have three answers, 1 for success, 0
 * for failure and -1 for a lost buffer, so they are compared by value; the other calls are checked
 * as true or false. The options are shared state, so a test that changes them sets them back.
 */
#include "engine/platform/Audio.h"
#include "engine/sound/CDirectSound.h"
#include "engine/sound/CDirectSoundBuffer.h"
#include "engine/sound/CSoundBufferOptions.h"
#include "tests/sound/SoundTestSupport.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

// A device on SDL's disk driver writing to /dev/null.
class SoundBufferTest : public ::testing::Test {
protected:
    // Must stay above m_Device: members are constructed in declaration order and destroyed in
    // reverse, so the driver is chosen before the device opens and outlives it.
    AudioDriver m_Disk{"disk", "/dev/null"};
    CDirectSound m_Device{TestWindow()};
};

// Copies the first locked region only, which is enough because a lock from offset 0 that fits the
// buffer does not wrap. A failed lock gives an empty vector, which cannot equal the non-empty
// contents the caller expects.
std::vector<uint8_t> ReadBack(CDirectSoundBuffer& buffer, uint32_t bytes)
{
    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t n1 = 0, n2 = 0;
    std::vector<uint8_t> out;
    if (buffer.Lock(0, bytes, &p1, &n1, &p2, &n2) != 1)
        return out;
    out.assign(static_cast<uint8_t*>(p1), static_cast<uint8_t*>(p1) + n1);
    // Zero lengths tell the buffer that nothing was written.
    buffer.Unlock(p1, 0, p2, 0);
    return out;
}

} // namespace

TEST_F(SoundBufferTest, FreshBufferReadsBackAsItsFormatsSilence)
{
    ASSERT_NE(m_Device.GetDirectSound(), nullptr);
    struct Case {
        WAVEFORMATEX format;
        uint32_t bytes;
        uint8_t silence;
    } cases[] = {
        {Pcm(2, 44100, 16), 4096, 0x00},
        {Pcm(1, 22050, 8), 2205, 0x80},
        {Pcm(2, 11025, 8), 1001, 0x80},
    };
    for (const Case& c : cases) {
        CDirectSoundBuffer buffer(&m_Device);
        ASSERT_TRUE(buffer.Create(&c.format, c.bytes)) << c.format.bitsPerSample;
        EXPECT_EQ(ReadBack(buffer, c.bytes), std::vector<uint8_t>(c.bytes, c.silence)) << c.format.bitsPerSample;
    }
}

TEST_F(SoundBufferTest, CreateRefusesWhatTheDeviceCannotPlay)
{
    ASSERT_NE(m_Device.GetDirectSound(), nullptr);
    WAVEFORMATEX floats = Pcm(2, 44100, 32);
    // Format tag 3 is IEEE float, where PCM is 1.
    floats.formatTag = 3;
    WAVEFORMATEX wrongRate = Pcm(2, 44100, 16);
    // Half the true rate: 44100 frames of 4 bytes make 176400 bytes per second.
    wrongRate.avgBytesPerSec = 88200;
    const WAVEFORMATEX refused[] = {floats, Pcm(2, 44100, 24), Pcm(3, 44100, 16), wrongRate};
    for (const WAVEFORMATEX& format : refused) {
        CDirectSoundBuffer buffer(&m_Device);
        EXPECT_FALSE(buffer.Create(&format, 4096));
        EXPECT_EQ(buffer.GetBuffer(), nullptr);
    }
    CDirectSoundBuffer buffer(&m_Device);
    EXPECT_FALSE(buffer.Create(nullptr, 4096));
    WAVEFORMATEX format = Pcm(2, 44100, 16);
    EXPECT_FALSE(buffer.Create(&format, 0));
    CDirectSoundBuffer orphan(nullptr);
    EXPECT_FALSE(orphan.Create(&format, 4096));
}

TEST_F(SoundBufferTest, OptionsChooseTheFlags)
{
    ASSERT_NE(m_Device.GetDirectSound(), nullptr);
    WAVEFORMATEX format = Pcm(2, 44100, 16);
    CSoundBufferOptions& options = CSoundBufferOptions::Get();
    CDirectSoundBuffer buffer(&m_Device);
    ASSERT_TRUE(buffer.Create(&format, 4096));
    // 0x10000 position, 0x8000 global focus, 0x80 volume and 0x40 pan; neither the frequency nor
    // the software bit is set.
    EXPECT_EQ(buffer.GetBuffer()->GetFlags(), 0x180C0u);
    // Frequency control is off by default.
    EXPECT_FALSE(buffer.SetFrequency(22050));
    uint32_t hz = 0;
    EXPECT_FALSE(buffer.GetFrequency(&hz));

    options.SetPanControl(false);
    options.SetGlobalFocus(false);
    options.SetHardwareAllowed(false);
    {
        FrequencyControl on(true);
        ASSERT_TRUE(buffer.Create(&format, 4096));
    }
    // Set back before the flags are read, so the checks below also show that a buffer keeps the
    // flags it was created with.
    options.SetPanControl(true);
    options.SetGlobalFocus(true);
    options.SetHardwareAllowed(true);
    EXPECT_EQ(buffer.GetBuffer()->GetFlags(),
        DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLFREQUENCY | DSBCAPS_LOCSOFTWARE);
    EXPECT_TRUE(buffer.SetFrequency(22050));
    EXPECT_TRUE(buffer.GetFrequency(&hz));
    EXPECT_EQ(hz, 22050u);
    // Created without pan control, so even the centre position is refused.
    EXPECT_FALSE(buffer.SetPan(0));
    // Starts at a value outside the volume range of -10000 to 0, so a GetVolume that wrote nothing
    // would show.
    int32_t volume = 1;
    EXPECT_TRUE(buffer.SetVolume(-600));
    EXPECT_TRUE(buffer.GetVolume(&volume));
    EXPECT_EQ(volume, -600);
}

TEST_F(SoundBufferTest, LostBufferAnswersMinusOneUntilRestored)
{
    ASSERT_NE(m_Device.GetDirectSound(), nullptr);
    WAVEFORMATEX format = Pcm(2, 44100, 16);
    CDirectSoundBuffer buffer(&m_Device);
    ASSERT_TRUE(buffer.Create(&format, 4096));
    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t n1 = 0, n2 = 0, status = 0;
    EXPECT_EQ(buffer.Play(true), 1);
    EXPECT_EQ(buffer.GetStatus(&status), 1);
    EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    // Restoring a buffer that is not lost succeeds as well.
    EXPECT_EQ(buffer.Restore(), 1);

    buffer.GetBuffer()->SetLost(true);
    EXPECT_EQ(buffer.Play(false), -1);
    EXPECT_EQ(buffer.Lock(0, 16, &p1, &n1, &p2, &n2), -1);
    EXPECT_EQ(buffer.GetStatus(&status), -1);
    EXPECT_EQ(buffer.Restore(), 1);
    EXPECT_EQ(buffer.GetStatus(&status), 1);
    EXPECT_EQ(buffer.Play(false), 1);

    // With the second argument set, Restore fails too and the buffer stays lost.
    buffer.GetBuffer()->SetLost(true, true);
    EXPECT_EQ(buffer.Restore(), -1);
    EXPECT_EQ(buffer.GetStatus(&status), -1);

    // Other failures answer 0.
    buffer.GetBuffer()->SetLost(false);
    // Offset 4096 is the first one past the end of a 4096-byte buffer.
    EXPECT_EQ(buffer.Lock(4096, 16, &p1, &n1, &p2, &n2), 0);
    EXPECT_EQ(buffer.GetStatus(nullptr), 0);
}

// Uses no fixture, since a buffer with no device that was never created needs no audio driver.
TEST(SoundBuffer, WithoutABufferEveryOperationFails)
{
    CDirectSoundBuffer buffer(nullptr);
    WAVEFORMATEX format{};
    int32_t value = 0;
    uint32_t unsignedValue = 0;
    void* p1 = nullptr;
    uint32_t n1 = 0;
    EXPECT_FALSE(buffer.SetFormat(&format));
    EXPECT_FALSE(buffer.GetFormat(&format));
    EXPECT_FALSE(buffer.SetVolume(0));
    EXPECT_FALSE(buffer.GetVolume(&value));
    EXPECT_FALSE(buffer.SetPan(0));
    EXPECT_FALSE(buffer.GetPan(&value));
    EXPECT_FALSE(buffer.SetFrequency(0));
    EXPECT_FALSE(buffer.GetFrequency(&unsignedValue));
    EXPECT_FALSE(buffer.SetCurrentPosition(0));
    EXPECT_FALSE(buffer.GetCurrentPosition(&unsignedValue, &unsignedValue));
    EXPECT_EQ(buffer.Play(false), 0);
    EXPECT_FALSE(buffer.Stop());
    EXPECT_EQ(buffer.Lock(0, 4, &p1, &n1, nullptr, nullptr), 0);
    EXPECT_FALSE(buffer.Unlock(p1, n1, nullptr, 0));
    EXPECT_EQ(buffer.GetStatus(&unsignedValue), 0);
    EXPECT_EQ(buffer.Restore(), 0);
    // Has no result to check; it only has to return normally with nothing to release.
    buffer.Release();
}
