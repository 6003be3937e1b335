/*
 * Plays a long sound through a two-second ring buffer that a thread keeps filled from the decoder.
 * Play and Replay set the decoder's place and start a run; the run fills the ring and starts it
 * (_Start), tops it up (_Refill) and, once the data has ended, waits until it has been heard
 * (_Drain). m_StreamLock guards the ring, the decoder and the flags shared by both threads. The
 * application side joins the run only with the lock released, as the run needs it to finish. The
 * underscored helpers other than these three steps expect it held.
 */
#include "engine/sound/CWaveSoundDSStream.h"

#include "engine/platform/AudioBuffer.h"
#include "engine/platform/Thread.h"
#include "engine/sound/CDirectSoundBuffer.h"
#include "engine/sound/CSoundBufferOptions.h"

#include <cstring>

namespace {

// Losses of the ring a run survives; the next one ends it.
constexpr int kMaxAttempts = 5;
constexpr uint32_t kDrainMs = 10;
constexpr uint32_t kPlayingBits = DSBSTATUS_PLAYING | DSBSTATUS_LOOPING;

} // namespace

CWaveSoundDSStream::CWaveSoundDSStream(CDirectSound* device) : m_Device(device)
{
}

CWaveSoundDSStream::~CWaveSoundDSStream()
{
    Release();
}

bool CWaveSoundDSStream::Load(const std::string& path, ISoundDecoder& decoder)
{
    // The given decoder only proves that the file is readable; the stream opens its own, because
    // it reads on long after this call.
    return decoder.GetFormat() && Load(path);
}

bool CWaveSoundDSStream::Load(const std::string& path)
{
    Release();
    if (!m_Decoder.Open(path))
        return false;
    const WAVEFORMATEX& format = *m_Decoder.GetFormat();
    const uint32_t frame = format.blockAlign ? format.blockAlign : 1;
    const uint64_t ring = 2 * uint64_t(format.avgBytesPerSec);
    // A ring that is not a whole number of frames would split a frame at the wrap.
    if (ring == 0 || ring > platform::kAudioBufferBytesMax || ring % frame != 0) {
        m_Decoder.Close();
        return false;
    }
    CCriticalLock lock(m_StreamLock);
    m_RingSize = static_cast<uint32_t>(ring);
    // At 176400 bytes per second and 4-byte frames the ring is 352800 bytes, the fill 235200 and
    // the threshold 176400: the run keeps up to 1333 ms queued and refills once 1000 ms or less
    // are left.
    m_Fill = (m_RingSize * 2 / 3) / frame * frame;
    m_Threshold = (m_RingSize / 3 + m_RingSize / 6) / frame * frame;
    // 8-bit samples are unsigned with their middle at 0x80, wider ones signed around 0.
    m_Silence = format.bitsPerSample == 8 ? 0x80 : 0;
    m_Length = m_Decoder.GetLength();
    if (!_CreateRing()) {
        m_Decoder.Close();
        m_Length = 0;
        return false;
    }
    m_FileName = path;
    m_Loop = false;
    m_Paused = false;
    m_StartPending = false;
    m_DataEnd = 0;
    m_Resume = 0;
    m_Decoder.Seek(0);
    return true;
}

void CWaveSoundDSStream::Release()
{
    if (IsPlaying())
        Stop();
    // Also when nothing plays: a run may have finished its sound but not yet returned.
    Join();
    CCriticalLock lock(m_StreamLock);
    m_Ring.reset();
    m_Decoder.Close();
    m_FileName.clear();
    m_Loop = false;
    m_Paused = false;
    m_StartPending = false;
    m_Streaming = false;
    m_DataEnd = 0;
    m_Resume = 0;
    m_Length = 0;
}

