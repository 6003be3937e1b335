// The story's sound control in the real game, headless, on a real sound
// device under SDL's disk driver with the application's timer thread on the
// real clock. Each test's body runs once on the application thread, from
// the Move of a test scene, and the run ends when it returns; the disk
// output is read once the game has closed the device.
#include "engine/framework/CAppBase.h"
#include "engine/framework/CTimerThread.h"
#include "engine/platform/Audio.h"
#include "engine/platform/AudioMixer.h"
#include "engine/sound/CDirectSound.h"
#include "engine/sound/CDirectSoundManager.h"
#include "game/story/CAdvSoundControl.h"
#include "tests/sound/SoundFiles.h"
#include "tests/sound/SoundTestSupport.h"
#include "tests/support/GameRun.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kScene = 100;
constexpr int32_t kFrameBound = 60 * 120; // the run's backstop; each body ends it itself
constexpr uint32_t kRate = 44100;
constexpr size_t kPeriod = 1024; // output frames per device callback
constexpr int16_t kAmplitude = 8000;

const char* const kBgm = "bgm\\b01.ogg";         // 3 s, 440 Hz
const char* const kSe = "se\\s01.ogg";           // 200 ms, 660 Hz
const char* const kVoice = "voice\\kon0001.ogg"; // 1 s, 880 Hz
const char* const kMissing = "se\\none.ogg";

size_t Frames(double ms)
{
    return static_cast<size_t>(ms * kRate / 1000);
}

double Db(double ratio)
{
    return 20 * std::log10(ratio);
}

// The gain the mixer gives a side at a volume level and pan level, 0..1.
double SideGain(int32_t volumeLevel, int32_t panLevel, int side)
{
    const int32_t volume = CSoundChannel::VolumeLevelToAttenuation(volumeLevel);
    const int32_t pan = CSoundChannel::PanLevelToPan(panLevel);
    const int32_t attenuation = side == 0 ? volume - std::max(pan, 0) : volume + std::min(pan, 0);
    return platform::AttenuationToGain(attenuation) / 32768.0;
}

// Reaches the count of the timer's entries, those flagged for removal
// included.
struct TimerEntries : CTimerThread {
    static size_t Count(CTimerThread& timer) { return (timer.*(&TimerEntries::_GetEntryCount))(); }
};

// What a body works with, on the application thread.
struct Story {
    explicit Story(CGameApp& game) : app(game), store(game.GetGameStore()) { Make(); }

    // A fresh control in place of the one there was.
    CAdvSoundControl& Make()
    {
        sound.reset();
        sound = std::make_unique<CAdvSoundControl>(app);
        return *sound;
    }
    CSoundChannel& Channel(int32_t n) { return *sound->GetChannel(n); }
    // Callbacks the sound device has run; frame Calls() x kPeriod of the
    // output comes after every call made so far.
    uint64_t Calls()
    {
        CDirectSound* device = CDirectSoundManager::GetInstance().Find(app.GetHWnd());
        return device && device->GetDirectSound() ? device->GetDirectSound()->GetCallbackClock().calls : 0;
    }
    bool WaitForOutput(double ms)
    {
        const uint64_t until = Calls() + uint64_t(Frames(ms) / kPeriod) + 1;
        return WaitFor([&] { return Calls() >= until; });
    }
    size_t TimerEntryCount() { return TimerEntries::Count(*app.GetApp()->GetTimerThread()); }
    bool WaitForNoTimers()
    {
        return WaitFor([&] { return TimerEntryCount() == 0; });
    }
    // The ints and strings of the channels' books, as "i106" and "s10".
    std::map<std::string, std::string> Books()
    {
        std::map<std::string, std::string> books;
        for (int32_t i : {106, 107, 108})
            books["i" + std::to_string(i)] = std::to_string(store.Value(i));
        for (int32_t n = 0; n < 30; ++n) {
            books["i" + std::to_string(110 + n)] = std::to_string(store.Value(110 + n));
            books["i" + std::to_string(160 + n)] = std::to_string(store.Value(160 + n));
            books["s" + std::to_string(10 + n)] = store.String(10 + n);
        }
        return books;
    }

    CGameApp& app;
    CValueFile& store;
    std::unique_ptr<CAdvSoundControl> sound;
};

// A tone of ms milliseconds at kAmplitude on both sides, Ogg Vorbis.
const std::vector<uint8_t>& Tone(double hz, uint32_t ms)
{
    static std::map<std::pair<double, uint32_t>, std::vector<uint8_t>> made;
    std::vector<uint8_t>& file = made[{hz, ms}];
    if (file.empty())
        file = EncodeOgg(2, kRate, Cosine(2, kRate, hz, kAmplitude, uint32_t(Frames(ms))));
    return file;
}

class StorySoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteSound(kBgm, Tone(440, 3000));
        WriteSound(kSe, Tone(660, 200));
        WriteSound(kVoice, Tone(880, 1000));
    }

    // Runs body once from the test scene's first Move, with a control made
    // for it, then ends the run.
    void RunStory(const std::function<void(Story&)>& body)
    {
        bool ran = false;
        TestSceneRegistration registration(kScene, [&](TestScene& scene) {
            scene.onMove = [&](TestScene& self) {
                if (ran)
                    return;
                ran = true;
                {
                    Story story(self.App());
                    body(story);
                }
                self.App().Quit();
            };
        });
        CGameHarness harness(::Frames(kFrameBound));
        const int status = RunGameHeadless(m_Folder, harness, kScene, [](CGameRunOptions& o) { o.realtime = true; });
        EXPECT_EQ(status, kExitNormal);
        EXPECT_NE(harness.GetEnd(), "second-instance") << "another run of this test program holds the game's guard";
        EXPECT_TRUE(ran) << "the test scene never moved";
    }

    // The device's output, stereo frames; the run must be over.
    std::vector<int16_t> Output() const { return m_Disk.ReadSamples(); }

    // The RMS of a side of the file as the device plays it at unity gain,
    // over its middle.
    double FileRms(const char* name, int side) const
    {
        std::string path = name;
        const std::vector<int16_t> out = AsOutput(DecodeAll(m_Folder.EnginePath() + "\\" + path), 2, 16);
        const size_t frames = out.size() / 2;
        return Rms(out, side, frames / 4, frames * 3 / 4);
    }

    // Every 20 ms window of the output in [fromMs, toMs) after frame start is
    // within 0.5 dB of the file's level at the gains, on both sides.
    void ExpectLevel(const std::vector<int16_t>& out, size_t start, double fromMs, double toMs, const char* file,
        int32_t volumeLevel, int32_t panLevel) const
    {
        for (int side = 0; side < 2; ++side) {
            const double expected = FileRms(file, side) * SideGain(volumeLevel, panLevel, side);
            for (double ms = fromMs; ms + 20 <= toMs; ms += 20) {
                const size_t first = start + Frames(ms);
                const size_t last = first + Frames(20) - 1;
                ASSERT_LT(last, out.size() / 2) << "the output ends before " << ms << " ms";
                const double rms = Rms(out, side, first, last);
                EXPECT_NEAR(Db(rms / expected), 0, 0.5)
                    << "side " << side << " at " << ms << " ms: rms " << rms << ", expected " << expected;
            }
        }
    }

    void WriteSound(std::string name, const std::vector<uint8_t>& bytes)
    {
        for (char& c : name)
            if (c == '\\')
                c = '/';
        ASSERT_TRUE(WriteHostFile(m_Folder / name, bytes)) << name;
    }

    GameFolder m_Folder{"storysound"};
    AudioDriver m_Disk{"disk", (m_Folder / "audio.raw").string()};
};

