#include "engine/framework/CThread.h"
#include "engine/platform/Audio.h"
#include "engine/platform/AudioBuffer.h"
#include "engine/sound/CDirectSound.h"
#include "engine/sound/CDirectSoundHolder.h"
#include "engine/sound/CDirectSoundManager.h"
#include "engine/system/FunctionCallback.h"
#include "tests/framework/AppThread.h"
#include "tests/sound/SoundTestSupport.h"

#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

// Refills a looping buffer from its write cursor on, as a stream's refill
// thread does.
class Writer : public CThread {
public:
    explicit Writer(CDirectSoundBuffer& buffer) : m_Buffer(buffer) {}
    ~Writer() override { Join(); }

    void Run() override
    {
        int16_t level = 0;
        while (IsRunning()) {
            uint32_t play = 0, write = 0;
            void* p1 = nullptr;
            void* p2 = nullptr;
            uint32_t n1 = 0, n2 = 0;
            if (m_Buffer.GetCurrentPosition(&play, &write) && m_Buffer.Lock(write, 4096, &p1, &n1, &p2, &n2) == 1) {
                level = static_cast<int16_t>((level + 500) % 8000);
                std::vector<int16_t> fill((n1 + n2) / 2, level);
                std::memcpy(p1, fill.data(), n1);
                if (n2)
                    std::memcpy(p2, reinterpret_cast<uint8_t*>(fill.data()) + n1, n2);
                if (m_Buffer.Unlock(p1, n1, p2, n2))
                    ++writes;
            }
            Sleep(2);
        }
    }

    std::atomic<int> writes{0};

private:
    CDirectSoundBuffer& m_Buffer;
};

// Volume and pan steps on the timer thread, as a channel's fades take.
struct Fade {
    CDirectSoundBuffer* buffer;
    std::atomic<int> steps{0};

    void Step()
    {
        const int n = steps;
        buffer->SetVolume(-100 * (n % 20));
        buffer->SetPan(500 * (n % 21) - 5000);
        uint32_t status = 0;
        buffer->GetStatus(&status);
        ++steps;
    }
};

} // namespace

// The application thread, the timer thread, a writer and SDL's audio thread
// work the same device at once (run under ThreadSanitizer in CI).
TEST(SoundThreads, ApplicationTimerWriterAndAudioThreadShareADevice)
{
    AudioDriver disk("disk", "/dev/null");
    RunInApp([](BodyApp& app) {
        CDirectSoundHolder holder;
        CDirectSound* device = CDirectSoundManager::GetInstance().Find(app.GetHWnd());
        ASSERT_NE(device, nullptr);
        WAVEFORMATEX format = Pcm(2, 44100, 16);
        CDirectSoundBuffer stream(device);
        CDirectSoundBuffer effect(device);
        ASSERT_TRUE(stream.Create(&format, 44100));
        ASSERT_TRUE(effect.Create(&format, 8820));
        std::vector<int16_t> tone = Cosine(2, 44100, 1000, 8000, 2205);
        ASSERT_TRUE(Fill(effect, tone.data(), 8820));
        ASSERT_EQ(stream.Play(true), 1);
        ASSERT_EQ(effect.Play(true), 1);

        Writer writer(stream);
        ASSERT_TRUE(writer.Start());
        Fade fade{&effect};
        int id = app.GetTimerThread()->Add(MakeMemberCallback(&fade, &Fade::Step), 1, 5, 0);
        ASSERT_NE(id, 0);

        // Meanwhile the application thread moves, stops and restarts both.
        int rounds = 0;
        EXPECT_TRUE(WaitFor([&] {
            ++rounds;
            effect.SetCurrentPosition((rounds * 400) % 8820);
            if (rounds % 7 == 0) {
                stream.Stop();
                effect.Play(rounds % 2 == 0);
            } else {
                stream.Play(true);
            }
            return writer.writes >= 50 && fade.steps >= 50 && device->GetDirectSound()->GetCallbackClock().calls >= 10;
        }));

        app.GetTimerThread()->Remove(id);
        writer.Join();
        EXPECT_TRUE(stream.Stop());
        EXPECT_TRUE(effect.Stop());
    });
}

namespace {

// A device or a headless mixer that closes as its destructor begins (under
// the lifetime lock: closed, then every buffer cut loose) on demand, so that
// a test can close it while buffers are being made and still have every
// creation end while it is alive.
template <class Mixer>
class Closing : public Mixer {
public:
    using Mixer::Mixer;
    void Close()
    {
        std::lock_guard<std::mutex> lifetime(Mixer::LifetimeLock());
        Mixer::SetOpen(false);
        Mixer::DetachAllLocked();
    }
};

} // namespace

// Buffers made on one thread while their mixer, a device or a headless one,
// closes on another: a creation either ends before the close, and its buffer
// is cut loose with the rest, or is refused; none is left pointing at the
// mixer (run under ThreadSanitizer in CI).
TEST(SoundThreads, BuffersMadeWhileTheirMixerClosesAreCutLoose)
{
    AudioDriver disk("disk", "/dev/null");
    const WAVEFORMATEX format = Pcm(2, 44100, 16);
    const DSBUFFERDESC desc{DSBUFFERDESC_SIZE, DSBCAPS_CTRLVOLUME, 4096, 0, &format};
    struct Case {
        const char* name;
        bool device;
        int rounds;
    } cases[] = {{"device", true, 12}, {"headless mixer", false, 100}};
    for (const Case& c : cases) {
        for (int round = 0; round < c.rounds; ++round) {
            std::optional<Closing<platform::AudioDevice>> device;
            std::optional<Closing<platform::AudioMixer>> headless;
            platform::AudioMixer* mixer = nullptr;
            std::function<void()> close;
            if (c.device) {
                device.emplace();
                ASSERT_EQ(device->Initialize(), platform::kAudioOk) << c.name;
                mixer = &*device;
                close = [&] { device->Close(); };
            } else {
                headless.emplace(format, 1024);
                mixer = &*headless;
                close = [&] { headless->Close(); };
            }
            std::atomic<int> made{0};
            std::atomic<bool> finished{false};
            std::vector<std::unique_ptr<platform::AudioBuffer>> buffers;
            int32_t last = platform::kAudioOk;
            // Makes buffers until it is refused.
            std::thread maker([&] {
                for (;;) {
                    platform::AudioBuffer* buffer = nullptr;
                    last = mixer->CreateSoundBuffer(&desc, &buffer);
                    if (last != platform::kAudioOk)
                        break;
                    buffers.emplace_back(buffer);
                    ++made;
                }
                finished = true;
            });
            EXPECT_TRUE(WaitFor([&] { return made >= 1 + round % 8 || finished; })) << c.name;
            close();
            maker.join();
            EXPECT_EQ(last, platform::kAudioNotOpen) << c.name << ", round " << round;
            EXPECT_EQ(mixer->GetBufferCount(), 0u) << c.name << ", round " << round;
            for (size_t i = 0; i < buffers.size(); ++i) {
                uint32_t status = 0;
                EXPECT_EQ(buffers[i]->GetStatus(&status), platform::kAudioNoDevice)
                    << c.name << ", round " << round << ", buffer " << i;
            }
        }
    }
}