bool CWaveSoundDSStream::Play(bool loop, int32_t startMs)
{
    {
        CCriticalLock lock(m_StreamLock);
        if (!m_Device || !m_Ring)
            return false;
    }
    if (IsPlaying())
        Stop();
    // A run that finished (or is finishing) ends under the lock: join it
    // before taking the lock to start the next.
    Join();
    CCriticalLock lock(m_StreamLock);
    // Tested again, because the lock was free meanwhile and IsPlaying may have tried a restore
    // that left no ring.
    if (!m_Device || !m_Ring)
        return false;
    m_Loop = loop;
    m_Paused = false;
    // With the data end and the ring's cursor both at 0, _GetPosition counts nothing as still
    // unheard and gives the decoder's own place.
    m_DataEnd = 0;
    m_Resume = 0;
    m_Decoder.Seek(startMs);
    m_Ring->SetCurrentPosition(0);
    return _StartRun();
}

bool CWaveSoundDSStream::Stop()
{
    bool result;
    {
        CCriticalLock lock(m_StreamLock);
        result = m_Device && m_Ring;
        if (m_Ring && !m_Ring->Stop())
            result = false;
        // Under the same lock as the ring's Stop: the run tests IsRunning under it before it
        // starts the ring, so it either played before and is stopped here, or sees the request.
        RequestStop();
    }
    Join();
    CCriticalLock lock(m_StreamLock);
    m_Loop = false;
    m_Paused = false;
    _Rewind();
    return result;
}

bool CWaveSoundDSStream::Pause()
{
    bool result;
    {
        CCriticalLock lock(m_StreamLock);
        if (!m_Device || !m_Ring || m_Paused)
            return false;
        result = m_Ring->Stop();
        RequestStop();
    }
    Join();
    CCriticalLock lock(m_StreamLock);
    // After the join, when the run no longer moves the decoder or m_DataEnd, and before _Rewind,
    // which sends the decoder to 0 and clears m_Resume. m_Loop is left alone for Replay.
    const int32_t resume = _GetPosition();
    _Rewind();
    m_Paused = true;
    m_Resume = resume;
    return result;
}

bool CWaveSoundDSStream::Replay()
{
    {
        CCriticalLock lock(m_StreamLock);
        if (!m_Device || !m_Ring)
            return false;
    }
    if (IsPlaying())
        Stop();
    Join();
    CCriticalLock lock(m_StreamLock);
    if (!m_Device || !m_Ring)
        return false;
    m_Paused = false;
    m_DataEnd = 0;
    // Without a pause m_Resume is 0, so Replay then starts the sound from its beginning.
    m_Decoder.Seek(m_Resume);
    m_Resume = 0;
    m_Ring->SetCurrentPosition(0);
    return _StartRun();
}

bool CWaveSoundDSStream::SetPosition(int32_t ms)
{
    CCriticalLock lock(m_StreamLock);
    // Moves only the decoder; what the ring already holds is still heard first.
    return m_Device && m_Ring && m_Decoder.Seek(ms);
}

int32_t CWaveSoundDSStream::GetPosition()
{
    CCriticalLock lock(m_StreamLock);
    return _GetPosition();
}

bool CWaveSoundDSStream::SetVolume(int32_t volume)
{
    CCriticalLock lock(m_StreamLock);
    return m_Device && m_Ring && m_Ring->SetVolume(volume);
}

int32_t CWaveSoundDSStream::GetVolume()
{
    CCriticalLock lock(m_StreamLock);
    int32_t volume = 0;
    if (!m_Device || !m_Ring || !m_Ring->GetVolume(&volume))
        return 0;
    return volume;
}

bool CWaveSoundDSStream::SetPan(int32_t pan)
{
    CCriticalLock lock(m_StreamLock);
    return m_Device && m_Ring && m_Ring->SetPan(pan);
}

int32_t CWaveSoundDSStream::GetPan()
{
    CCriticalLock lock(m_StreamLock);
    int32_t pan = 0;
    if (!m_Device || !m_Ring || !m_Ring->GetPan(&pan))
        return 0;
    return pan;
}

