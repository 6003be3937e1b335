/*
 * Keeps one sound's samples, play cursor and controls, and feeds them to the mixer a chunk at a
 * time. Callers fill the ring through Lock, which gives out a copy, and Unlock, which writes it
 * back. Play sets a flag that _MixInto reads the next time Pull reaches the buffer, and the cursor
 * it ends on is stored for the next chunk. Both sides take m_Mutex, so a control change lands
 * between chunks. Nested locks go in the order lifetime lock, the mixer's list mutex, m_Mutex.
 */
#include "engine/platform/AudioBuffer.h"

#include "engine/platform/AudioMixer.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace platform {
namespace {

// Shared by the primary buffers of all mixers in the process and read on whatever thread calls
// SetFormat, hence atomic.
std::atomic<bool> g_PrimaryFormatRefused{false};

} // namespace

void SetPrimaryFormatRefused(bool refused)
{
    g_PrimaryFormatRefused = refused;
}

// A primary buffer arrives with a zeroed format and 0 bytes, so the blockAlign test avoids a
// division by zero and leaves it 0 frames. The byte count is rounded up to 16-bit words: 5 bytes
// take 3 words.
AudioBuffer::AudioBuffer(AudioMixer* mixer, uint32_t flags, const WAVEFORMATEX& format, uint32_t bytes)
    : m_Mixer(mixer),
      m_Flags(flags),
      m_Primary(flags & DSBCAPS_PRIMARYBUFFER),
      m_Format(format),
      m_Size(bytes),
      m_Frames(format.blockAlign ? bytes / format.blockAlign : 0),
      m_Ring(new int16_t[(size_t(bytes) + 1) / 2]())
{
}

AudioBuffer::~AudioBuffer()
{
    // Taken before m_Mixer is read: the mixer nulls that pointer under the same lock, so here it
    // is either null or names a mixer that cannot go away until _Detach has returned.
    std::lock_guard<std::mutex> lifetime(AudioMixer::LifetimeLock());
    if (m_Mixer)
        m_Mixer->_Detach(this);
}

uint32_t AudioBuffer::_PlaybackRate() const
{
    return m_Frequency != kAudioRateOriginal ? m_Frequency : m_Format.samplesPerSec;
}

// Pan only ever lowers one side. With volume -600 and pan 400 the left gets -1000 (gain 10362) and
// the right keeps -600 (gain 16423). Must follow each change of m_Volume or m_Pan, since _MixInto
// reads just the two gains.
void AudioBuffer::_UpdateGains()
{
    m_GainLeft = AttenuationToGain(m_Volume - std::max(m_Pan, 0));
    m_GainRight = AttenuationToGain(m_Volume + std::min(m_Pan, 0));
}

// The order decides which code a caller sees: a vanished mixer hides the other reasons, and SetPan
// on a primary buffer answers kAudioWrongBuffer even when the pan flag is missing too.
int32_t AudioBuffer::_Refusal(Buffers buffers, uint32_t control) const
{
    if (!m_Mixer)
        return kAudioNoDevice;
    if (buffers == Buffers::SecondaryOnly && m_Primary)
        return kAudioWrongBuffer;
    if (control && !(m_Flags & control))
        return kAudioNoControl;
    return kAudioOk;
}

int32_t AudioBuffer::SetFormat(const WAVEFORMATEX* format)
{
    // m_Primary is const and needs no lock; m_Mixer does.
    if (!m_Primary) {
        std::lock_guard<std::mutex> own(m_Mutex);
        return m_Mixer ? kAudioWrongBuffer : kAudioNoDevice;
    }
    if (!format)
        return kAudioBadParameter;
    // The output changes under the lifetime lock alone: reopening a device
    // waits for its audio thread, which takes buffer mutexes.
    std::lock_guard<std::mutex> lifetime(AudioMixer::LifetimeLock());
    AudioMixer* mixer;
    {
        // The pointer stays good after this lock is dropped, because the mixer's destructor needs
        // the lifetime lock held here.
        std::lock_guard<std::mutex> own(m_Mutex);
        mixer = m_Mixer;
    }
    if (!mixer)
        return kAudioNoDevice;
    if (!IsOutputFormat(*format) || g_PrimaryFormatRefused)
        return kAudioBadFormat;
    WAVEFORMATEX current = mixer->GetOutputFormat();
    // Compares all but the trailing extraBytes, which says nothing about PCM samples, so a
    // difference there does not reopen the output.
    if (std::memcmp(&current, format, sizeof current - sizeof current.extraBytes) == 0)
        return kAudioOk;
    return mixer->ChangeOutputFormat(*format);
}

