/*
 * Opens sound devices directly as CDirectSound, through CDirectSoundManager, which lists one
 * device for each window, and through CDirectSoundHolder, which opens the application window's
 * device for as long as it lives. Every test first puts an AudioDriver in scope, because the
 * driver has to be chosen before a device is constructed. The disk driver gives a working device
 * and the dummy driver gives none, so both outcomes are covered. The manager is one shared
 * instance, so a window left listed would make a later Initialize for it return false; the tests
 * that list a device also see it removed.
 */
#include "engine/framework/CAppManager.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Com.h"
#include "engine/sound/CDirectSound.h"
#include "engine/sound/CDirectSoundHolder.h"
#include "engine/sound/CDirectSoundManager.h"
#include "engine/sound/CDirectSoundPrimaryBuffer.h"
#include "tests/framework/AppThread.h"
#include "tests/sound/SoundTestSupport.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

bool SameFormat(const WAVEFORMATEX& a, const WAVEFORMATEX& b)
{
    // C++ gives a plain struct no built-in comparison, so the fields that describe the sample
    // layout are compared one at a time.
    return a.formatTag == b.formatTag && a.channels == b.channels && a.samplesPerSec == b.samplesPerSec &&
        a.avgBytesPerSec == b.avgBytesPerSec && a.blockAlign == b.blockAlign && a.bitsPerSample == b.bitsPerSample;
}

} // namespace

// SDL's dummy driver would swallow the sound: no device, and the device
// gives back its count of the thread's COM initialisation.
TEST(SoundDevice, DummyDriverGivesNoDevice)
{
    AudioDriver dummy("dummy");
    // The count is compared with its value before the device, not with zero, so the result does
    // not depend on what this thread initialised earlier.
    const int32_t comCount = platform::GetComCount();
    {
        CDirectSound device(TestWindow());
        EXPECT_EQ(device.GetDirectSound(), nullptr);
        EXPECT_EQ(device.GetPrimaryBuffer(), nullptr);
        EXPECT_FALSE(device.SetCooperativeLevel(DSSCL_NORMAL));
        // Checked while the device object still exists: the failed constructor has already given
        // the count back. The same check after the block shows that the destructor does not give
        // it back a second time.
        EXPECT_EQ(platform::GetComCount(), comCount);
        // A buffer may be made on a device that did not open; it is Create that fails, and it
        // leaves no platform buffer behind.
        CDirectSoundBuffer buffer(&device);
        WAVEFORMATEX format = Pcm(2, 44100, 16);
        EXPECT_FALSE(buffer.Create(&format, 4096));
        EXPECT_EQ(buffer.GetBuffer(), nullptr);
    }
    EXPECT_EQ(platform::GetComCount(), comCount);
    // A failed Initialize must leave no entry, or Find would hand out a device that cannot play.
    EXPECT_FALSE(CDirectSoundManager::GetInstance().Initialize(TestWindow(), nullptr));
    EXPECT_EQ(CDirectSoundManager::GetInstance().Find(TestWindow()), nullptr);
}

TEST(SoundDevice, OpensWithItsPrimaryFormat)
{
    // The output goes to /dev/null because this test looks at the device's state and does not read
    // samples back.
    AudioDriver disk("disk", "/dev/null");
    struct Case {
        const char* name;
        // False passes a null format, and the device then chooses 44100 Hz stereo at 16 bits by
        // itself.
        bool given;
        WAVEFORMATEX format;
        bool primary;
        WAVEFORMATEX output;
    } cases[] = {
        {"default", false, {}, true, Pcm(2, 44100, 16)},
        {"22050 Hz mono", true, Pcm(1, 22050, 16), true, Pcm(1, 22050, 16)},
        {"48000 Hz stereo", true, Pcm(2, 48000, 16), true, Pcm(2, 48000, 16)},
        // Refused as a primary format: the device runs at the normal level.
        {"8 bits", true, Pcm(2, 22050, 8), false, Pcm(2, 44100, 16)},
    };
    const int32_t comCount = platform::GetComCount();
    for (const Case& c : cases) {
        {
            CDirectSound device(TestWindow(), c.given ? &c.format : nullptr);
            ASSERT_NE(device.GetDirectSound(), nullptr) << c.name;
            EXPECT_EQ(device.GetWindow(), TestWindow()) << c.name;
            EXPECT_EQ(platform::GetComCount(), comCount + 1) << c.name;
            EXPECT_TRUE(SameFormat(device.GetDirectSound()->GetOutputFormat(), c.output)) << c.name;
            // Fatal on a mismatch, because the block below dereferences the primary buffer.
            ASSERT_EQ(device.GetPrimaryBuffer() != nullptr, c.primary) << c.name;
            if (c.primary) {
                WAVEFORMATEX format{};
                EXPECT_TRUE(device.GetPrimaryBuffer()->GetFormat(&format)) << c.name;
                EXPECT_TRUE(SameFormat(format, c.output)) << c.name;
                EXPECT_EQ(
                    device.GetPrimaryBuffer()->GetBuffer()->GetFlags(), DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRLVOLUME);
            }
            EXPECT_TRUE(device.SetCooperativeLevel(DSSCL_PRIORITY)) << c.name;
            EXPECT_TRUE(device.SetCooperativeLevel(DSSCL_NORMAL)) << c.name;
            // Only those two levels, and only for a window.
            platform::AudioDevice& output = *device.GetDirectSound();
            EXPECT_EQ(output.SetCooperativeLevel(TestWindow(), 0), platform::kAudioBadParameter) << c.name;
            EXPECT_EQ(output.SetCooperativeLevel(TestWindow(), 3), platform::kAudioBadParameter) << c.name;
            EXPECT_EQ(output.SetCooperativeLevel(nullptr, DSSCL_NORMAL), platform::kAudioBadParameter) << c.name;
        }
        // Compared after the inner block has destroyed the device, so each case starts from the
        // same count as the first.
        EXPECT_EQ(platform::GetComCount(), comCount) << c.name;
    }
}

