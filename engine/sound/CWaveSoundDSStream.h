#pragma once

#include "engine/framework/CThread.h"
#include "engine/sound/CSoundFile.h"
#include "engine/sound/IWaveBufferSound.h"
#include "engine/system/CCriticalSection.h"

#include <atomic>
#include <memory>

class CDirectSound;
class CDirectSoundBuffer;

// A sound of two seconds or more, played through a ring of two seconds that
// its own thread keeps about 4/3 s ahead of the device, decoding as it goes.
// After the end of a sound that does not loop the ring is padded with the
// format's silence and stopped once the last real frame has played.
//
// Threads: the refill thread is a run of this CThread, started by Play,
// Replay and Restore at time-critical priority and ended (and joined) by
// Stop, Pause, Release and Restore; it also ends by itself after the drain.
// Every operation but Load, Release and GetFileName holds the stream's lock
// while it touches the ring, the decoder and the fields; the thread holds it
// for each step and never while it sleeps. Callers on several threads (a
// channel's timer callbacks) serialise their calls themselves. Nothing that
// joins the thread is called with the stream's lock held.
class CWaveSoundDSStream : public IWaveBufferSound, public CThread {
public:
    // The device is not owned and must outlive the ring.
    explicit CWaveSoundDSStream(CDirectSound* device);
    CWaveSoundDSStream(const CWaveSoundDSStream&) = delete;
    CWaveSoundDSStream& operator=(const CWaveSoundDSStream&) = delete;
    ~CWaveSoundDSStream() override;

    // Opens its own decoder on the path and makes the ring.
    bool Load(const std::string& path) override;
    // Stops and joins the thread first.
    void Release() override;
    // Stops a run that plays, then starts one from startMs (Ogg Vorbis: the
    // whole second below).
    bool Play(bool loop, int32_t startMs) override;
    // Stops the ring, ends the thread and rewinds to 0.
    bool Stop() override;
    // As Stop, but keeps loop and remembers the position heard for Replay;
    // on a paused stream it changes nothing.
    bool Pause() override;
    // Starts from the position Pause remembered (0 when there is none, as
    // after Stop), as the last Play looped.
    bool Replay() override;
    // The jump is heard after the sound already queued (up to 4/3 s).
    bool SetPosition(int32_t ms) override;
    // The position heard.
    int32_t GetPosition() override;
    bool SetVolume(int32_t volume) override;
    int32_t GetVolume() override;
    bool SetPan(int32_t pan) override;
    int32_t GetPan() override;
    bool SetFrequency(uint32_t hz) override;
    uint32_t GetFrequency() override;
    // True while the ring plays or a run is starting. A lost ring is restored
    // first (with the lock left, as Restore joins the thread).
    bool IsPlaying() override;
    bool IsPaused() override;
    bool IsLoop() override;
    int32_t GetLength() override;
    std::string GetFileName() override;

    // Re-creates a lost ring, ending the thread first, and starts a new run
    // from the position heard when the stream was playing.
    bool Restore() override;
    // Loads the path with a decoder of its own when the given one has a
    // format.
    bool Load(const std::string& path, ISoundDecoder& decoder) override;

    // Test hook, under the stream's lock: marks the ring lost (see
    // platform::AudioBuffer::SetLost), when whilePlaying only if it plays
    // and is not lost yet. True when it marked it.
    bool LoseRing(bool staysLost, bool whilePlaying);
    // Test hook: the pause between refills, in ms (50 unless set).
    void SetRefillInterval(uint32_t ms) { m_RefillMs = ms; }

protected:
    // The refill thread.
    void Run() override;

private:
    enum class Next { End, Retry, Refill, Drain };

    // The steps of a run, each entered without the lock.
    Next _Start(uint32_t& write, int& attempts);
    Next _Refill(uint32_t& write, int& attempts);
    Next _Drain(uint32_t& write, int& attempts);
    // The rest with the lock held.
    bool _Retry(int& attempts);
    bool _RestoreInThread();
    int _WriteBufferData(uint32_t offset, uint32_t bytes, uint32_t& count);
    int _WriteBufferZero(uint32_t offset, uint32_t bytes);
    bool _CreateRing();
    bool _Recreate();
    bool _StartRun();
    uint32_t _Queued(uint32_t write, uint32_t cursor) const;
    int32_t _GetPosition();
    void _Rewind();

    CDirectSound* m_Device;
    std::unique_ptr<CDirectSoundBuffer> m_Ring;
    std::string m_FileName;
    CSoundFile m_Decoder;
    bool m_Loop = false;
    bool m_Paused = false;
    bool m_StartPending = false; // a run is to get the ring playing
    bool m_Streaming = false;    // a run has been started and has not ended
    uint32_t m_DataEnd = 0;      // where the decoded sound written so far ends in the ring
    int32_t m_Resume = 0;        // ms, saved by Pause
    int32_t m_Length = 0;        // the decoder's, ms
    // In bytes, whole frames: the ring, what a refill tops the queue up to,
    // and the queue at or below which it refills.
    uint32_t m_RingSize = 0;
    uint32_t m_Fill = 0;
    uint32_t m_Threshold = 0;
    uint8_t m_Silence = 0; // the format's: 0x80 for 8 bits
    std::atomic<uint32_t> m_RefillMs{50};
    CCriticalSection m_StreamLock;
};