TEST(StorySoundLevel, IsPercentTimesGroupVolumeInIntegerStepsHeldToTheChannelsRange)
{
    struct Case {
        int32_t group, percent, level;
    };
    const Case cases[] = {
        {80, 80, 640},
        {100, 33, 330},
        {33, 55, 180}, // 1815 / 100 = 18 first, not 181.5
        {0, 100, 0},
        {-1, 100, -10}, // a group never set
        {100, 101, 1000},
        {INT32_MAX, INT32_MAX, 1000},
        {INT32_MIN, INT32_MAX, -1000},
        {INT32_MIN, INT32_MIN, 1000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CAdvSoundControl::VolumeLevel(c.percent, c.group), c.level) << c.group << " x " << c.percent;

    const std::pair<int32_t, int32_t> pans[] = {
        {0, 0}, {-20, -200}, {100, 1000}, {101, 1000}, {-101, -1000}, {1000000000, 1000}, {INT32_MIN, -1000}};
    for (const auto& [pan, level] : pans)
        EXPECT_EQ(CAdvSoundControl::PanLevel(pan), level) << pan;
}

TEST_F(StorySoundTest, TheLevelReachesAnActiveChannelOnlyAndAnInactiveOneAtPlay)
{
    RunStory([](Story& s) {
        const std::pair<int32_t, int32_t> cases[] = {{80, 80}, {100, 33}, {33, 55}, {0, 100}};
        const int32_t levels[] = {640, 330, 180, 0};
        for (size_t i = 0; i < std::size(cases); ++i) {
            const auto [group, percent] = cases[i];
            CAdvSoundControl& sound = s.Make();
            sound.SetBgmVolume(group);
            ASSERT_TRUE(sound.SetFile(0, kBgm));
            sound.SetVolume(0, percent);
            // A new load plays at full volume until the control starts it.
            EXPECT_EQ(s.Channel(0).GetVolumeLevel(), 1000) << group << " x " << percent;
            sound.Play(0, 0);
            EXPECT_EQ(s.Channel(0).GetVolumeLevel(), levels[i]) << group << " x " << percent;
            EXPECT_TRUE(sound.IsPlaying(0));
            sound.SetVolume(0, 100);
            EXPECT_EQ(s.Channel(0).GetVolumeLevel(), group * 10) << group;
            EXPECT_EQ(s.store.Value(110), 100);
        }
    });
}

// A slot's percents are in the store before the settings give the group
// volumes: setting a group keeps them, so the resumed sounds come back at
// their saved levels.
TEST_F(StorySoundTest, AGroupVolumeKeepsTheStoredPercents)
{
    RunStory([](Story& s) {
        s.store.Value(110) = 70;
        s.store.Value(120) = 55;
        s.store.Value(130) = 40;
        s.sound->SetBgmVolume(80);
        s.sound->SetSeVolume(60);
        s.sound->SetVoiceVolume(50);
        EXPECT_EQ(s.store.Value(110), 70);
        EXPECT_EQ(s.store.Value(120), 55);
        EXPECT_EQ(s.store.Value(130), 40);
    });
}

TEST_F(StorySoundTest, AGroupVolumeReappliesItsOwnChannelsOnlyWhenItChanges)
{
    RunStory([](Story& s) {
        CAdvSoundControl& sound = *s.sound;
        sound.SetBgmVolume(80);
        sound.SetSeVolume(100);
        sound.SetVoiceVolume(100);
        ASSERT_TRUE(sound.SetFile(0, kBgm));
        ASSERT_TRUE(sound.SetFile(1, kBgm));
        ASSERT_TRUE(sound.SetFile(10, kSe));
        ASSERT_TRUE(sound.SetFile(20, kVoice));
        sound.SetVolume(0, 50);
        sound.SetVolume(1, 30); // loaded, never played
        sound.SetVolume(10, 70);
        sound.SetVolume(20, 60);
        sound.Play(0, 0);
        sound.Play(10, 0);
        sound.Play(20, 0);
        ASSERT_EQ(s.Channel(0).GetVolumeLevel(), 400);
        ASSERT_EQ(s.Channel(10).GetVolumeLevel(), 700);
        ASSERT_EQ(s.Channel(20).GetVolumeLevel(), 600);

        // The current value: the fade is neither cut short nor jumped to
        // its end.
        sound.FadeVolume(0, 100, 6000); // 400 to 800
        sound.SetBgmVolume(80);
        EXPECT_LT(s.Channel(0).GetVolumeLevel(), 800) << "the group volume was applied again";
        EXPECT_TRUE(WaitFor([&] {
            const int32_t level = s.Channel(0).GetVolumeLevel();
            return level > 400 && level < 800;
        })) << "the fade did not run on: "
            << s.Channel(0).GetVolumeLevel();

        // Levels set straight on channels 10 and 20: applying their percent
        // again would undo them.
        s.Channel(10).SetVolumeLevel(300);
        s.Channel(20).SetVolumeLevel(300);
        sound.SetBgmVolume(50);
        EXPECT_EQ(s.Channel(0).GetVolumeLevel(), 500);
        EXPECT_EQ(s.Channel(1).GetVolumeLevel(), 1000) << "an inactive channel got its level";
        EXPECT_EQ(s.Channel(10).GetVolumeLevel(), 300) << "an effect took the music's volume";
        EXPECT_EQ(s.Channel(20).GetVolumeLevel(), 300) << "a voice took the music's volume";
        EXPECT_EQ(s.store.Value(110), 100);
        EXPECT_EQ(s.store.Value(111), 30);
        // The fade's timer is gone, so the level stays.
        EXPECT_TRUE(s.WaitForNoTimers());
        EXPECT_EQ(s.Channel(0).GetVolumeLevel(), 500);
        sound.Play(1, 1);
        EXPECT_EQ(s.Channel(1).GetVolumeLevel(), 150);

        // The other two groups, each on its own channels only.
        struct Case {
            const char* name;
            void (CAdvSoundControl::*set)(int32_t);
            int32_t channel, level; // at 40
        };
        const Case cases[] = {
            {"SetSeVolume(40)", &CAdvSoundControl::SetSeVolume, 10, 280},
            {"SetVoiceVolume(40)", &CAdvSoundControl::SetVoiceVolume, 20, 240},
        };
        for (const Case& c : cases) {
            for (int32_t n : {0, 10, 20})
                s.Channel(n).SetVolumeLevel(300);
            (sound.*c.set)(40);
            for (int32_t n : {0, 10, 20})
                EXPECT_EQ(s.Channel(n).GetVolumeLevel(), n == c.channel ? c.level : 300) << c.name << ", channel " << n;
        }
    });
}

// Each case starts from a cleared store and a new control, every group at
// 100, files loaded on channels 0-5, 12, 13 and 25; the books not listed stay 0 or
// empty (the file names set up are listed in every case), and the channels
// not listed as emptied keep their files.
TEST_F(StorySoundTest, TheStoreFollowsEachOperation)
{
    struct Case {
        const char* name;
        std::function<void(CAdvSoundControl&)> run;
        std::map<std::string, std::string> books; // besides the files
        std::set<int32_t> active;
        std::set<int32_t> emptied;
    };
    const std::vector<Case> cases = {
        {"Play(12, 3)", [](CAdvSoundControl& c) { c.Play(12, 3); }, {}, {12}, {}},
        {"Play(12, 0)", [](CAdvSoundControl& c) { c.Play(12, 0); }, {{"i107", "4"}}, {12}, {}},
        {"Play(12, 0), Stop(12)",
            [](CAdvSoundControl& c) {
                c.Play(12, 0);
                c.Stop(12);
            },
            {}, {}, {12}},
        {"Play(12, -1)", [](CAdvSoundControl& c) { c.Play(12, -1); }, {}, {12}, {}},
        {"FadeIn(3, 0, 500)", [](CAdvSoundControl& c) { c.FadeIn(3, 0, 500); }, {{"i106", "8"}}, {3}, {}},
        {"FadeIn(25, 2, 500)", [](CAdvSoundControl& c) { c.FadeIn(25, 2, 500); }, {}, {25}, {}},
        {"Play(3, 0), FadeOut(3, 200)",
            [](CAdvSoundControl& c) {
                c.Play(3, 0);
                c.FadeOut(3, 200);
            },
            {}, {}, {}},
        {"FadeOut of an inactive channel", [](CAdvSoundControl& c) { c.FadeOut(3, 200); }, {}, {}, {}},
        {"FadeOutAllRaw(100)",
            [](CAdvSoundControl& c) {
                c.Play(0, 0);
                c.Play(12, 0);
                c.Play(25, 0);
                c.FadeOutAllRaw(100);
            },
            {{"i106", "1"}, {"i107", "4"}, {"i108", "32"}}, {0, 12, 25}, {}},
        {"ReleaseBgm",
            [](CAdvSoundControl& c) {
                c.Play(0, 0);
                c.Play(12, 0);
                c.Play(25, 0);
                c.ReleaseBgm();
            },
            {{"i107", "4"}, {"i108", "32"}}, {12, 25}, {0, 1, 2, 3, 4, 5}},
        {"ReleaseSe",
            [](CAdvSoundControl& c) {
                c.Play(0, 0);
                c.Play(12, 0);
                c.Play(25, 0);
                c.ReleaseSe();
            },
            {{"i106", "1"}, {"i108", "32"}}, {0, 25}, {12, 13}},
        {"ReleaseVoice",
            [](CAdvSoundControl& c) {
                c.Play(0, 0);
                c.Play(12, 0);
                c.Play(25, 0);
                c.ReleaseVoice();
            },
            {{"i106", "1"}, {"i107", "4"}}, {0, 12}, {25}},
        {"SetFile on an active channel",
            [](CAdvSoundControl& c) {
                c.Play(12, 0);
                c.Play(13, 0);
                EXPECT_TRUE(c.SetFile(12, kBgm));
            },
            {{"i107", "8"}, {"s22", kBgm}}, {13}, {}},
        {"FadeVolume and FadePan of an inactive channel",
            [](CAdvSoundControl& c) {
                c.SetVolume(4, 70);
                c.SetPan(4, 5);
                c.FadeVolume(4, 20, 100);
                c.FadePan(4, -5, 100);
            },
            {{"i114", "70"}, {"i164", "5"}}, {}, {}},
        {"FadeVolume and FadePan of an active channel",
            [](CAdvSoundControl& c) {
                c.Play(4, 0);
                c.FadeVolume(4, 20, 100);
                c.FadePan(4, -5, 100);
            },
            {{"i106", "16"}, {"i114", "20"}, {"i164", "-5"}}, {4}, {}},
        {"SetPan, inactive and active",
            [](CAdvSoundControl& c) {
                c.SetPan(5, -30);
                EXPECT_EQ(c.GetChannel(5)->GetPanLevel(), -300);
                c.Play(2, 1);
                c.SetPan(2, 40);
                EXPECT_EQ(c.GetChannel(2)->GetPanLevel(), 400);
            },
            {{"i165", "-30"}, {"i162", "40"}}, {2}, {}},
        {"StopAll",
            [](CAdvSoundControl& c) {
                c.Play(0, 0);
                c.Play(12, 0);
                c.Play(25, 0);
                c.StopAll();
            },
            {}, {}, {0, 1, 2, 3, 4, 5, 12, 13, 25}},
    };

    RunStory([&](Story& s) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            s.store.Clear();
            CAdvSoundControl& sound = s.Make();
            sound.SetBgmVolume(100);
            sound.SetSeVolume(100);
            sound.SetVoiceVolume(100);
            std::map<std::string, std::string> expected = s.Books();
            for (int32_t n : {0, 1, 2, 3, 4, 5, 12, 13, 25}) {
                ASSERT_TRUE(sound.SetFile(n, n < 10 ? kBgm : n < 20 ? kSe : kVoice));
                expected["s" + std::to_string(10 + n)] = s.store.String(10 + n);
            }
            c.run(sound);
            for (const auto& [key, value] : c.books)
                expected[key] = value;
            EXPECT_EQ(s.Books(), expected);
            for (int32_t n = 0; n < 30; ++n)
                EXPECT_EQ(sound.IsActive(n), c.active.count(n) == 1) << "channel " << n;
            for (int32_t n : {0, 1, 2, 3, 4, 5, 12, 13, 25})
                EXPECT_EQ(s.Channel(n).IsLoaded(), c.emptied.count(n) == 0) << "channel " << n << " loaded";
        }
    });
}

