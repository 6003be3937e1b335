/*
 * Mixes the playing buffers into 16-bit output and keeps the list of buffers that belong to a
 * mixer. Pull adds each secondary buffer into 32-bit stereo sums through _MixInto and
 * MixVoiceInto, then SaturateMix applies the master gain and clips once. CreateSoundBuffer lists a
 * buffer, and its destructor or the mixer's takes it off again. The lifetime lock settles which of
 * the two goes first, and the list mutex keeps the list still while Pull walks it.
 */
#include "engine/platform/AudioMixer.h"

#include "engine/platform/AudioBuffer.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace platform {
namespace {

constexpr uint64_t kUnitStep = uint64_t(1) << 32;
// Pull mixes in chunks of this many frames, so that the sums stay in cache.
constexpr uint32_t kChunkFrames = 1024;

inline int32_t SampleValue(int16_t v)
{
    return v;
}

// Unsigned 8-bit samples rest at 128: 128 becomes 0, 0 becomes -32768 and 255 becomes 32512, the
// same scale as 16-bit ones.
inline int32_t SampleValue(uint8_t v)
{
    return (int32_t(v) - 128) * 256;
}

// Gain is in 1/32768 steps, and adding 16384 rounds to nearest: sample 3 at gain 16384 gives 2.
// Gain 32768 returns the sample unchanged, and a 16-bit sample times that gain still fits 32 bits.
inline int32_t Scale(int32_t sample, int32_t gain)
{
    return (sample * gain + 16384) >> 15;
}

inline int16_t Clamp16(int64_t v)
{
    return static_cast<int16_t>(std::clamp<int64_t>(v, -32768, 32767));
}

// n frames taken as they are from src.
template <class S, int C>
void AddRun(const S* src, int32_t* sums, uint32_t n, int32_t gainLeft, int32_t gainRight)
{
    for (uint32_t i = 0; i < n; ++i) {
        int32_t left = SampleValue(src[i * C]);
        // A mono voice feeds both sides, so pan works on it as well.
        int32_t right = C == 2 ? SampleValue(src[i * C + 1]) : left;
        sums[2 * i] += Scale(left, gainLeft);
        sums[2 * i + 1] += Scale(right, gainRight);
    }
}

// A step of one frame from a whole frame: runs up to the ring's end.
template <class S, int C>
bool MixStraight(MixVoice& v, int32_t* sums, uint32_t frames)
{
    const S* src = static_cast<const S*>(v.samples);
    while (frames > 0) {
        // At least 1, because v.frame stays below v.frames; otherwise the loop would not end. From
        // frame 90 of 100, a request for 30 takes 10, then 20 more from the start if the voice
        // loops.
        uint32_t n = std::min(frames, v.frames - v.frame);
        AddRun<S, C>(src + size_t(v.frame) * C, sums, n, v.gainLeft, v.gainRight);
        sums += 2 * size_t(n);
        frames -= n;
        v.frame += n;
        if (v.frame == v.frames) {
            v.frame = 0;
            if (!v.loop) {
                v.fraction = 0;
                return false;
            }
        }
    }
    return true;
}

// Any other step: linear interpolation between a frame and the next (the
// first again for a looping voice, itself at the end of a one-shot one).
template <class S, int C>
bool MixInterpolated(MixVoice& v, int32_t* sums, uint32_t frames)
{
    const S* src = static_cast<const S*>(v.samples);
    const uint64_t stepWhole = v.step >> 32;
    const uint32_t stepFraction = static_cast<uint32_t>(v.step);
    for (uint32_t i = 0; i < frames; ++i) {
        uint32_t next = v.frame + 1;
        if (next == v.frames)
            next = v.loop ? 0 : v.frame;
        // Cut to 15 bits so that the largest sample difference, 65535, times 32767 still fits a
        // signed 32-bit integer.
        const int32_t t = static_cast<int32_t>(v.fraction >> 17); // 0..32767
        int32_t left0 = SampleValue(src[size_t(v.frame) * C]);
        int32_t left1 = SampleValue(src[size_t(next) * C]);
        int32_t left = left0 + (((left1 - left0) * t) >> 15);
        int32_t right = left;
        if constexpr (C == 2) {
            int32_t right0 = SampleValue(src[size_t(v.frame) * C + 1]);
            int32_t right1 = SampleValue(src[size_t(next) * C + 1]);
            right = right0 + (((right1 - right0) * t) >> 15);
        }
        sums[2 * i] += Scale(left, v.gainLeft);
        sums[2 * i + 1] += Scale(right, v.gainRight);

        // The sum is 64-bit to keep the carry: 0.75 plus a step of 0.5 leaves 0.25 and moves one
        // extra frame on.
        uint64_t fraction = uint64_t(v.fraction) + stepFraction;
        v.fraction = static_cast<uint32_t>(fraction);
        uint64_t frame = uint64_t(v.frame) + stepWhole + (fraction >> 32);
        if (frame >= v.frames) {
            if (!v.loop) {
                v.frame = 0;
                v.fraction = 0;
                return false;
            }
            // A remainder rather than one subtraction, since a step can pass a short ring more
            // than once: frame 7 in a ring of 3 is frame 1.
            frame %= v.frames;
        }
        v.frame = static_cast<uint32_t>(frame);
    }
    return true;
}

template <class S, int C>
bool MixAs(MixVoice& v, int32_t* sums, uint32_t frames)
{
    // A fraction left from an earlier playback rate needs interpolation even at unit step, because
    // the samples wanted then lie between frames.
    if (v.step == kUnitStep && v.fraction == 0)
        return MixStraight<S, C>(v, sums, frames);
    return MixInterpolated<S, C>(v, sums, frames);
}

} // namespace

