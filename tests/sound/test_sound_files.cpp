// File sounds on a real device under SDL's disk driver: the choice between a
// whole buffer and a stream, static sounds and their lost buffers, the
// live-sound list, and the handle playing a file from an archive.
#include "engine/platform/Audio.h"
#include "engine/platform/AudioBuffer.h"
#include "engine/sound/CDeviceSound.h"
#include "engine/sound/CDirectSound.h"
#include "engine/sound/CDirectSoundHolder.h"
#include "engine/sound/CDirectSoundManager.h"
#include "engine/sound/CLiveSoundList.h"
#include "engine/sound/CSound.h"
#include "engine/sound/CWaveSound.h"
#include "engine/sound/CWaveSoundDS.h"
#include "engine/sound/CWaveSoundDSStream.h"
#include "tests/framework/AppThread.h"
#include "tests/sound/SoundFiles.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

class SoundFileTest : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        EXPECT_TRUE(WriteHostFile(m_Dir / name, bytes));
        return m_Dir.EnginePath(name);
    }

    TempDir m_Dir{"soundfiles"};
    AudioDriver m_Disk{"disk", "/dev/null"};
    CDirectSound m_Device{TestWindow()};
};

} // namespace

TEST_F(SoundFileTest, ShorterThanTwoSecondsIsHeldWholeLongerIsStreamed)
{
    ASSERT_NE(m_Device.GetDirectSound(), nullptr);
    struct Case {
        const char* kind;
        uint32_t frames;
        int32_t length;
        bool streamed;
    } cases[] = {
        {"wav", 88156, 1999, false},
        {"wav", 88200, 2000, true},
        {"ogg", 88156, 1999, false},
        {"ogg", 88200, 2000, true},
    };
    for (const Case& c : cases) {
        const std::string name = std::string(c.kind) + " of " + std::to_string(c.length) + " ms";
        const std::string path = Write(std::string("a.") + c.kind, TestFile(c.kind, 2, 44100, c.frames));
        CWaveSound sound(&m_Device);
        ASSERT_TRUE(sound.Load(path)) << name;
        IWaveBufferSound* held = sound.GetBufferSound();
        EXPECT_EQ(dynamic_cast<CWaveSoundDSStream*>(held) != nullptr, c.streamed) << name;
        EXPECT_EQ(dynamic_cast<CWaveSoundDS*>(held) != nullptr, !c.streamed) << name;
        EXPECT_EQ(sound.GetLength(), c.length) << name;
        EXPECT_EQ(sound.GetFileName(), path) << name;
        EXPECT_FALSE(sound.IsPlaying()) << name;
        EXPECT_EQ(sound.GetPosition(), 0) << name;
    }
    CWaveSound sound(&m_Device);
    EXPECT_FALSE(sound.Load(m_Dir.EnginePath("none.ogg")));
    EXPECT_EQ(sound.GetBufferSound(), nullptr);
    // A sound of 0 ms cannot be held.
    EXPECT_FALSE(sound.Load(Write("empty.wav", MakeWave(Pcm(2, 44100, 16), std::vector<uint8_t>()))));
    EXPECT_EQ(sound.GetBufferSound(), nullptr);
}

// What a static sound plays is what its file decodes to, once, bit for bit.
TEST(SoundStatic, PlaysTheDecodedSamplesOnce)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        uint16_t channels;
        uint16_t bits;
    } cases[] = {
        {"a.wav", TestFile("wav", 2, 44100, 44100), 2, 16},
        {"a.ogg", TestFile("ogg", 2, 44100, 22050), 2, 16},
        {"mono.ogg", TestFile("ogg", 1, 44100, 22050), 1, 16},
        {"eight.wav", MakeWave(Pcm(1, 44100, 8), EightBit(Chirp(1, 44100, 22050))), 1, 8},
    };
    TempDir dir("static");
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteHostFile(dir / c.name, c.file));
        const std::string path = dir.EnginePath(c.name);
        AudioDriver disk("disk");
        {
            CDirectSound device(TestWindow());
            ASSERT_NE(device.GetDirectSound(), nullptr);
            CWaveSoundDS sound(&device);
            ASSERT_TRUE(sound.Load(path)) << c.name;
            const uint64_t before = device.GetDirectSound()->GetCallbackClock().calls;
            ASSERT_TRUE(sound.Play(false, 0)) << c.name;
            const bool playing = sound.IsPlaying();
            const uint64_t after = device.GetDirectSound()->GetCallbackClock().calls;
            // At most the periods counted meanwhile and the one being mixed
            // have played: unless they hold the whole sound, it plays on.
            const uint64_t frames = DecodeAll(path).size() / (c.channels * c.bits / 8);
            if ((after + 1 - before) * device.GetDirectSound()->GetPeriodFrames() < frames) {
                EXPECT_TRUE(playing) << c.name;
            }
            EXPECT_TRUE(WaitFor([&] { return !sound.IsPlaying(); })) << c.name;
        }
        const std::vector<int16_t> out = disk.ReadSamples();
        const std::vector<int16_t> expected = AsOutput(DecodeAll(path), c.channels, c.bits);
        std::optional<size_t> at = AlignFirstSounding(out, 0, expected);
        ASSERT_TRUE(at) << c.name;
        EXPECT_TRUE(SameFrames(out, *at, expected, 0, expected.size() / 2)) << c.name;
        EXPECT_TRUE(SilentFrom(out, *at + expected.size() / 2)) << c.name;
    }
}

