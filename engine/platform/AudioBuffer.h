#pragma once

#include "engine/platform/AudioTypes.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

class AudioMixer;

// A sound buffer made by AudioMixer::CreateSoundBuffer. A secondary buffer is
// a byte ring in its own format that the mixer plays from; a primary buffer
// stands for the mixer's output. Every call is safe from any thread and
// answers kAudioOk or a failure code (AudioTypes.h); once the mixer is gone
// every call fails with kAudioNoDevice. Offsets and sizes are bytes of the buffer's own format.
//
// Cursors: the play cursor is the next frame the mixer takes; while playing,
// the write cursor runs ahead of it by what one device period takes at the
// buffer's playback rate (rounded up to whole frames), and equals it while
// stopped. Both are frame-aligned and wrap within the buffer's whole frames.
class AudioBuffer {
public:
    AudioBuffer(const AudioBuffer&) = delete;
    AudioBuffer& operator=(const AudioBuffer&) = delete;
    // Leaves the mixer; memory handed out by an unfinished Lock goes with it.
    ~AudioBuffer();

    // Primary only: a different output format (IsOutputFormat, else
    // kAudioBadFormat) reopens the device at it; the same one changes
    // nothing. Secondary buffers: kAudioWrongBuffer.
    int32_t SetFormat(const WAVEFORMATEX* format);
    // The buffer's format (primary: the output's), 18 bytes.
    int32_t GetFormat(WAVEFORMATEX* format);

    // kAudioVolumeMin..kAudioVolumeMax, else kAudioBadParameter; needs
    // DSBCAPS_CTRLVOLUME (else kAudioNoControl). A primary buffer's
    // volume scales the whole mix.
    int32_t SetVolume(int32_t volume);
    int32_t GetVolume(int32_t* volume);
    // kAudioPanLeft..kAudioPanRight: a negative pan attenuates the right side by
    // |pan|, a positive one the left; needs DSBCAPS_CTRLPAN. Secondary only.
    int32_t SetPan(int32_t pan);
    int32_t GetPan(int32_t* pan);
    // kAudioRateMin..kAudioRateMax, or kAudioRateOriginal for the
    // format's rate; needs DSBCAPS_CTRLFREQUENCY. Secondary only.
    int32_t SetFrequency(uint32_t frequency);
    // The playback rate in force (the format's when none was set).
    int32_t GetFrequency(uint32_t* frequency);

    // Moves the play cursor to offset rounded down to the block alignment;
    // kAudioBadParameter at or beyond the size. A position in the trailing
    // part frame goes to 0. Secondary only.
    int32_t SetCurrentPosition(uint32_t offset);
    // Either pointer may be null. Secondary only.
    int32_t GetCurrentPosition(uint32_t* play, uint32_t* write);

    // Plays from the play cursor, looping with DSBPLAY_LOOPING; a buffer that
    // plays takes the new flags. A one-shot buffer stops by itself after its
    // last whole frame and rests at position 0. Secondary only.
    int32_t Play(uint32_t flags);
    // Stops; the play cursor stays where it is.
    int32_t Stop();

    // Hands out bytes bytes (1..size) from offset (< size) as two parts, the
    // second one from the start of the ring when the region wraps (null, 0
    // otherwise). With part2 or size2 null the lock ends at the ring's end.
    // The parts are a copy of the ring: nothing reaches the mixer until
    // Unlock commits it, all at once. Secondary only.
    int32_t Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* size1, void** part2, uint32_t* size2);
    // Commits size1 bytes of part 1 and size2 of part 2 (at most what Lock
    // gave) and ends the lock; kAudioBadParameter for parts no Lock gave.
    int32_t Unlock(void* part1, uint32_t size1, void* part2, uint32_t size2);

    // DSBSTATUS_* bits.
    int32_t GetStatus(uint32_t* status);
    // kAudioOk when not lost or when the loss is cleared; DSERR_BUFFERLOST while
    // it stays lost. The samples are kept.
    int32_t Restore();

    bool IsPrimary() const { return m_Primary; }
    // The DSBCAPS_ flags the buffer was made with.
    uint32_t GetFlags() const { return m_Flags; }

    // Test hook for loss, which happens no other way: a lost buffer stops,
    // and Play, Lock and Restore fail with DSERR_BUFFERLOST and GetStatus
    // shows DSBSTATUS_BUFFERLOST until a Restore clears it; with staysLost,
    // Restore does not clear it.
    void SetLost(bool lost, bool staysLost = false);

private:
    friend class AudioMixer;

    struct PendingLock {
        std::unique_ptr<uint8_t[]> copy; // part 1 then part 2
        uint32_t offset;
        uint32_t size1;
        uint32_t size2;
    };

    AudioBuffer(AudioMixer* mixer, uint32_t flags, const WAVEFORMATEX& format, uint32_t bytes);

    // The mixer's side, from Pull: adds frames output frames of this buffer
    // to sums at the output rate when it plays.
    void _MixInto(int32_t* sums, uint32_t frames, uint32_t outputRate);
    // Called with the lock held.
    enum class Buffers { Any, SecondaryOnly };
    // Under m_Mutex: kAudioOk, or why a call cannot go on: no device, a
    // primary buffer where only secondary ones may be asked, or a control
    // (a DSBCAPS_CTRL* flag, 0 for none) the buffer was made without.
    int32_t _Refusal(Buffers buffers, uint32_t control = 0) const;
    void _UpdateGains();
    uint32_t _PlaybackRate() const;
    uint8_t* _Bytes() { return reinterpret_cast<uint8_t*>(m_Ring.get()); }

    std::mutex m_Mutex;  // guards everything below but the constants
    AudioMixer* m_Mixer; // null once the mixer is gone (set under the lifetime lock and m_Mutex)
    const uint32_t m_Flags;
    const bool m_Primary;
    const WAVEFORMATEX m_Format; // secondary only
    const uint32_t m_Size;       // bytes
    const uint32_t m_Frames;     // whole frames in m_Size
    // The ring, m_Size bytes, kept as 16-bit words so that 16-bit samples are
    // read as what they are.
    std::unique_ptr<int16_t[]> m_Ring;
    std::vector<PendingLock> m_Locks;

    int32_t m_Volume = 0;
    int32_t m_Pan = 0;
    uint32_t m_Frequency = kAudioRateOriginal;
    int32_t m_GainLeft = 32768;
    int32_t m_GainRight = 32768;
    bool m_Playing = false;
    bool m_Looping = false;
    bool m_Lost = false;
    bool m_StaysLost = false;
    uint32_t m_Frame = 0;    // the play cursor, in frames
    uint32_t m_Fraction = 0; // past it, in 1/2^32 frames
};

// Test hook: while set, a primary buffer refuses every SetFormat with
// kAudioBadFormat.
void SetPrimaryFormatRefused(bool refused);

} // namespace platform