TEST(SoundDevice, RefusedPrimaryFormatLeavesTheDeviceWithoutAPrimaryBuffer)
{
    AudioDriver disk("disk", "/dev/null");
    // Has to come before the device is constructed, since the constructor is where the primary
    // buffer is made or given up.
    platform::SetPrimaryFormatRefused(true);
    {
        CDirectSound device(TestWindow());
        ASSERT_NE(device.GetDirectSound(), nullptr);
        EXPECT_EQ(device.GetPrimaryBuffer(), nullptr);
        EXPECT_TRUE(SameFormat(device.GetDirectSound()->GetOutputFormat(), Pcm(2, 44100, 16)));
        // Ordinary buffers do not depend on the primary one: this mono 22050 Hz buffer is created
        // although the output stayed at 44100 Hz stereo.
        CDirectSoundBuffer buffer(&device);
        WAVEFORMATEX format = Pcm(1, 22050, 16);
        EXPECT_TRUE(buffer.Create(&format, 4096));
    }
    // The switch is not part of the device and would outlast it, so it is set back for the tests
    // that expect a primary buffer.
    platform::SetPrimaryFormatRefused(false);
}

TEST(SoundDevice, DeviceWithoutAWindowIsNotCreated)
{
    AudioDriver disk("disk", "/dev/null");
    CDirectSound device(nullptr);
    EXPECT_EQ(device.GetDirectSound(), nullptr);
}

TEST(SoundDeviceManager, KeepsOneDevicePerWindow)
{
    AudioDriver disk("disk", "/dev/null");
    CDirectSoundManager& manager = CDirectSoundManager::GetInstance();
    ASSERT_TRUE(manager.Initialize(TestWindow(1), nullptr));
    CDirectSound* first = manager.Find(TestWindow(1));
    ASSERT_NE(first, nullptr);
    WAVEFORMATEX mono = Pcm(1, 22050, 16);
    // The second call asks for another format on purpose. Had it replaced or changed the device,
    // the pointer would differ or the output rate below would read 22050.
    EXPECT_FALSE(manager.Initialize(TestWindow(1), &mono));
    EXPECT_EQ(manager.Find(TestWindow(1)), first);
    EXPECT_EQ(first->GetDirectSound()->GetOutputRate(), 44100u); // untouched

    ASSERT_TRUE(manager.Initialize(TestWindow(2), &mono));
    EXPECT_NE(manager.Find(TestWindow(2)), first);
    manager.Remove(TestWindow(3)); // unknown: nothing happens
    EXPECT_EQ(manager.Find(TestWindow(1)), first);

    CDirectSoundBuffer buffer(first);
    WAVEFORMATEX format = Pcm(2, 44100, 16);
    ASSERT_TRUE(buffer.Create(&format, 4096));
    // Play answers with a number: 1 here, and 0 further down once the device is gone.
    ASSERT_EQ(buffer.Play(true), 1);
    // The device is removed while the buffer is still looping on it, which is the hardest moment
    // for the buffer to lose it.
    manager.Remove(TestWindow(1));
    EXPECT_EQ(manager.Find(TestWindow(1)), nullptr);
    EXPECT_NE(manager.Find(TestWindow(2)), nullptr);
    // The buffer outlives its device: every call fails.
    uint32_t status = 0;
    EXPECT_EQ(buffer.GetStatus(&status), 0);
    EXPECT_EQ(buffer.Play(true), 0);
    EXPECT_FALSE(buffer.Stop());
    manager.Remove(TestWindow(2));
    EXPECT_EQ(manager.Find(TestWindow(2)), nullptr);
}

TEST(SoundDeviceHolder, OpensTheApplicationWindowsDeviceWhileItLives)
{
    AudioDriver disk("disk", "/dev/null");
    RunInApp([](BodyApp& app) {
        {
            // Made inside RunInApp because the holder takes its window from the application.
            CDirectSoundHolder holder;
            EXPECT_EQ(holder.GetWindow(), app.GetHWnd());
            EXPECT_EQ(CAppManager::GetDirectSoundHolder(), &holder);
            CDirectSound* device = CDirectSoundManager::GetInstance().Find(app.GetHWnd());
            ASSERT_NE(device, nullptr);
            EXPECT_NE(device->GetPrimaryBuffer(), nullptr);
        }
        EXPECT_EQ(CAppManager::GetDirectSoundHolder(), nullptr);
        EXPECT_EQ(CDirectSoundManager::GetInstance().Find(app.GetHWnd()), nullptr);
    });
}

// Without sound output the holder still registers, and nothing is listed.
TEST(SoundDeviceHolder, WithoutSoundOutputTheGameRunsSilent)
{
    AudioDriver dummy("dummy");
    RunInApp([](BodyApp& app) {
        CDirectSoundHolder holder;
        EXPECT_EQ(CAppManager::GetDirectSoundHolder(), &holder);
        EXPECT_EQ(CDirectSoundManager::GetInstance().Find(app.GetHWnd()), nullptr);
    });

    // A thread without an application has no window, and so no device.
    std::thread([] {
        CDirectSoundHolder holder;
        EXPECT_EQ(holder.GetWindow(), nullptr);
        EXPECT_EQ(CAppManager::GetDirectSoundHolder(), &holder);
    }).join();
    // The holder without a window must not have listed a device under the null window.
    EXPECT_EQ(CDirectSoundManager::GetInstance().Find(nullptr), nullptr);
}