bool CWaveSoundDSStream::SetFrequency(uint32_t hz)
{
    CCriticalLock lock(m_StreamLock);
    return m_Device && m_Ring && m_Ring->SetFrequency(hz);
}

uint32_t CWaveSoundDSStream::GetFrequency()
{
    CCriticalLock lock(m_StreamLock);
    uint32_t hz = 0;
    if (!m_Device || !m_Ring || !m_Ring->GetFrequency(&hz))
        return 0;
    return hz;
}

bool CWaveSoundDSStream::IsPlaying()
{
    CCriticalLock lock(m_StreamLock);
    if (!m_Device || !m_Ring)
        return false;
    uint32_t status = 0;
    int read = m_Ring->GetStatus(&status);
    if (read == -1) {
        // Restore joins the thread, which may be waiting for the lock.
        lock.Leave();
        if (!Restore())
            return false;
        lock.Enter();
        if (!m_Ring)
            return false;
        read = m_Ring->GetStatus(&status);
    }
    // m_StartPending covers the time between _StartRun and the moment the thread starts the ring;
    // without it a query right after Play would find a stopped sound.
    return (read == 1 && (status & kPlayingBits)) || m_StartPending;
}

bool CWaveSoundDSStream::IsPaused()
{
    CCriticalLock lock(m_StreamLock);
    return m_Paused;
}

bool CWaveSoundDSStream::IsLoop()
{
    CCriticalLock lock(m_StreamLock);
    return m_Loop;
}

int32_t CWaveSoundDSStream::GetLength()
{
    CCriticalLock lock(m_StreamLock);
    return m_Device && m_Ring ? m_Length : 0;
}

std::string CWaveSoundDSStream::GetFileName()
{
    // Needs no lock: Load and Release write the name, the run does not touch it.
    return m_FileName;
}

// For callers outside the run, since it joins the run; the run itself recovers through
// _RestoreInThread. A sound that was playing gets a new run from the place it had reached, a
// stopped or paused one just a new ring.
bool CWaveSoundDSStream::Restore()
{
    CCriticalLock lock(m_StreamLock);
    if (!m_Device || !m_Ring || !m_Decoder.GetFormat())
        return false;
    uint32_t status = 0;
    if (m_Ring->GetStatus(&status) != -1)
        return true;
    // Whether it plays, from the raw status and the run: IsPlaying would
    // come back here while the ring is still lost.
    const bool playing = (status & kPlayingBits) || m_StartPending || m_Streaming;
    if (playing)
        m_Ring->Stop();
    RequestStop();
    lock.Leave();
    Join();
    lock.Enter();
    // The lock was free during the join, and the run may have failed to make a new ring in that
    // time.
    if (!m_Ring || !m_Decoder.GetFormat() || !_Recreate())
        return false;
    m_StartPending = false;
    return !playing || _StartRun();
}

// Marks the ring's buffer as lost on request; with whilePlaying only if the ring is playing at
// that moment, otherwise it returns false and changes nothing.
bool CWaveSoundDSStream::LoseRing(bool staysLost, bool whilePlaying)
{
    CCriticalLock lock(m_StreamLock);
    if (!m_Ring || !m_Ring->GetBuffer())
        return false;
    uint32_t status = 0;
    if (whilePlaying && (m_Ring->GetStatus(&status) != 1 || !(status & DSBSTATUS_PLAYING)))
        return false;
    m_Ring->GetBuffer()->SetLost(true, staysLost);
    return true;
}

void CWaveSoundDSStream::Run()
{
    uint32_t write = 0;
    // Counts the starts, this first one included. Retries raise it to 2, 3, 4 and 5; the fifth
    // would make it 6, over kMaxAttempts, and ends the run.
    int attempts = 1;
    Next next = Next::Retry;
    while (next == Next::Retry) {
        next = _Start(write, attempts);
        if (next == Next::Refill)
            next = _Refill(write, attempts);
        if (next == Next::Drain)
            next = _Drain(write, attempts);
    }
    // However the run ends, nothing is starting any more.
    CCriticalLock lock(m_StreamLock);
    // Play, Replay and Restore join the old run before starting another, or this would clear the
    // new run's flags.
    m_StartPending = false;
    m_Streaming = false;
}