int32_t AudioBuffer::GetFormat(WAVEFORMATEX* format)
{
    std::lock_guard<std::mutex> own(m_Mutex);
    if (!m_Mixer)
        return kAudioNoDevice;
    if (!format)
        return kAudioBadParameter;
    *format = m_Primary ? m_Mixer->GetOutputFormat() : m_Format;
    return kAudioOk;
}

int32_t AudioBuffer::SetVolume(int32_t volume)
{
    std::lock_guard<std::mutex> own(m_Mutex);
    if (const int32_t refused = _Refusal(Buffers::Any, DSBCAPS_CTRLVOLUME))
        return refused;
    if (volume < kAudioVolumeMin || volume > kAudioVolumeMax)
        return kAudioBadParameter;
    // The master level lives in the mixer, so all primary buffers of one mixer share it. Pull
    // reads the gain once at its start, and a change is heard from the next Pull on.
    if (m_Primary) {
        m_Mixer->m_MasterVolume = volume;
        m_Mixer->m_MasterGain = AttenuationToGain(volume);
        return kAudioOk;
    }
    m_Volume = volume;
    _UpdateGains();
    return kAudioOk;
}

int32_t AudioBuffer::GetVolume(int32_t* volume)
{
    std::lock_guard<std::mutex> own(m_Mutex);
    if (const int32_t refused = _Refusal(Buffers::Any, DSBCAPS_CTRLVOLUME))
        return refused;
    if (!volume)
        return kAudioBadParameter;
    *volume = m_Primary ? m_Mixer->m_MasterVolume.load() : m_Volume;
    return kAudioOk;
}

int32_t AudioBuffer::SetPan(int32_t pan)
{
    std::lock_guard<std::mutex> own(m_Mutex);
    if (const int32_t refused = _Refusal(Buffers::SecondaryOnly, DSBCAPS_CTRLPAN))
        return refused;
    if (pan < kAudioPanLeft || pan > kAudioPanRight)
        return kAudioBadParameter;
    m_Pan = pan;
    _UpdateGains();
    return kAudioOk;
}

int32_t AudioBuffer::GetPan(int32_t* pan)
{
    std::lock_guard<std::mutex> own(m_Mutex);
    if (const int32_t refused = _Refusal(Buffers::SecondaryOnly, DSBCAPS_CTRLPAN))
        return refused;
    if (!pan)
        return kAudioBadParameter;
    *pan = m_Pan;
    return kAudioOk;
}

int32_t AudioBuffer::SetFrequency(uint32_t frequency)
{
    std::lock_guard<std::mutex> own(m_Mutex);
    if (const int32_t refused = _Refusal(Buffers::SecondaryOnly, DSBCAPS_CTRLFREQUENCY))
        return refused;
    // kAudioRateOriginal is tested apart from the range because it is a marker, which
    // _PlaybackRate turns into the format's own rate.
    if (frequency != kAudioRateOriginal && (frequency < kAudioRateMin || frequency > kAudioRateMax))
        return kAudioBadParameter;
    m_Frequency = frequency;
    return kAudioOk;
}

int32_t AudioBuffer::GetFrequency(uint32_t* frequency)
{
    std::lock_guard<std::mutex> own(m_Mutex);
    if (const int32_t refused = _Refusal(Buffers::SecondaryOnly, DSBCAPS_CTRLFREQUENCY))
        return refused;
    if (!frequency)
        return kAudioBadParameter;
    *frequency = _PlaybackRate();
    return kAudioOk;
}