TEST_F(StorySoundTest, FadeOutAndFadeOutAllRawFadeTheSoundOut)
{
    RunStory([](Story& s) {
        CAdvSoundControl& sound = *s.sound;
        sound.SetBgmVolume(100);
        ASSERT_TRUE(sound.SetFile(0, kBgm));
        ASSERT_TRUE(sound.SetFile(1, kBgm));
        sound.SetVolume(0, 100);
        sound.SetVolume(1, 100);
        sound.Play(0, 0);
        sound.Play(1, 0);

        // Fading out, the channel sounds on but is no longer the story's;
        // and the fade-out of a channel no longer active leaves the slow one
        // running.
        sound.FadeOut(0, 5000);
        const bool reported = sound.IsPlaying(0);
        EXPECT_TRUE(s.Channel(0).IsPlaying());
        EXPECT_FALSE(reported) << "IsPlaying during a fade-out";
        sound.FadeOut(0, 100);
        ASSERT_TRUE(s.WaitForOutput(300));
        EXPECT_TRUE(s.Channel(0).IsPlaying()) << "the second fade-out cut the first short";
        EXPECT_FALSE(sound.IsPlaying(0));

        sound.Play(0, 0);
        sound.FadeOut(0, 200);
        EXPECT_FALSE(sound.IsActive(0));
        EXPECT_TRUE(WaitFor([&] { return s.Channel(0).GetVolumeLevel() < 1000; })) << "no fade";
        EXPECT_TRUE(WaitFor([&] { return !s.Channel(0).IsPlaying(); })) << "the fade-out did not stop it";

        sound.FadeOutAllRaw(200);
        EXPECT_TRUE(WaitFor([&] { return !s.Channel(1).IsPlaying(); }));
        EXPECT_TRUE(sound.IsActive(1));
        EXPECT_FALSE(sound.IsPlaying(1));
        EXPECT_EQ(s.store.Value(106), 2);
    });
}