CWaveSoundDSStream::Next CWaveSoundDSStream::_Start(uint32_t& write, int& attempts)
{
    CCriticalLock lock(m_StreamLock);
    if (!m_Device || !m_Ring || !m_Decoder.GetFormat() || !IsRunning())
        return Next::End;
    // The ring is played in a loop, so whatever the data does not cover must be silence.
    _WriteBufferZero(0, m_RingSize);
    uint32_t cursor = 0;
    m_Ring->GetCurrentPosition(nullptr, &cursor);
    uint32_t count = 0;
    const int written = _WriteBufferData(cursor, m_Fill, count);
    // write is the end of all that was written, silence included; m_DataEnd is the end of the
    // sound itself. If only 100000 of 235200 bytes came from the decoder at cursor 0, they are
    // 235200 and 100000.
    write = (cursor + m_Fill) % m_RingSize;
    m_DataEnd = static_cast<uint32_t>((uint64_t(cursor) + count) % m_RingSize);
    if (written == -1)
        return _Retry(attempts) ? Next::Retry : Next::End;
    // Checked under the lock: a Stop that stopped the ring meanwhile is not
    // undone.
    if (!IsRunning())
        return Next::End;
    if (m_Ring->Play(true) != 1)
        return _Retry(attempts) ? Next::Retry : Next::End;
    m_StartPending = false;
    return written == 1 ? Next::Drain : Next::Refill;
}

CWaveSoundDSStream::Next CWaveSoundDSStream::_Refill(uint32_t& write, int& attempts)
{
    for (;;) {
        // Sleeps before taking the lock, so that the application side is not held up by the wait.
        Sleep(m_RefillMs);
        if (!IsRunning())
            return Next::End;
        CCriticalLock lock(m_StreamLock);
        if (!m_Ring)
            return Next::End;
        // A lost ring stops, so its queue would never run down to a refill
        // that finds the loss.
        uint32_t status = 0;
        uint32_t cursor = 0;
        if (m_Ring->GetStatus(&status) == -1 || !m_Ring->GetCurrentPosition(nullptr, &cursor))
            return _Retry(attempts) ? Next::Retry : Next::End;
        const uint32_t queued = _Queued(write, cursor);
        if (queued > m_Threshold)
            continue;
        uint32_t count = 0;
        // Tops the queue up to m_Fill: with 170000 bytes queued of 235200, 65200 are written.
        const int written = _WriteBufferData(write, m_Fill - queued, count);
        // Must come before the next line, as it counts from the old write offset.
        m_DataEnd = static_cast<uint32_t>((uint64_t(write) + count) % m_RingSize);
        write = (write + m_Fill - queued) % m_RingSize;
        if (written == 1)
            return Next::Drain;
        if (written == -1)
            return _Retry(attempts) ? Next::Retry : Next::End;
    }
}