int32_t AudioBuffer::SetCurrentPosition(uint32_t offset)
{
    std::lock_guard<std::mutex> own(m_Mutex);
    if (const int32_t refused = _Refusal(Buffers::SecondaryOnly))
        return refused;
    if (offset >= m_Size)
        return kAudioBadParameter;
    // With 10 bytes and 4-byte frames there are 2 whole frames: offset 7 gives frame 1, while
    // offset 9 gives frame 2, which does not exist, and so 0. Mixing relies on m_Frame staying
    // below m_Frames.
    uint32_t frame = offset / m_Format.blockAlign;
    m_Frame = frame < m_Frames ? frame : 0;
    m_Fraction = 0;
    return kAudioOk;
}

int32_t AudioBuffer::GetCurrentPosition(uint32_t* play, uint32_t* write)
{
    std::lock_guard<std::mutex> own(m_Mutex);
    if (const int32_t refused = _Refusal(Buffers::SecondaryOnly))
        return refused;
    uint32_t ahead = 0;
    if (m_Playing) {
        // Adding rate - 1 rounds up: a period of 1024 frames at output rate 44100 takes 185.8
        // frames of an 8000 Hz buffer, so the write cursor leads by 186. The 64-bit types keep the
        // product from overflowing.
        const uint64_t period = m_Mixer->GetPeriodFrames();
        const uint64_t rate = m_Mixer->GetOutputRate();
        ahead = static_cast<uint32_t>(((period * _PlaybackRate() + rate - 1) / rate) % m_Frames);
    }
    if (play)
        *play = m_Frame * m_Format.blockAlign;
    if (write)
        *write = static_cast<uint32_t>((m_Frame + uint64_t(ahead)) % m_Frames) * m_Format.blockAlign;
    return kAudioOk;
}

int32_t AudioBuffer::Play(uint32_t flags)
{
    std::lock_guard<std::mutex> own(m_Mutex);
    if (const int32_t refused = _Refusal(Buffers::SecondaryOnly))
        return refused;
    if (m_Lost)
        return DSERR_BUFFERLOST;
    // The cursor is left alone, so Play after Stop resumes where it stood, and Play on a running
    // buffer changes just the looping.
    m_Playing = true;
    m_Looping = flags & DSBPLAY_LOOPING;
    return kAudioOk;
}

int32_t AudioBuffer::Stop()
{
    std::lock_guard<std::mutex> own(m_Mutex);
    if (const int32_t refused = _Refusal(Buffers::SecondaryOnly))
        return refused;
    m_Playing = false;
    return kAudioOk;
}

int32_t AudioBuffer::Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* size1, void** part2, uint32_t* size2)
{
    // Cleared before any check, so that a failed Lock leaves no stale pointers or sizes behind.
    if (part1)
        *part1 = nullptr;
    if (size1)
        *size1 = 0;
    if (part2)
        *part2 = nullptr;
    if (size2)
        *size2 = 0;
    {
        std::lock_guard<std::mutex> own(m_Mutex);
        if (const int32_t refused = _Refusal(Buffers::SecondaryOnly))
            return refused;
        if (m_Lost)
            return DSERR_BUFFERLOST;
    }
    if (!part1 || !size1 || offset >= m_Size || bytes == 0 || bytes > m_Size)
        return kAudioBadParameter;
    const bool split = part2 && size2;
    // In a ring of 1000 bytes, 300 bytes from offset 900 give parts of 100 and 200; without a
    // second part the caller gets just the 100.
    const uint32_t first = std::min(bytes, m_Size - offset);
    const uint32_t second = split ? bytes - first : 0;

    // Allocated with m_Mutex released, so the audio thread does not wait on the heap.
    PendingLock pending{nullptr, offset, first, second};
    try {
        pending.copy.reset(new uint8_t[size_t(first) + second]);
    } catch (const std::bad_alloc&) {
        return kAudioOutOfMemory;
    }
    std::lock_guard<std::mutex> own(m_Mutex);
    // Checked again: the buffer may have been lost or cut loose meanwhile.
    if (!m_Mixer)
        return kAudioNoDevice;
    if (m_Lost)
        return DSERR_BUFFERLOST;
    // The copy starts with the ring's present content, so bytes the caller leaves untouched are
    // committed with the values they had at Lock.
    std::memcpy(pending.copy.get(), _Bytes() + offset, first);
    std::memcpy(pending.copy.get() + first, _Bytes(), second);
    *part1 = pending.copy.get();
    *size1 = first;
    if (split && second) {
        *part2 = pending.copy.get() + first;
        *size2 = second;
    }
    // Moving the entry hands over the pointer but not the memory, so part1 and part2 stay valid
    // while m_Locks grows. Several locks may be open at once; where they overlap, the last Unlock
    // wins.
    m_Locks.push_back(std::move(pending));
    return kAudioOk;
}