// Answers false just when a one-shot voice has reached its end. Bits other than 16 are read as 8
// and channels other than 2 as mono, which holds because IsBufferFormat admits no other layouts.
bool MixVoiceInto(MixVoice& v, int32_t* sums, uint32_t frames)
{
    if (frames == 0 || v.frames == 0 || v.step == 0)
        return true;
    if (v.bits == 16) {
        if (v.channels == 2)
            return MixAs<int16_t, 2>(v, sums, frames);
        return MixAs<int16_t, 1>(v, sums, frames);
    }
    if (v.channels == 2)
        return MixAs<uint8_t, 2>(v, sums, frames);
    return MixAs<uint8_t, 1>(v, sums, frames);
}

namespace {

bool IsPcm(const WAVEFORMATEX& f)
{
    if (f.formatTag != kFormatTagPcm || (f.bitsPerSample != 8 && f.bitsPerSample != 16))
        return false;
    if (f.channels != 1 && f.channels != 2)
        return false;
    if (f.samplesPerSec < kAudioRateMin || f.samplesPerSec > kAudioRateMax)
        return false;
    // The derived fields must agree with the rest, as the mixer steps by channels and bits while
    // the cursors use blockAlign. Stereo 16-bit at 44100 needs 4 and 176400.
    return f.blockAlign == f.channels * f.bitsPerSample / 8 && f.avgBytesPerSec == f.samplesPerSec * f.blockAlign;
}

} // namespace

bool IsBufferFormat(const WAVEFORMATEX& format)
{
    return IsPcm(format);
}

bool IsOutputFormat(const WAVEFORMATEX& format)
{
    return IsPcm(format) && format.bitsPerSample == 16;
}

WAVEFORMATEX DefaultOutputFormat()
{
    return WAVEFORMATEX{kFormatTagPcm, 2, 44100, 176400, 4, 16, 0};
}

// Gain comes before clipping, so a sum of 40000 at gain 16384 comes out as 20000 undistorted. Gain
// 32768 skips the multiplication with the same result. For mono output, left and right are
// averaged.
void SaturateMix(const int32_t* sums, int16_t* out, uint32_t frames, uint16_t channels, int32_t gain)
{
    if (channels == 2) {
        if (gain == 32768) {
            for (size_t i = 0; i < 2 * size_t(frames); ++i)
                out[i] = Clamp16(sums[i]);
        } else {
            for (size_t i = 0; i < 2 * size_t(frames); ++i)
                out[i] = Clamp16((int64_t(sums[i]) * gain + 16384) >> 15);
        }
        return;
    }
    for (size_t i = 0; i < frames; ++i) {
        int64_t mean = (int64_t(sums[2 * i]) + sums[2 * i + 1]) >> 1;
        out[i] = Clamp16(gain == 32768 ? mean : (mean * gain + 16384) >> 15);
    }
}

// The result stays within 0 to 32768, so nothing is amplified: -2000, which is -20 dB, gives 3277.
// The floor is full silence instead of a tiny gain.
int32_t AttenuationToGain(int32_t hundredthsOfDb)
{
    if (hundredthsOfDb <= kAudioVolumeMin)
        return 0;
    if (hundredthsOfDb >= 0)
        return 32768;
    return static_cast<int32_t>(std::lround(32768.0 * std::pow(10.0, hundredthsOfDb / 2000.0)));
}

// One lock for all mixers, since a buffer may outlive its mixer and could not rely on a lock
// stored inside it.
std::mutex& AudioMixer::LifetimeLock()
{
    // Never destroyed: devices still listed at exit are torn down after
    // function-local statics built later than their owners.
    static std::mutex& lock = *new std::mutex;
    return lock;
}

AudioMixer::AudioMixer(const WAVEFORMATEX& format, uint32_t periodFrames) : m_Open(true)
{
    SetOutput(format, periodFrames);
    m_Sums.resize(2 * kChunkFrames);
}

AudioMixer::AudioMixer(bool open) : m_Open(open)
{
    SetOutput(DefaultOutputFormat(), 1024);
    m_Sums.resize(2 * kChunkFrames);
}

// Buffers are cut loose, not deleted; their owners still delete them. A derived class whose thread
// calls Pull has to stop that thread in its own destructor, as the members Pull uses are gone
// after this one.
AudioMixer::~AudioMixer()
{
    std::lock_guard<std::mutex> lifetime(LifetimeLock());
    m_Open = false;
    DetachAllLocked();
}