CWaveSoundDSStream::Next CWaveSoundDSStream::_Drain(uint32_t& write, int& attempts)
{
    uint32_t cursor = 0;
    bool wrapped;
    {
        CCriticalLock lock(m_StreamLock);
        if (!m_Ring)
            return Next::End;
        m_Ring->GetCurrentPosition(&cursor, nullptr);
        // A cursor at or beyond m_DataEnd has to pass the ring's end before the two can be
        // compared. With the cursor at 300000 and the data ending at 100000, the sound is over
        // only after the cursor has dropped to the ring's start and then exceeded 100000.
        wrapped = cursor >= m_DataEnd;
    }
    for (;;) {
        const uint32_t previous = cursor;
        {
            CCriticalLock lock(m_StreamLock);
            if (!m_Ring)
                return Next::End;
            uint32_t status = 0;
            uint32_t ahead = 0;
            if (m_Ring->GetStatus(&status) == -1 || !m_Ring->GetCurrentPosition(&cursor, &ahead))
                return _Retry(attempts) ? Next::Retry : Next::End;
            const uint32_t queued = _Queued(write, ahead);
            if (queued <= m_Threshold) {
                // The ring goes on looping while the last data plays, so silence is kept ahead of
                // the cursor; otherwise old sound would be heard again after the end.
                _WriteBufferZero(write, m_Fill - queued);
                write = (write + m_Fill - queued) % m_RingSize;
            }
            // A cursor below its previous value also means the end: with the data ending at
            // 352000, a step from 351000 to 500 has jumped over it.
            if (!wrapped && (cursor > m_DataEnd || cursor < previous)) {
                // Finished under the lock, so that a Play waiting for it
                // starts on a clean state.
                m_Ring->Stop();
                m_Loop = false;
                m_Paused = false;
                _Rewind();
                m_Streaming = false;
                return Next::End;
            }
        }
        if (wrapped && cursor < previous) {
            wrapped = false;
            continue;
        }
        Sleep(kDrainMs);
        if (!IsRunning())
            return Next::End;
    }
}

bool CWaveSoundDSStream::_Retry(int& attempts)
{
    // A failure with the ring not lost costs an attempt too, so a ring that keeps refusing to play
    // cannot keep the run going for ever.
    return _RestoreInThread() && ++attempts <= kMaxAttempts;
}

bool CWaveSoundDSStream::_RestoreInThread()
{
    if (!m_Device || !m_Ring || !m_Decoder.GetFormat())
        return false;
    uint32_t status = 0;
    if (m_Ring->GetStatus(&status) != -1)
        return true;
    m_Ring->Stop();
    if (!_Recreate())
        return false;
    // The new ring is silent until _Start plays it; the flag lets IsPlaying stay true meanwhile.
    m_StartPending = true;
    return true;
}

bool CWaveSoundDSStream::_Recreate()
{
    const CSoundBufferOptions& options = CSoundBufferOptions::Get();
    int32_t volume = 0;
    int32_t pan = 0;
    uint32_t frequency = 0;
    // The settings and the heard position come from the old ring, so they are read before
    // _CreateRing destroys it. If that fails, m_Ring stays null and the sound can no longer play
    // until it is loaded again.
    const bool hasVolume = m_Ring->GetVolume(&volume);
    const bool hasPan = options.GetPanControl() && m_Ring->GetPan(&pan);
    const bool hasFrequency = options.GetFrequencyControl() && m_Ring->GetFrequency(&frequency);
    const int32_t position = _GetPosition();
    if (!_CreateRing())
        return false;
    m_Decoder.Seek(position);
    m_Ring->SetCurrentPosition(0);
    if (hasVolume)
        m_Ring->SetVolume(volume);
    if (hasPan)
        m_Ring->SetPan(pan);
    if (hasFrequency)
        m_Ring->SetFrequency(frequency);
    m_DataEnd = 0;
    return true;
}

bool CWaveSoundDSStream::_CreateRing()
{
    m_Ring.reset();
    const WAVEFORMATEX* format = m_Decoder.GetFormat();
    if (!format)
        return false;
    auto ring = std::make_unique<CDirectSoundBuffer>(m_Device);
    if (!ring->Create(format, m_RingSize))
        return false;
    m_Ring = std::move(ring);
    return true;
}

bool CWaveSoundDSStream::_StartRun()
{
    // The caller holds the lock and has joined the last run; the new thread waits for the lock in
    // _Start, so it finds the caller's state complete.
    m_StartPending = true;
    m_Streaming = true;
    if (!Start()) {
        m_StartPending = false;
        m_Streaming = false;
        return false;
    }
    SetPriority(platform::kThreadPriorityTimeCritical);
    return true;
}