TEST_F(SoundFileTest, StaticPauseReplayAndStop)
{
    ASSERT_NE(m_Device.GetDirectSound(), nullptr);
    // Played at 100 Hz, the 1.5 s sound lasts over ten minutes: what follows
    // finds it playing however long this thread stands still.
    FrequencyControl frequency(true);
    CWaveSoundDS sound(&m_Device);
    ASSERT_TRUE(sound.Load(Write("a.wav", TestFile("wav", 2, 44100, 66150))));
    EXPECT_EQ(sound.GetLength(), 1500);
    ASSERT_TRUE(sound.SetFrequency(100));

    // Pause on a stopped sound sets paused; Replay plays from its position.
    ASSERT_TRUE(sound.SetPosition(700));
    EXPECT_EQ(sound.GetPosition(), 700);
    EXPECT_TRUE(sound.Pause());
    EXPECT_TRUE(sound.IsPaused());
    EXPECT_FALSE(sound.IsPlaying());
    EXPECT_FALSE(sound.Pause()); // already paused
    EXPECT_TRUE(sound.Replay());
    EXPECT_FALSE(sound.IsPaused());
    EXPECT_TRUE(sound.IsPlaying());
    EXPECT_GE(sound.GetPosition(), 700);

    // Stop after Pause: true at once, the position kept, and Replay then does
    // nothing since paused was cleared.
    EXPECT_TRUE(sound.Pause());
    const int32_t paused = sound.GetPosition();
    EXPECT_GE(paused, 700);
    EXPECT_TRUE(sound.Stop());
    EXPECT_FALSE(sound.IsPaused());
    EXPECT_EQ(sound.GetPosition(), paused);
    EXPECT_FALSE(sound.Replay());
    EXPECT_FALSE(sound.IsPlaying());

    // Play clears paused; Stop of a playing sound rewinds.
    EXPECT_TRUE(sound.Pause());
    ASSERT_TRUE(sound.Play(true, 200));
    EXPECT_FALSE(sound.IsPaused());
    EXPECT_TRUE(sound.IsLoop());
    EXPECT_TRUE(sound.IsPlaying());
    EXPECT_TRUE(sound.Stop());
    EXPECT_FALSE(sound.IsPlaying());
    EXPECT_EQ(sound.GetPosition(), 0);

    sound.Release();
    EXPECT_EQ(sound.GetLength(), 0);
    EXPECT_EQ(sound.GetFileName(), "");
    EXPECT_FALSE(sound.Play(false, 0));
    EXPECT_FALSE(sound.Stop());
}

// A lost buffer is loaded again from the file with its volume, pan,
// position, loop and pause; one that stays lost answers without asking
// itself again.
TEST_F(SoundFileTest, StaticLostBufferIsRestoredOrGivenUp)
{
    ASSERT_NE(m_Device.GetDirectSound(), nullptr);
    CWaveSoundDS sound(&m_Device);
    ASSERT_TRUE(sound.Load(Write("a.ogg", TestFile("ogg", 2, 44100, 66150))));
    ASSERT_TRUE(sound.Play(true, 0));
    ASSERT_TRUE(sound.SetVolume(-600));
    ASSERT_TRUE(sound.SetPan(300));
    ASSERT_TRUE(sound.Pause());
    ASSERT_TRUE(sound.SetPosition(900));

    CDirectSoundBuffer* lost = sound.GetBuffer();
    lost->GetBuffer()->SetLost(true);
    EXPECT_FALSE(sound.IsPlaying());
    ASSERT_NE(sound.GetBuffer(), nullptr);
    uint32_t status = 0;
    EXPECT_EQ(sound.GetBuffer()->GetStatus(&status), 1);
    EXPECT_EQ(sound.GetVolume(), -600);
    EXPECT_EQ(sound.GetPan(), 300);
    EXPECT_EQ(sound.GetPosition(), 900);
    EXPECT_TRUE(sound.IsPaused());
    EXPECT_TRUE(sound.IsLoop());
    EXPECT_TRUE(sound.Replay());
    EXPECT_TRUE(sound.IsPlaying());

    sound.GetBuffer()->GetBuffer()->SetLost(true, true);
    EXPECT_FALSE(sound.IsPlaying());
    EXPECT_FALSE(sound.Play(false, 0));
    EXPECT_FALSE(sound.Restore());
    EXPECT_EQ(sound.GetBuffer()->GetStatus(&status), -1);
    // Once it can be restored again the sound comes back.
    sound.GetBuffer()->GetBuffer()->SetLost(true, false);
    EXPECT_TRUE(sound.Play(false, 100));
    EXPECT_TRUE(sound.IsPlaying());
    EXPECT_EQ(sound.GetVolume(), -600);
}