TEST_F(StorySoundTest, AnEndedPlayStaysActiveAndAMissingFileStillKeepsTheBooks)
{
    RunStory([](Story& s) {
        CAdvSoundControl& sound = *s.sound;
        sound.SetSeVolume(100);
        ASSERT_TRUE(sound.SetFile(10, kSe));
        sound.SetVolume(10, 100);
        sound.Play(10, 1);
        EXPECT_TRUE(sound.IsPlaying(10));
        EXPECT_TRUE(WaitFor([&] { return !s.Channel(10).IsPlaying(); }));
        EXPECT_TRUE(sound.IsActive(10));
        EXPECT_FALSE(sound.IsPlaying(10));

        EXPECT_FALSE(sound.SetFile(11, kMissing));
        EXPECT_EQ(s.store.String(21), kMissing);
        sound.SetVolume(11, 100);
        sound.Play(11, 0);
        EXPECT_TRUE(sound.IsActive(11));
        EXPECT_FALSE(sound.IsPlaying(11));
        EXPECT_FALSE(s.Channel(11).IsPlaying());
        EXPECT_EQ(s.store.Value(107), 2);
    });
    // Only the effect is heard: 200 ms, once.
    const std::vector<Sounding> runs = SoundingRuns(Output(), Frames(50));
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_NEAR(double(runs[0].Frames()), double(Frames(200)), double(Frames(10)));
}

// Without a sound device (SDL's dummy driver) nothing loads and the story
// runs silent with its books kept.
TEST_F(StorySoundTest, WithoutADeviceNothingLoadsAndTheBooksAreKept)
{
    AudioDriver dummy("dummy");
    RunStory([](Story& s) {
        CAdvSoundControl& sound = *s.sound;
        EXPECT_FALSE(sound.SetFile(0, kBgm));
        sound.SetVolume(0, 70);
        sound.SetPan(0, -20);
        sound.FadeIn(0, 0, 500);
        EXPECT_TRUE(sound.IsActive(0));
        EXPECT_FALSE(sound.IsPlaying(0));
        sound.FadeVolume(0, 40, 100);
        EXPECT_EQ(s.store.Value(106), 1);
        EXPECT_EQ(s.store.Value(110), 40);
        EXPECT_EQ(s.store.Value(160), -20);
        EXPECT_EQ(s.store.String(10), kBgm);
        EXPECT_EQ(s.TimerEntryCount(), 0u);
    });
}

// Channel numbers outside 0..29 (the scene commands pass a script's number
// on) used to index below the arrays and write ints 109, 159 and string 9.
TEST_F(StorySoundTest, AChannelOutsideTheRangeChangesNothing)
{
    RunStory([](Story& s) {
        CAdvSoundControl& sound = *s.sound;
        sound.SetBgmVolume(80);
        sound.SetSeVolume(80);
        sound.SetVoiceVolume(80);
        for (int32_t n : {0, 12, 29}) {
            ASSERT_TRUE(sound.SetFile(n, n == 0 ? kBgm : n == 12 ? kSe : kVoice));
            sound.SetVolume(n, 50);
            sound.Play(n, 0);
        }
        for (int32_t i = 0; i < 1000; ++i)
            if (i < 106 || i > 189)
                s.store.Value(i) = i * 7 - 3000;
        for (int32_t i = 0; i < 100; ++i)
            if (i < 10 || i > 39)
                s.store.String(i) = "string " + std::to_string(i);
        CValueFile before = s.store;

        struct Operation {
            const char* name;
            std::function<bool(CAdvSoundControl&, int32_t)> run; // true unless it reported true
        };
        const Operation operations[] = {
            {"SetFile", [](CAdvSoundControl& c, int32_t n) { return !c.SetFile(n, kBgm); }},
            {"Release", [](CAdvSoundControl& c, int32_t n) { return c.Release(n), true; }},
            {"SetVolume", [](CAdvSoundControl& c, int32_t n) { return c.SetVolume(n, 90), true; }},
            {"SetPan", [](CAdvSoundControl& c, int32_t n) { return c.SetPan(n, 7), true; }},
            {"Play", [](CAdvSoundControl& c, int32_t n) { return c.Play(n, 0), true; }},
            {"FadeIn", [](CAdvSoundControl& c, int32_t n) { return c.FadeIn(n, 0, 300), true; }},
            {"Stop", [](CAdvSoundControl& c, int32_t n) { return c.Stop(n), true; }},
            {"FadeOut", [](CAdvSoundControl& c, int32_t n) { return c.FadeOut(n, 300), true; }},
            {"FadeVolume", [](CAdvSoundControl& c, int32_t n) { return c.FadeVolume(n, 90, 300), true; }},
            {"FadePan", [](CAdvSoundControl& c, int32_t n) { return c.FadePan(n, 7, 300), true; }},
            {"IsPlaying", [](CAdvSoundControl& c, int32_t n) { return !c.IsPlaying(n); }},
            {"IsActive", [](CAdvSoundControl& c, int32_t n) { return !c.IsActive(n); }},
            {"GetChannel", [](CAdvSoundControl& c, int32_t n) { return c.GetChannel(n) == nullptr; }},
        };
        for (const Operation& op : operations) {
            for (int32_t n : {-1, -30, 30, INT32_MIN, INT32_MAX})
                EXPECT_TRUE(op.run(sound, n)) << op.name << "(" << n << ")";
        }
        for (int32_t i = 0; i < 1000; ++i)
            EXPECT_EQ(s.store.Value(i), before.Value(i)) << "int " << i;
        for (int32_t i = 0; i < 100; ++i)
            EXPECT_EQ(s.store.String(i), before.String(i)) << "string " << i;
        for (int32_t n : {0, 12, 29}) {
            EXPECT_TRUE(sound.IsPlaying(n)) << n;
            EXPECT_EQ(s.Channel(n).GetVolumeLevel(), 400) << n;
        }
    });
}