// The format is not checked here; SetFormat runs IsOutputFormat first. The rate must not be 0,
// because GetCurrentPosition divides by it.
void AudioMixer::SetOutput(const WAVEFORMATEX& format, uint32_t periodFrames)
{
    m_Rate = format.samplesPerSec;
    m_Channels = format.channels;
    m_PeriodFrames = periodFrames ? periodFrames : 1;
}

// Rebuilt from the stored rate and channels, the rest following from 16-bit PCM. SetFormat
// compares a requested format with this one.
WAVEFORMATEX AudioMixer::GetOutputFormat() const
{
    WAVEFORMATEX f{};
    f.formatTag = kFormatTagPcm;
    f.channels = m_Channels;
    f.samplesPerSec = m_Rate;
    f.bitsPerSample = 16;
    f.blockAlign = static_cast<uint16_t>(f.channels * 2);
    f.avgBytesPerSec = f.samplesPerSec * f.blockAlign;
    return f;
}

size_t AudioMixer::GetBufferCount()
{
    std::lock_guard<std::mutex> list(m_ListMutex);
    return m_Buffers.size();
}

int32_t AudioMixer::ChangeOutputFormat(const WAVEFORMATEX& format)
{
    SetOutput(format, m_PeriodFrames);
    return kAudioOk;
}

// The caller holds the lifetime lock, which ~AudioBuffer also needs, so no listed pointer can
// dangle here. Taking each m_Mutex lets a call already under way on that buffer finish with the
// mixer.
void AudioMixer::DetachAllLocked()
{
    std::lock_guard<std::mutex> list(m_ListMutex);
    for (AudioBuffer* buffer : m_Buffers) {
        std::lock_guard<std::mutex> own(buffer->m_Mutex);
        buffer->m_Mixer = nullptr;
    }
    m_Buffers.clear();
}

void AudioMixer::_Detach(AudioBuffer* buffer)
{
    // Waits for a running Pull, so once this returns the audio thread no longer touches the buffer
    // and it can be freed.
    std::lock_guard<std::mutex> list(m_ListMutex);
    m_Buffers.erase(std::remove(m_Buffers.begin(), m_Buffers.end(), buffer), m_Buffers.end());
}

int32_t AudioMixer::CreateSoundBuffer(const DSBUFFERDESC* desc, AudioBuffer** buffer)
{
    if (!buffer)
        return kAudioBadParameter;
    *buffer = nullptr;
    if (!desc || desc->size != DSBUFFERDESC_SIZE)
        return kAudioBadParameter;
    // Under the lifetime lock, so that a mixer closing meanwhile either cuts
    // the new buffer loose with the others or refuses it.
    std::lock_guard<std::mutex> lifetime(LifetimeLock());
    if (!m_Open)
        return kAudioNotOpen;
    WAVEFORMATEX format{};
    if (desc->flags & DSBCAPS_PRIMARYBUFFER) {
        // A primary buffer has no samples or format of its own, so a description that names either
        // is refused.
        if (desc->bufferBytes != 0 || desc->format)
            return kAudioBadParameter;
    } else {
        if (!desc->format)
            return kAudioBadParameter;
        format = *desc->format;
        if (!IsBufferFormat(format))
            return kAudioBadFormat;
        // At least one whole frame, because cursor arithmetic takes remainders by the frame count.
        // The size need not be a multiple of the frame.
        if (desc->bufferBytes < format.blockAlign || desc->bufferBytes > kAudioBufferBytesMax)
            return kAudioBadParameter;
    }
    AudioBuffer* made = nullptr;
    try {
        made = new AudioBuffer(this, desc->flags, format, desc->bufferBytes);
    } catch (const std::bad_alloc&) {
        return kAudioOutOfMemory;
    }
    {
        // The list holds a plain pointer; the caller owns the buffer and ends it by deleting it.
        std::lock_guard<std::mutex> list(m_ListMutex);
        m_Buffers.push_back(made);
    }
    *buffer = made;
    return kAudioOk;
}

void AudioMixer::Pull(int16_t* out, uint32_t frames)
{
    // Read once, so one Pull keeps the same layout, rate and gain throughout.
    const uint16_t channels = m_Channels;
    const uint32_t rate = m_Rate;
    const int32_t gain = m_MasterGain;
    std::lock_guard<std::mutex> list(m_ListMutex);
    // 2500 frames are mixed as 1024, 1024 and 452, which m_Sums, sized for one chunk, can hold.
    // With nothing playing the sums stay 0 and silence is still written to out.
    while (frames > 0) {
        const uint32_t n = std::min(frames, kChunkFrames);
        std::fill_n(m_Sums.data(), 2 * size_t(n), 0);
        for (AudioBuffer* buffer : m_Buffers) {
            if (!buffer->IsPrimary())
                buffer->_MixInto(m_Sums.data(), n, rate);
        }
        SaturateMix(m_Sums.data(), out, n, channels, gain);
        out += size_t(n) * channels;
        frames -= n;
    }
}

} // namespace platform
