// Channels worked from the application's thread while their fades and
// repeats tick on the running timer thread: every stop, re-arm and
// destruction races the ticks. Meant for the sanitizer and ThreadSanitizer
// builds: no tick may reach a destroyed channel, and no timer may be left.
#include "engine/sound/CDirectSoundHolder.h"
#include "engine/sound/CSoundChannel.h"
#include "tests/sound/ChannelTestSupport.h"
#include "tests/sound/SoundFiles.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

TEST(SoundChannelStress, StopFadeOutSetVolumeAndDestructionAgainstRunningTicks)
{
    AudioDriver disk("disk", "/dev/null");
    TempDir dir("channelstress");
    ASSERT_TRUE(WriteHostFile(dir / "tick.wav", TestFile("wav", 2, 44100, 441)));  // 10 ms
    ASSERT_TRUE(WriteHostFile(dir / "blip.wav", TestFile("wav", 1, 22050, 1102))); // 50 ms
    const std::string paths[] = {dir.EnginePath("tick.wav"), dir.EnginePath("blip.wav")};
    ChannelApp app(false);
    CDirectSoundHolder holder;

    constexpr int kChannels = 12;
    // Repeats that outlast the test, restarting their sound all along (a
    // negative count loops instead, after one check).
    constexpr int32_t kMany = 1 << 20;
    std::vector<std::unique_ptr<CSoundChannel>> channels(kChannels);
    auto make = [&](int i, int round) {
        channels[i] = std::make_unique<CSoundChannel>();
        ASSERT_TRUE(channels[i]->Load(paths[(i + round) % 2]));
        channels[i]->PlayCount(kMany, 0);
        channels[i]->FadePan(round % 2 ? 1000 : -1000, 200);
    };
    for (int i = 0; i < kChannels; ++i)
        make(i, i);

    // Each round waits for a channel's sound to end, the moment its repeat
    // tick restarts it (or a fade's tick stops it), and works the channel
    // right then; a looping one, which has no such moment, at once. The
    // bound only keeps a hang from going on.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    constexpr int kRounds = 1200;
    for (int round = 0; round < kRounds; ++round) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "round " << round;
        const int i = round % kChannels;
        CSoundChannel& channel = *channels[i];
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
        while (channel.IsPlaying() && !channel.IsLoop() && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        switch ((round / kChannels + i) % 9) {
        case 0:
            make(i, round); // the old channel goes as its tick runs
            break;
        case 1:
            channel.Stop();
            channel.PlayCount(kMany, 0);
            break;
        case 2:
            channel.FadeOut(15 + round % 30);
            break;
        case 3:
            channel.SetVolume(-(round % 3000));
            break;
        case 4:
            channel.PlayCount(2 + round % 3, round % 7);
            break;
        case 5:
            channel.FadeIn(kMany, 45, 0);
            channel.FadePan(-(round % 1001), 60);
            break;
        case 6:
            channel.Pause();
            channel.SetPanLevel(round % 2001 - 1000);
            channel.Replay();
            break;
        case 7:
            channel.SetVolumeLevel(round % 1001);
            channel.FadeVolume(1000 - round % 1001, 30);
            break;
        default:
            channel.Play(false, 0);
            channel.PlayCount(-1, 0); // its one check races the next rounds
            break;
        }
    }
    channels.clear();

    // Removed entries are dropped at the thread's next pass.
    EXPECT_TRUE(WaitFor([&] { return app.Timer()._GetEntryCount() == 0; }));
    RecordProperty("ticks", static_cast<int>(app.Timer().Calls().size()));
}