// Levels and pans beyond the channel's ranges (once signed overflow) act as
// its ends; the store keeps the script's values.
TEST_F(StorySoundTest, LevelsBeyondTheRangeActAsItsEnds)
{
    RunStory([](Story& s) {
        CAdvSoundControl& sound = *s.sound;
        sound.SetBgmVolume(100);
        ASSERT_TRUE(sound.SetFile(0, kBgm));
        sound.Play(0, 0);

        struct Case {
            const char* name;
            std::function<void(CAdvSoundControl&)> run;
            int32_t volumeLevel, panLevel, storeIndex, stored;
        };
        const Case cases[] = {
            {"SetVolume(0, INT32_MAX)", [](CAdvSoundControl& c) { c.SetVolume(0, INT32_MAX); }, 1000, 0, 110,
                INT32_MAX},
            {"SetVolume(0, INT32_MIN)", [](CAdvSoundControl& c) { c.SetVolume(0, INT32_MIN); }, 1000, 0, 110,
                INT32_MIN},
            {"SetPan(0, 1000000000)", [](CAdvSoundControl& c) { c.SetPan(0, 1000000000); }, 1000, 1000, 160,
                1000000000},
            {"SetPan(0, INT32_MIN)", [](CAdvSoundControl& c) { c.SetPan(0, INT32_MIN); }, 1000, -1000, 160, INT32_MIN},
            {"SetVolume(0, 50), SetBgmVolume(INT32_MAX)",
                [](CAdvSoundControl& c) {
                    c.SetVolume(0, 50);
                    c.SetBgmVolume(INT32_MAX);
                },
                1000, -1000, 110, 50},
            {"FadeVolume(0, INT32_MAX, 60) at group 40",
                [](CAdvSoundControl& c) {
                    c.SetBgmVolume(40);
                    c.FadeVolume(0, INT32_MAX, 60);
                },
                1000, -1000, 110, INT32_MAX},
            {"FadePan(0, 2000000000, 60)", [](CAdvSoundControl& c) { c.FadePan(0, 2000000000, 60); }, 1000, 1000, 160,
                2000000000},
        };
        for (const Case& c : cases) {
            c.run(sound);
            EXPECT_TRUE(s.WaitForNoTimers()) << c.name;
            EXPECT_EQ(s.Channel(0).GetVolumeLevel(), c.volumeLevel) << c.name;
            EXPECT_EQ(s.Channel(0).GetPanLevel(), c.panLevel) << c.name;
            EXPECT_EQ(s.store.Value(c.storeIndex), c.stored) << c.name;
            EXPECT_TRUE(sound.IsPlaying(0)) << c.name;
        }
    });
}

TEST_F(StorySoundTest, RestoreFadesTheSavedLoopsInAgainAndTakesEveryChannelsBooks)
{
    // Device counts before Restore and once the fade has reached its level:
    // a late timer thread only moves the second on.
    uint64_t restoredAt = 0, reachedBy = 0;
    RunStory([&](Story& s) {
        // The group volumes come first (they write every channel's percent
        // into the store), then the store as a save left it.
        CAdvSoundControl& sound = *s.sound;
        sound.SetBgmVolume(80);
        sound.SetSeVolume(80);
        sound.SetVoiceVolume(80);
        // The game being left plays a loop and a voice the save does not
        // hold, silent so that the output after Restore is channel 0's.
        ASSERT_TRUE(sound.SetFile(13, kSe));
        ASSERT_TRUE(sound.SetFile(21, kVoice));
        sound.SetVolume(13, 0);
        sound.SetVolume(21, 0);
        sound.Play(13, 0);
        sound.Play(21, 1);
        ASSERT_TRUE(s.Channel(13).IsPlaying());
        ASSERT_TRUE(s.Channel(21).IsPlaying());
        CValueFile& store = s.store;
        store.Value(106) = 1;      // BGM 0 looping
        store.Value(107) = 1 << 5; // SE 15 looping
        store.String(10) = kBgm;
        store.Value(110) = 70;
        store.Value(160) = -20;
        store.String(22) = kSe; // SE 12, one-shot
        store.Value(122) = 90;
        store.Value(172) = 10;
        store.String(30) = kVoice; // voice 20, once
        store.Value(130) = 60;
        store.Value(180) = -5;
        store.String(25) = kMissing; // SE 15
        store.Value(125) = 40;
        store.Value(175) = 3;

        restoredAt = s.Calls();
        sound.Restore();

        EXPECT_TRUE(sound.IsActive(0));
        EXPECT_EQ(s.Channel(0).GetPanLevel(), -200);
        EXPECT_TRUE(WaitFor([&] { return s.Channel(0).GetVolumeLevel() == 560; })) << s.Channel(0).GetVolumeLevel();
        reachedBy = s.Calls();
        for (int32_t n : {12, 20}) {
            EXPECT_FALSE(sound.IsActive(n)) << n;
            EXPECT_FALSE(s.Channel(n).IsPlaying()) << n;
        }
        for (int32_t n : {13, 21}) {
            EXPECT_FALSE(sound.IsActive(n)) << n << " of the game left";
            EXPECT_FALSE(s.Channel(n).IsPlaying()) << n << " of the game left";
            EXPECT_FALSE(s.Channel(n).IsLoaded()) << n << " of the game left";
        }
        EXPECT_TRUE(sound.IsActive(15));
        EXPECT_FALSE(sound.IsPlaying(15));
        EXPECT_EQ(store.Value(106), 1);
        EXPECT_EQ(store.Value(107), 1 << 5);
        EXPECT_EQ(store.Value(108), 0);
        EXPECT_EQ(store.Value(122), 90);
        EXPECT_EQ(store.Value(172), 10);
        EXPECT_EQ(store.Value(130), 60);
        EXPECT_EQ(store.Value(180), -5);
        EXPECT_EQ(store.String(10), kBgm);
        EXPECT_EQ(store.String(25), kMissing);
        ASSERT_TRUE(s.WaitForOutput(1100));

        // The percentages were taken: a new play of 12 and 20 gets them.
        ASSERT_TRUE(sound.SetFile(12, kSe));
        ASSERT_TRUE(sound.SetFile(20, kVoice));
        sound.Play(12, 1);
        sound.Play(20, 1);
        EXPECT_EQ(s.Channel(12).GetVolumeLevel(), 720);
        EXPECT_EQ(s.Channel(20).GetVolumeLevel(), 480);
        sound.StopAll();
    });

    const std::vector<int16_t> out = Output();
    const size_t start = restoredAt * kPeriod;
    const double full = FileRms(kBgm, 0) * SideGain(560, -200, 0);
    // From silence: the first 50 ms well below the level.
    EXPECT_LT(Rms(out, 0, start, start + Frames(50)), full / 10);
    EXPECT_LT(Rms(out, 1, start, start + Frames(50)), full / 10);
    // Rising in between, at the level from about 550 ms on (or from when the
    // fade was seen at its end, should its ticks have come late).
    EXPECT_LT(Rms(out, 0, start + Frames(200), start + Frames(220)), full * 0.95);
    const double reachedMs = double((reachedBy + 2) * kPeriod - start) * 1000.0 / kRate;
    const double fromMs = reachedMs > 600 ? reachedMs : 600;
    ExpectLevel(out, start, fromMs, fromMs + 500, kBgm, 560, -200);
}

