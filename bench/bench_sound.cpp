// The software mixer: one second of output mixed from 16 playing 44.1 kHz
// stereo buffers at different volumes (the headless entry), side by side with
// SDL_MixAudioFormat summing the same samples at its nearest volume steps;
// and the share of one core that SDL's audio thread takes while 8 buffers
// play on a real device (SDL's disk driver into /dev/null, paced in real
// time), from the thread's CPU clock at its first and its last callback.
#include "engine/platform/Audio.h"

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr uint32_t kRate = 44100;

std::vector<int16_t> Noise(uint32_t frames, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<int16_t> samples(2 * size_t(frames));
    for (int16_t& s : samples)
        s = static_cast<int16_t>(static_cast<int32_t>(rng() % 16384) - 8192);
    return samples;
}

// Voice i plays 1.5 dB below voice i - 1.
int32_t Attenuation(int i)
{
    return -150 * i;
}

std::vector<std::unique_ptr<platform::AudioBuffer>> PlayVoices(platform::AudioMixer& mixer, int voices)
{
    const WAVEFORMATEX format = platform::DefaultOutputFormat();
    std::vector<std::unique_ptr<platform::AudioBuffer>> buffers;
    for (int i = 0; i < voices; ++i) {
        DSBUFFERDESC desc{DSBUFFERDESC_SIZE, DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN, kRate * 4, 0, &format};
        platform::AudioBuffer* made = nullptr;
        if (mixer.CreateSoundBuffer(&desc, &made) != platform::kAudioOk)
            return {};
        buffers.emplace_back(made);
        std::vector<int16_t> samples = Noise(kRate, 100 + i);
        void* p1 = nullptr;
        void* p2 = nullptr;
        uint32_t n1 = 0, n2 = 0;
        made->Lock(0, kRate * 4, &p1, &n1, &p2, &n2);
        std::memcpy(p1, samples.data(), n1);
        made->Unlock(p1, n1, p2, n2);
        made->SetVolume(Attenuation(i));
        made->SetPan((i % 5 - 2) * 1000);
        made->Play(DSBPLAY_LOOPING);
    }
    return buffers;
}

void MixSixteenOurs(benchmark::State& state)
{
    platform::AudioMixer mixer(platform::DefaultOutputFormat(), 1024);
    auto buffers = PlayVoices(mixer, 16);
    if (buffers.empty()) {
        state.SkipWithError("no buffers");
        return;
    }
    std::vector<int16_t> out(2 * size_t(kRate));
    for (auto _ : state) {
        mixer.Pull(out.data(), kRate);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kRate * 16);
}

// The same voices without pans (SDL mixes one volume into both sides).
void MixSixteenSdl(benchmark::State& state)
{
    std::vector<std::vector<int16_t>> sources;
    std::vector<int> volumes;
    for (int i = 0; i < 16; ++i) {
        sources.push_back(Noise(kRate, 100 + i));
        volumes.push_back(static_cast<int>(std::lround(SDL_MIX_MAXVOLUME * std::pow(10.0, Attenuation(i) / 2000.0))));
    }
    std::vector<int16_t> out(2 * size_t(kRate));
    const Uint32 bytes = kRate * 4;
    for (auto _ : state) {
        std::memset(out.data(), 0, bytes);
        for (int i = 0; i < 16; ++i) {
            SDL_MixAudioFormat(reinterpret_cast<Uint8*>(out.data()), reinterpret_cast<const Uint8*>(sources[i].data()),
                AUDIO_S16LSB, bytes, volumes[i]);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kRate * 16);
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_Name(name)
    {
        const char* old = std::getenv(name);
        m_Had = old != nullptr;
        if (old)
            m_Old = old;
        ::setenv(name, value, 1);
    }
    ~ScopedEnv()
    {
        if (m_Had)
            ::setenv(m_Name.c_str(), m_Old.c_str(), 1);
        else
            ::unsetenv(m_Name.c_str());
    }

private:
    std::string m_Name;
    std::string m_Old;
    bool m_Had = false;
};

// Argument: seconds of playing.
void AudioThreadCpuShareEightVoices(benchmark::State& state)
{
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv file("SDL_DISKAUDIOFILE", "/dev/null");
    for (auto _ : state) {
        platform::AudioDevice device;
        if (device.Initialize() != platform::kAudioOk) {
            state.SkipWithError("SDL's disk audio driver did not open");
            return;
        }
        auto buffers = PlayVoices(device, 8);
        std::this_thread::sleep_for(std::chrono::seconds(state.range(0)));
        const platform::AudioDevice::CallbackClock clock = device.GetCallbackClock();
        const double wall = double(clock.lastMonotonicNs - clock.firstMonotonicNs);
        state.counters["cpu_share_percent"] =
            wall > 0 ? 100.0 * double(clock.lastThreadCpuNs - clock.firstThreadCpuNs) / wall : 0;
        state.counters["callbacks"] = double(clock.calls);
        buffers.clear();
    }
}

} // namespace

BENCHMARK(MixSixteenOurs)->Unit(benchmark::kMicrosecond);
BENCHMARK(MixSixteenSdl)->Unit(benchmark::kMicrosecond);
BENCHMARK(AudioThreadCpuShareEightVoices)->Arg(10)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