// Fills a stretch of the ring from the decoder and pads it with silence. Gives 1 when a play
// without loop has met its end, 0 when there is more, -1 when the ring could not be locked or
// unlocked; count is the sound's bytes without the padding.
int CWaveSoundDSStream::_WriteBufferData(uint32_t offset, uint32_t bytes, uint32_t& count)
{
    count = 0;
    void* part1 = nullptr;
    void* part2 = nullptr;
    uint32_t size1 = 0, size2 = 0;
    if (!m_Device || !m_Ring || m_Ring->Lock(offset, bytes, &part1, &size1, &part2, &size2) != 1)
        return -1;
    bool ended = false;
    uint32_t got = m_Decoder.Read(part1, size1, m_Loop, &ended);
    count += got;
    bool end = !m_Loop && ended;
    std::memset(static_cast<uint8_t*>(part1) + got, m_Silence, size1 - got);
    if (size2) {
        // After the end no second read is made: the WAVE decoder has gone back to the data start
        // by then and would deliver the beginning of the sound.
        got = end ? 0 : m_Decoder.Read(part2, size2, m_Loop, &ended);
        count += got;
        end = end || (!m_Loop && ended);
        std::memset(static_cast<uint8_t*>(part2) + got, m_Silence, size2 - got);
    }
    if (!m_Ring->Unlock(part1, size1, part2, size2))
        return -1;
    return end ? 1 : 0;
}

int CWaveSoundDSStream::_WriteBufferZero(uint32_t offset, uint32_t bytes)
{
    void* part1 = nullptr;
    void* part2 = nullptr;
    uint32_t size1 = 0, size2 = 0;
    if (!m_Device || !m_Ring || m_Ring->Lock(offset, bytes, &part1, &size1, &part2, &size2) != 1)
        return -1;
    std::memset(part1, m_Silence, size1);
    if (size2)
        std::memset(part2, m_Silence, size2);
    return m_Ring->Unlock(part1, size1, part2, size2) ? 0 : -1;
}

uint32_t CWaveSoundDSStream::_Queued(uint32_t write, uint32_t cursor) const
{
    // The way forward from cursor to write round the ring: in 352800 bytes, from 300000 to 50000
    // is 102800. Equal offsets count as empty.
    return cursor <= write ? write - cursor : write + m_RingSize - cursor;
}

int32_t CWaveSoundDSStream::_GetPosition()
{
    const WAVEFORMATEX* format = m_Decoder.GetFormat();
    if (!m_Device || !m_Ring || !format || format->avgBytesPerSec == 0)
        return 0;
    uint32_t cursor = 0;
    if (!m_Ring->GetCurrentPosition(&cursor, nullptr))
        return 0;
    // What is decoded but not heard yet.
    const uint64_t ahead = m_DataEnd >= cursor ? m_DataEnd - cursor : uint64_t(m_DataEnd) + m_RingSize - cursor;
    // The decoder is ahead of the ear by what is queued. The WAVE decoder returns to 0 at the end
    // of its data, so the difference turns negative while the last part of a single play drains
    // too: at 5000 ms length with 500 ms unheard, -500 becomes 4500.
    int64_t position = int64_t(m_Decoder.Tell()) - int64_t(ahead * 1000 / format->avgBytesPerSec);
    if (position < 0)
        position += m_Length; // a loop that has come round
    return position < 0 ? 0 : static_cast<int32_t>(position);
}

// Brings ring and decoder back to the start. Called with the run joined, or by the run itself as
// it finishes; m_Loop and m_Paused are left to the caller.
void CWaveSoundDSStream::_Rewind()
{
    m_StartPending = false;
    m_DataEnd = 0;
    m_Resume = 0;
    m_Decoder.Seek(0);
    if (m_Ring)
        m_Ring->SetCurrentPosition(0);
}