// ReleaseAll and CDirectSoundManager::Remove empty the sounds of one device
// and leave those of another.
TEST(SoundLiveList, ReleasingOneDeviceLeavesTheOthersSounds)
{
    AudioDriver disk("disk", "/dev/null");
    TempDir dir("livelist");
    ASSERT_TRUE(WriteHostFile(dir / "short.ogg", TestFile("ogg", 1, 22050, 11025)));
    ASSERT_TRUE(WriteHostFile(dir / "long.ogg", TestFile("ogg", 2, 44100, 44100 * 3)));
    CDirectSoundManager& manager = CDirectSoundManager::GetInstance();
    ASSERT_TRUE(manager.Initialize(TestWindow(1), nullptr));
    ASSERT_TRUE(manager.Initialize(TestWindow(2), nullptr));
    {
        CDeviceSound first(TestWindow(1));
        CDeviceSound stream(TestWindow(1));
        CDeviceSound second(TestWindow(2));
        ASSERT_TRUE(first.Load(dir.EnginePath("short.ogg")));
        ASSERT_TRUE(stream.Load(dir.EnginePath("long.ogg")));
        ASSERT_TRUE(second.Load(dir.EnginePath("short.ogg")));
        ASSERT_TRUE(stream.Play(true, 0));
        ASSERT_TRUE(second.Play(true, 0));

        CLiveSoundList::Get().ReleaseAll(manager.Find(TestWindow(1)));
        EXPECT_EQ(first.GetLength(), 0);
        EXPECT_FALSE(stream.IsPlaying());
        EXPECT_EQ(stream.GetLength(), 0);
        EXPECT_EQ(second.GetLength(), 500);
        EXPECT_TRUE(second.IsPlaying());

        ASSERT_TRUE(first.Load(dir.EnginePath("short.ogg")));
        manager.Remove(TestWindow(1));
        EXPECT_EQ(first.GetLength(), 0);
        EXPECT_FALSE(first.Play(false, 0));
        EXPECT_TRUE(second.IsPlaying());
        manager.Remove(TestWindow(2));
        EXPECT_FALSE(second.IsPlaying());
        EXPECT_EQ(second.GetLength(), 0);
        EXPECT_FALSE(first.Restore());
    }
    EXPECT_EQ(manager.Find(TestWindow(1)), nullptr);
}

// The game's way: a handle made on the application thread loads a voice
// from an archive and plays it on the window's device; when the device goes
// the handle answers as empty.
TEST(SoundHandleFiles, HandlePlaysAFileFromAnArchiveUntilTheDeviceGoes)
{
    AudioDriver disk("disk", "/dev/null");
    TempDir dir("handle");
    ASSERT_TRUE(WriteFolderPak(dir, "voice",
        {{"v001.ogg", TestFile("ogg", 1, 22050, 22050 * 3)}, {"se\\hit.wav", TestFile("wav", 2, 44100, 4410)}}));
    const std::string voice = dir.EnginePath("voice") + "\\v001.ogg";
    const std::string hit = dir.EnginePath("voice") + "\\se\\hit.wav";
    RunInApp([&](BodyApp&) {
        std::optional<CDirectSoundHolder> holder;
        holder.emplace();
        CSound sound;
        ASSERT_TRUE(sound.Load(voice));
        EXPECT_TRUE(sound.IsLoaded());
        EXPECT_EQ(sound.GetLength(), 3000);
        EXPECT_EQ(sound.GetFileName(), voice);
        ASSERT_TRUE(sound.Play(false, 0));
        EXPECT_TRUE(sound.IsPlaying());
        EXPECT_TRUE(WaitFor([&] { return sound.GetPosition() >= 200; }));

        CSound effect;
        ASSERT_TRUE(effect.Load(hit));
        EXPECT_EQ(effect.GetLength(), 100);
        EXPECT_TRUE(effect.Play(false, 0));
        EXPECT_FALSE(effect.Load(dir.EnginePath("voice") + "\\none.ogg"));
        EXPECT_FALSE(effect.IsLoaded());

        holder.reset();
        EXPECT_FALSE(sound.IsPlaying());
        EXPECT_EQ(sound.GetLength(), 0);
        EXPECT_FALSE(sound.Play(false, 0));
        EXPECT_FALSE(sound.Load(voice));
    });
}