TEST_F(StorySoundTest, AVoiceAtTheSpeakersVolumeIsHeardOnceAndASecondPlayRestartsIt)
{
    // Voice volume 90, the speaker ("kon") at 55.
    m_Folder.WriteSettings({{8, 90}, {10, 55}});
    uint64_t firstAt = 0, secondAt = 0;
    RunStory([&](Story& s) {
        CAdvSoundControl& sound = *s.sound;
        ASSERT_EQ(s.app.GetVoiceVolume(kVoice), 49);
        sound.SetVoiceVolume(49);
        ASSERT_TRUE(sound.SetFile(20, kVoice));
        sound.SetVolume(20, 100);
        firstAt = s.Calls();
        sound.Play(20, 1);
        EXPECT_EQ(s.Channel(20).GetVolumeLevel(), 490);
        EXPECT_TRUE(sound.IsPlaying(20));
        EXPECT_TRUE(WaitFor([&] { return !sound.IsPlaying(20); }));
        EXPECT_TRUE(sound.IsActive(20));
        ASSERT_TRUE(s.WaitForOutput(300));

        secondAt = s.Calls();
        sound.Play(20, 1);
        ASSERT_TRUE(WaitFor([&] { return s.Channel(20).GetPosition() >= 400; }));
        sound.Play(20, 1);
        EXPECT_LT(s.Channel(20).GetPosition(), 300);
        EXPECT_TRUE(WaitFor([&] { return !sound.IsPlaying(20); }));
        ASSERT_TRUE(s.WaitForOutput(100));
    });

    const std::vector<int16_t> out = Output();
    const std::vector<Sounding> runs = SoundingRuns(out, Frames(100));
    ASSERT_EQ(runs.size(), 2u);
    // Once: a second of sound after the play, nothing more until the next.
    EXPECT_GE(runs[0].first, firstAt * kPeriod);
    EXPECT_NEAR(double(runs[0].Frames()), double(Frames(1000)), double(Frames(10)));
    ExpectLevel(out, runs[0].first, 100, 900, kVoice, 490, 0);
    // The restart: more than the file's second, without a gap.
    EXPECT_GE(runs[1].first, secondAt * kPeriod);
    EXPECT_GT(double(runs[1].Frames()), double(Frames(1350)));
}

