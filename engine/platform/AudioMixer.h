#pragma once

#include "engine/platform/AudioTypes.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace platform {

class AudioBuffer;

// The software mixer under every sound device: the buffers made on it play
// into its 16-bit output. Pull is the one entry that takes samples out; the
// device's audio thread calls it, and so may tests and benchmarks, with no
// device at all (a mixer made directly is the headless entry).
//
// Lock order: the buffer lifetime lock (inside AudioMixer.cpp), the mixer's
// list, one buffer's mutex. Nothing is called out of the platform while any
// of them is held.
class AudioMixer {
public:
    // format: an output format (IsOutputFormat); periodFrames (> 0): the
    // frames one device period takes, which sets how far the write cursors
    // run ahead of the play cursors. Ready for buffers at once.
    AudioMixer(const WAVEFORMATEX& format, uint32_t periodFrames);
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;
    // Buffers still made on it stay allocated (their owners delete them) and
    // fail every call from then on with kAudioNoDevice.
    virtual ~AudioMixer();

    // A primary buffer (DSBCAPS_PRIMARYBUFFER, no size, no format) stands for
    // the output: its format is the output's and its volume scales the whole
    // mix. A secondary buffer is a ring of bufferBytes (at least one frame,
    // at most kAudioBufferBytesMax; a trailing part frame is kept but never played)
    // in its own format (IsBufferFormat, else kAudioBadFormat), filled with
    // zero bytes. *buffer is owned by the caller; null on failure.
    // kAudioNotOpen while the mixer is not open (a device before
    // Initialize).
    int32_t CreateSoundBuffer(const DSBUFFERDESC* desc, AudioBuffer** buffer);

    // Mixes frames frames of every playing buffer into out (frames x the
    // output's channels samples), advancing their cursors. Sums run in 32 bits
    // and saturate to 16; a stereo mix goes to a mono output as the mean of
    // its sides. Any thread, alongside every buffer call.
    void Pull(int16_t* out, uint32_t frames);

    WAVEFORMATEX GetOutputFormat() const;
    uint32_t GetOutputRate() const { return m_Rate.load(); }
    uint32_t GetPeriodFrames() const { return m_PeriodFrames.load(); }
    // The number of buffers made on it and not yet deleted.
    size_t GetBufferCount();

protected:
    // For a device: not open until it is initialised.
    explicit AudioMixer(bool open);
    void SetOpen(bool open) { m_Open = open; }
    bool IsOpen() const { return m_Open.load(); }
    // Sets the format and period that Pull and the cursors use.
    void SetOutput(const WAVEFORMATEX& format, uint32_t periodFrames);
    // A primary buffer's SetFormat (an output format that differs from the
    // current one), called with the lifetime lock held. Here it only changes
    // the output; a device reopens its output.
    virtual int32_t ChangeOutputFormat(const WAVEFORMATEX& format);
    // Cuts every buffer loose (they fail from then on). Called with the
    // lifetime lock held; no Pull may run.
    void DetachAllLocked();
    // The lifetime lock: held while buffers are made, cut loose or deleted,
    // and while the output format changes.
    static std::mutex& LifetimeLock();

private:
    friend class AudioBuffer;

    void _Detach(AudioBuffer* buffer);

    std::atomic<bool> m_Open;
    std::atomic<uint32_t> m_Rate{44100};
    std::atomic<uint16_t> m_Channels{2};
    std::atomic<uint32_t> m_PeriodFrames{1024};
    // The primary buffers' volume (hundredths of a decibel) and its 1.15
    // gain, which scales the whole mix.
    std::atomic<int32_t> m_MasterVolume{0};
    std::atomic<int32_t> m_MasterGain{32768};

    std::mutex m_ListMutex; // guards m_Buffers and m_Sums
    std::vector<AudioBuffer*> m_Buffers;
    std::vector<int32_t> m_Sums;
};

// One buffer's samples and position as a mixing kernel reads them.
struct MixVoice {
    const void* samples; // frames x (channels x bits / 8) bytes
    uint32_t frames;     // whole frames, > 0
    uint16_t channels;   // 1 or 2
    uint16_t bits;       // 8 (unsigned) or 16 (signed)
    uint64_t step;       // source frames per output frame, 32.32 fixed point, > 0
    int32_t gainLeft;    // 0..32768, 32768 unity (1.15 fixed point)
    int32_t gainRight;
    bool loop;
    uint32_t frame;    // in/out: the next frame the mixer takes, < frames
    uint32_t fraction; // in/out: the position past frame, in 1/2^32 frames
};

// Adds frames output frames of the voice to sums (left, right pairs): each
// sample times its side's gain, rounded ((s x g + 16384) >> 15, so unity adds
// the sample unchanged). At a step of one frame the samples are taken as they
// are; any other step interpolates linearly between neighbouring frames. A
// mono voice feeds both sides. Returns false when a voice that does not loop
// ran out: its position is then frame 0 and the rest of sums is untouched.
bool MixVoiceInto(MixVoice& voice, int32_t* sums, uint32_t frames);

// Saturates frames stereo sums to out at channels (2 as they are, 1 the mean
// of the two sides), first scaled by gain (1.15; 32768 leaves them as they
// are).
void SaturateMix(const int32_t* sums, int16_t* out, uint32_t frames, uint16_t channels, int32_t gain);

// The 1.15 gain of an attenuation in hundredths of a decibel (-10000..0):
// 10^(v/2000) rounded, 0 at -10000 and below, 32768 at 0 and above.
int32_t AttenuationToGain(int32_t hundredthsOfDb);

} // namespace platform
