#include "engine/sound/CDeviceSound.h"
#include "engine/sound/CDirectSoundHolder.h"
#include "engine/sound/CDirectSoundManager.h"
#include "engine/sound/CSound.h"
#include "tests/framework/AppThread.h"
#include "tests/sound/SoundFiles.h"

#include <gtest/gtest.h>

namespace {

// Every operation of an empty sound gives the neutral result.
void ExpectNeutral(ISound& sound)
{
    EXPECT_FALSE(sound.Play(true, 0));
    EXPECT_FALSE(sound.Stop());
    EXPECT_FALSE(sound.Pause());
    EXPECT_FALSE(sound.Replay());
    EXPECT_FALSE(sound.SetPosition(100));
    EXPECT_EQ(sound.GetPosition(), 0);
    EXPECT_FALSE(sound.SetVolume(-600));
    EXPECT_EQ(sound.GetVolume(), 0);
    EXPECT_FALSE(sound.SetPan(600));
    EXPECT_EQ(sound.GetPan(), 0);
    EXPECT_FALSE(sound.SetFrequency(22050));
    EXPECT_EQ(sound.GetFrequency(), 0u);
    EXPECT_FALSE(sound.IsPlaying());
    EXPECT_FALSE(sound.IsPaused());
    EXPECT_FALSE(sound.IsLoop());
    EXPECT_EQ(sound.GetLength(), 0);
    EXPECT_EQ(sound.GetFileName(), "");
    sound.Release();
}

} // namespace

TEST(SoundHandle, EmptyHandleAnswersNeutrally)
{
    CSound sound;
    EXPECT_EQ(sound.GetHWnd(), nullptr); // no application on this thread
    EXPECT_FALSE(sound.IsLoaded());
    ExpectNeutral(sound);
    EXPECT_FALSE(sound.Load("se\\se_234.ogg"));
    EXPECT_FALSE(sound.IsLoaded());
    ExpectNeutral(sound);

    CDeviceSound device(TestWindow());
    EXPECT_EQ(device.GetWindow(), TestWindow());
    EXPECT_FALSE(device.Load("se\\se_234.ogg"));
    EXPECT_FALSE(device.Restore());
    ExpectNeutral(device);
}

// Without sound output every Load fails and the game goes on silently.
TEST(SoundHandle, WithoutSoundOutputEveryLoadFails)
{
    AudioDriver dummy("dummy");
    RunInApp([](BodyApp& app) {
        CDirectSoundHolder holder;
        CSound sound;
        EXPECT_EQ(sound.GetHWnd(), app.GetHWnd());
        EXPECT_FALSE(sound.Load("se\\se_234.ogg"));
        EXPECT_FALSE(sound.IsLoaded());
        ExpectNeutral(sound);
    });
}

TEST(SoundHandle, SetHWndChoosesTheWindowOfTheNextLoad)
{
    CSound sound;
    sound.SetHWnd(TestWindow(4));
    EXPECT_EQ(sound.GetHWnd(), TestWindow(4));
    EXPECT_FALSE(sound.Load("bgm\\01.ogg")); // that window has no device
    EXPECT_EQ(sound.GetHWnd(), TestWindow(4));
}

// On a loaded handle SetHWnd leaves the sound on the device it was loaded
// on: removing the new window's device spares it, removing the old one's
// empties it, and only the next Load goes to the new window.
TEST(SoundHandle, SetHWndOnALoadedHandleMovesOnlyTheNextLoad)
{
    AudioDriver disk("disk", "/dev/null");
    TempDir dir("sethwnd");
    ASSERT_TRUE(WriteHostFile(dir / "a.wav", TestFile("wav", 2, 44100, 22050)));
    const std::string path = dir.EnginePath("a.wav");
    CDirectSoundManager& manager = CDirectSoundManager::GetInstance();
    ASSERT_TRUE(manager.Initialize(TestWindow(5), nullptr));
    ASSERT_TRUE(manager.Initialize(TestWindow(6), nullptr));

    CSound sound;
    sound.SetHWnd(TestWindow(5));
    ASSERT_TRUE(sound.Load(path));
    sound.SetHWnd(TestWindow(6));
    EXPECT_EQ(sound.GetHWnd(), TestWindow(6));
    EXPECT_TRUE(sound.IsLoaded());
    EXPECT_EQ(sound.GetLength(), 500);
    EXPECT_EQ(sound.GetFileName(), path);

    manager.Remove(TestWindow(6));
    EXPECT_EQ(sound.GetLength(), 500);
    EXPECT_TRUE(sound.Play(true, 0));
    manager.Remove(TestWindow(5));
    EXPECT_FALSE(sound.IsPlaying());
    EXPECT_EQ(sound.GetLength(), 0);

    // The next Load uses the new window, which has no device now; once it
    // has one again the sound is made there.
    EXPECT_FALSE(sound.Load(path));
    ASSERT_TRUE(manager.Initialize(TestWindow(6), nullptr));
    ASSERT_TRUE(sound.Load(path));
    EXPECT_EQ(sound.GetLength(), 500);
    manager.Remove(TestWindow(6));
    EXPECT_EQ(sound.GetLength(), 0);
}