TEST_F(StorySoundTest, FadeOutAllFadesEveryChannelToSilenceAndStopAllSilencesAtOnce)
{
    // Device counts read around the calls: a stalled test or timer thread
    // only moves the sound's end later than the first and earlier than the
    // second.
    uint64_t fadedAt = 0, silentBy = 0, restartedAt = 0, stoppedBy = 0;
    RunStory([&](Story& s) {
        CAdvSoundControl& sound = *s.sound;
        sound.SetBgmVolume(100);
        sound.SetSeVolume(100);
        sound.SetVoiceVolume(100);
        auto start = [&] {
            for (int32_t n : {0, 12, 25}) {
                ASSERT_TRUE(sound.SetFile(n, n == 0 ? kBgm : n == 12 ? kSe : kVoice));
                sound.SetVolume(n, 60);
                sound.Play(n, 0);
            }
            EXPECT_EQ(s.store.Value(106), 1);
            EXPECT_EQ(s.store.Value(107), 4);
            EXPECT_EQ(s.store.Value(108), 32);
        };
        start();
        ASSERT_TRUE(s.WaitForOutput(200));
        fadedAt = s.Calls();
        sound.FadeOutAll(300);
        for (int32_t i : {106, 107, 108})
            EXPECT_EQ(s.store.Value(i), 0) << i;
        for (int32_t n : {0, 12, 25})
            EXPECT_FALSE(sound.IsActive(n)) << n;
        EXPECT_TRUE(WaitFor(
            [&] { return !s.Channel(0).IsPlaying() && !s.Channel(12).IsPlaying() && !s.Channel(25).IsPlaying(); }));
        silentBy = s.Calls();
        ASSERT_TRUE(s.WaitForOutput(200));

        restartedAt = s.Calls();
        start();
        ASSERT_TRUE(s.WaitForOutput(200));
        sound.StopAll();
        stoppedBy = s.Calls();
        for (int32_t n : {0, 12, 25})
            EXPECT_FALSE(s.Channel(n).IsPlaying()) << n;
        EXPECT_EQ(s.store.Value(107), 0);
        ASSERT_TRUE(s.WaitForOutput(100));
    });

    const std::vector<int16_t> out = Output();
    const std::vector<Sounding> runs = SoundingRuns(out, Frames(100));
    ASSERT_EQ(runs.size(), 2u);
    // Sounding up to the fade, which runs its 300 ms (its ticks can only come
    // late), and silent by the time the channels report they stopped.
    EXPECT_LE(runs[0].first, fadedAt * kPeriod);
    EXPECT_GT(Rms(out, 0, fadedAt * kPeriod - Frames(20), fadedAt * kPeriod), 1000.0);
    EXPECT_GE(runs[0].last, fadedAt * kPeriod + Frames(250));
    EXPECT_LE(runs[0].last, (silentBy + 2) * kPeriod);
    // Silent within a device period of StopAll's return.
    EXPECT_GE(runs[1].first, restartedAt * kPeriod);
    EXPECT_LE(runs[1].last, (stoppedBy + 2) * kPeriod);
}

// A story scene owning a control, as the story scene hands it to the
// application.
class SoundStory : public IStoryScene {
public:
    void BuildParts() override { sound = std::make_unique<CAdvSoundControl>(*m_Owner); }
    IStorySoundControl* GetSoundControl() override { return sound.get(); }
    std::unique_ptr<CAdvSoundControl> sound;
};

class SoundStoryBuilder : public CGameBuilder {
public:
    IStoryScene* CreateStoryScene(CGameApp&) override { return story = new SoundStory; }
    SoundStory* story = nullptr; // owned by the application
};

// Settings entries 6, 7 and 8 are the group volumes from the start, and
// again when the settings are applied anew.
TEST_F(StorySoundTest, TheApplicationsSettingsAreTheGroupVolumes)
{
    m_Folder.WriteSettings({{6, 80}, {7, 60}, {8, 90}});
    SoundStoryBuilder builder;
    std::vector<int32_t> levels;
    TestSceneRegistration registration(kScene, [&](TestScene& scene) {
        scene.onMove = [&](TestScene& self) {
            if (!levels.empty())
                return;
            CAdvSoundControl& sound = *builder.story->sound;
            for (int32_t n : {0, 10, 20}) {
                ASSERT_TRUE(sound.SetFile(n, n == 0 ? kBgm : n == 10 ? kSe : kVoice));
                sound.SetVolume(n, 50);
                sound.Play(n, 0);
                levels.push_back(sound.GetChannel(n)->GetVolumeLevel());
            }
            self.App().GetSettings().Value(7) = 20;
            self.App().ApplySettings();
            for (int32_t n : {0, 10, 20})
                levels.push_back(sound.GetChannel(n)->GetVolumeLevel());
            self.App().Quit();
        };
    });
    CGameHarness harness(::Frames(kFrameBound));
    ASSERT_EQ(RunGameHeadless(
                  m_Folder, harness, kScene, [](CGameRunOptions& o) { o.realtime = true; }, &builder),
        kExitNormal);
    EXPECT_EQ(levels, (std::vector<int32_t>{400, 300, 450, 400, 100, 450}));
}

TEST_F(StorySoundTest, DestroyingTheControlWhileFadesAndRepeatsRunLeavesNoTimer)
{
    RunStory([](Story& s) {
        EXPECT_EQ(s.TimerEntryCount(), 0u);
        CAdvSoundControl& sound = *s.sound;
        sound.SetBgmVolume(100);
        sound.SetSeVolume(100);
        sound.SetVoiceVolume(100);
        for (int32_t n = 0; n < 30; ++n)
            ASSERT_TRUE(sound.SetFile(n, n < 10 ? kBgm : n < 20 ? kSe : kVoice));
        sound.FadeIn(0, 0, 2000);
        sound.Play(1, 0);
        sound.FadeVolume(1, 30, 2000);
        sound.FadePan(1, -50, 2000);
        sound.Play(10, 5); // repeats
        sound.FadeIn(11, 3, 1000);
        sound.Play(20, 0);
        sound.FadeOut(20, 2000);
        sound.FadeOutAllRaw(1500); // every channel, active or not
        EXPECT_GT(s.TimerEntryCount(), 30u);
        s.sound.reset();
        EXPECT_TRUE(s.WaitForNoTimers()) << s.TimerEntryCount() << " left";
        EXPECT_EQ(s.store.Value(106), 0);
        EXPECT_EQ(s.store.Value(107), 0);
        EXPECT_EQ(s.store.Value(108), 0);
    });
}

} // namespace
