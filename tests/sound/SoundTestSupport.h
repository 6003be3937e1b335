#pragma once

#include "engine/platform/AudioTypes.h"
#include "engine/platform/Handles.h"
#include "engine/sound/CDirectSoundBuffer.h"
#include "engine/sound/CSoundBufferOptions.h"
#include "tests/support/TempDir.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <stdlib.h>
#include <string>
#include <thread>
#include <vector>

// Chooses SDL's audio driver while it lives, restoring the environment after.
// It must be made before SDL audio starts (while no device is open in the
// process) and outlive every device made under it. The disk driver writes the
// output's raw samples, without a header, to a file in a fresh temporary
// folder (or to the path given, such as /dev/null); read it once the device
// is closed.
class AudioDriver {
public:
    explicit AudioDriver(const char* driver, std::optional<std::string> file = std::nullopt) : m_Temp("audio")
    {
        Save("SDL_AUDIODRIVER");
        Save("SDL_DISKAUDIOFILE");
        m_File = file ? *file : (m_Temp / "out.raw").string();
        ::setenv("SDL_AUDIODRIVER", driver, 1);
        ::setenv("SDL_DISKAUDIOFILE", m_File.c_str(), 1);
    }
    ~AudioDriver()
    {
        for (const auto& [name, value] : m_Saved) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }
    AudioDriver(const AudioDriver&) = delete;
    AudioDriver& operator=(const AudioDriver&) = delete;

    // The samples written so far, interleaved.
    std::vector<int16_t> ReadSamples() const
    {
        std::ifstream in(m_File, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<int16_t> samples(bytes.size() / 2);
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
        return samples;
    }

private:
    void Save(const char* name)
    {
        const char* value = ::getenv(name);
        m_Saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }

    TempDir m_Temp;
    std::string m_File;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_Saved;
};

// Windows for devices that no application owns: the device only needs a
// handle for its cooperative level.
inline HWND TestWindow(int i = 0)
{
    return reinterpret_cast<HWND>(uintptr_t(0x5000 + 16 * i));
}

inline WAVEFORMATEX Pcm(uint16_t channels, uint32_t rate, uint16_t bits)
{
    uint16_t block = static_cast<uint16_t>(channels * bits / 8);
    return WAVEFORMATEX{platform::kFormatTagPcm, channels, rate, rate * block, block, bits, 0};
}

// Waits up to bound for the condition, checking every 2 ms.
inline bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds bound = std::chrono::seconds(10))
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// 16-bit samples, frames x channels of them.
inline std::vector<int16_t> Cosine(uint16_t channels, uint32_t rate, double hz, double amplitude, uint32_t frames)
{
    std::vector<int16_t> samples(size_t(frames) * channels);
    for (uint32_t f = 0; f < frames; ++f) {
        double v = amplitude * std::cos(2 * M_PI * hz * f / rate);
        for (uint16_t c = 0; c < channels; ++c)
            samples[size_t(f) * channels + c] = static_cast<int16_t>(std::lround(v));
    }
    return samples;
}

// Writes bytes from offset 0 through Lock and Unlock.
inline bool Fill(CDirectSoundBuffer& buffer, const void* data, uint32_t bytes)
{
    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t n1 = 0, n2 = 0;
    if (buffer.Lock(0, bytes, &p1, &n1, &p2, &n2) != 1)
        return false;
    std::memcpy(p1, data, n1);
    return buffer.Unlock(p1, n1, p2, n2);
}

inline bool IsPlaying(CDirectSoundBuffer& buffer)
{
    uint32_t status = 0;
    return buffer.GetStatus(&status) == 1 && (status & DSBSTATUS_PLAYING);
}

inline uint32_t PlayCursor(CDirectSoundBuffer& buffer)
{
    uint32_t play = 0;
    buffer.GetCurrentPosition(&play, nullptr);
    return play;
}

// The first and the last frame of interleaved stereo samples that are not
// silent; first > last when all are.
struct Sounding {
    size_t first;
    size_t last;
    size_t Frames() const { return first <= last ? last - first + 1 : 0; }
};

inline Sounding FindSounding(const std::vector<int16_t>& samples)
{
    Sounding s{1, 0};
    const size_t frames = samples.size() / 2;
    for (size_t f = 0; f < frames; ++f) {
        if (samples[2 * f] || samples[2 * f + 1]) {
            if (s.first > s.last)
                s.first = f;
            s.last = f;
        }
    }
    return s;
}

// The root mean square of one channel over frames [first, last].
inline double Rms(const std::vector<int16_t>& samples, int channel, size_t first, size_t last)
{
    double sum = 0;
    for (size_t f = first; f <= last; ++f) {
        double v = samples[2 * f + channel];
        sum += v * v;
    }
    return std::sqrt(sum / double(last - first + 1));
}

// The tone's frequency from its first and last upward zero crossings (placed
// between samples by linear interpolation) over frames [first, last].
inline double Frequency(const std::vector<int16_t>& samples, int channel, size_t first, size_t last, double rate)
{
    double firstCrossing = -1, lastCrossing = -1;
    int crossings = 0;
    for (size_t f = first; f < last; ++f) {
        double a = samples[2 * f + channel];
        double b = samples[2 * (f + 1) + channel];
        if (a < 0 && b >= 0) {
            double at = double(f) + (-a) / (b - a);
            if (crossings == 0)
                firstCrossing = at;
            lastCrossing = at;
            ++crossings;
        }
    }
    if (crossings < 2)
        return 0;
    return (crossings - 1) * rate / (lastCrossing - firstCrossing);
}

// Restores CSoundBufferOptions' frequency control when it goes.
class FrequencyControl {
public:
    explicit FrequencyControl(bool on) : m_Previous(CSoundBufferOptions::Get().GetFrequencyControl())
    {
        CSoundBufferOptions::Get().SetFrequencyControl(on);
    }
    ~FrequencyControl() { CSoundBufferOptions::Get().SetFrequencyControl(m_Previous); }
    FrequencyControl(const FrequencyControl&) = delete;
    FrequencyControl& operator=(const FrequencyControl&) = delete;

private:
    bool m_Previous;
};