int32_t AudioBuffer::Unlock(void* part1, uint32_t size1, void* part2, uint32_t size2)
{
    std::lock_guard<std::mutex> own(m_Mutex);
    if (const int32_t refused = _Refusal(Buffers::SecondaryOnly))
        return refused;
    auto it = std::find_if(
        m_Locks.begin(), m_Locks.end(), [part1](const PendingLock& lock) { return part1 && lock.copy.get() == part1; });
    // A refused Unlock leaves the lock pending, and the caller can try again with the right sizes.
    if (it == m_Locks.end() || size1 > it->size1 || size2 > it->size2)
        return kAudioBadParameter;
    if (size2 && part2 != it->copy.get() + it->size1)
        return kAudioBadParameter;
    // Part 2 goes to the start of the ring, since it exists just for regions that wrap. Holding
    // m_Mutex over both copies keeps _MixInto from reading a half-committed region.
    std::memcpy(_Bytes() + it->offset, it->copy.get(), size1);
    std::memcpy(_Bytes(), it->copy.get() + it->size1, size2);
    m_Locks.erase(it);
    return kAudioOk;
}

int32_t AudioBuffer::GetStatus(uint32_t* status)
{
    std::lock_guard<std::mutex> own(m_Mutex);
    if (!m_Mixer)
        return kAudioNoDevice;
    if (!status)
        return kAudioBadParameter;
    *status = 0;
    if (m_Lost)
        *status |= DSBSTATUS_BUFFERLOST;
    if (m_Playing)
        *status |= m_Looping ? DSBSTATUS_PLAYING | DSBSTATUS_LOOPING : DSBSTATUS_PLAYING;
    return kAudioOk;
}

int32_t AudioBuffer::Restore()
{
    std::lock_guard<std::mutex> own(m_Mutex);
    if (!m_Mixer)
        return kAudioNoDevice;
    if (m_Lost && m_StaysLost)
        return DSERR_BUFFERLOST;
    m_Lost = false;
    return kAudioOk;
}

void AudioBuffer::SetLost(bool lost, bool staysLost)
{
    std::lock_guard<std::mutex> own(m_Mutex);
    m_Lost = lost;
    // Clearing the loss also clears m_StaysLost, so it is never set on a buffer that is not lost.
    m_StaysLost = lost && staysLost;
    if (lost)
        m_Playing = false;
}

void AudioBuffer::_MixInto(int32_t* sums, uint32_t frames, uint32_t outputRate)
{
    std::lock_guard<std::mutex> own(m_Mutex);
    if (!m_Playing || m_Lost || outputRate == 0)
        return;
    MixVoice voice{};
    voice.samples = m_Ring.get();
    voice.frames = m_Frames;
    voice.channels = m_Format.channels;
    voice.bits = m_Format.bitsPerSample;
    // Source frames per output frame in 32.32 fixed point: 22050 Hz into 44100 gives 2^31, half a
    // frame. Equal rates give exactly 2^32, which selects the straight copy.
    voice.step = (uint64_t(_PlaybackRate()) << 32) / outputRate;
    voice.gainLeft = m_GainLeft;
    voice.gainRight = m_GainRight;
    voice.loop = m_Looping;
    voice.frame = m_Frame;
    voice.fraction = m_Fraction;
    // False means a one-shot voice ran out; its cursor is back at 0 by then, and the lines below
    // store that.
    if (!MixVoiceInto(voice, sums, frames))
        m_Playing = false;
    m_Frame = voice.frame;
    m_Fraction = voice.fraction;
}

} // namespace platform
