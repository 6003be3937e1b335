#pragma once

#include "engine/platform/AudioBuffer.h"
#include "engine/platform/AudioMixer.h"
#include "engine/platform/Handles.h"

#include <atomic>
#include <cstdint>

namespace platform {

// The sound device: one SDL audio output that plays its mixer's Pull from
// SDL's audio thread. Made closed (making one never fails); Initialize opens
// the output. Buffers are made with CreateSoundBuffer (AudioMixer.h).
class AudioDevice : public AudioMixer {
public:
    AudioDevice();
    // Closes the output, then as ~AudioMixer: buffers still made on it fail
    // every call.
    ~AudioDevice() override;

    // Starts SDL's audio and opens the default output at the output format
    // (DefaultOutputFormat until a primary buffer's SetFormat changes it),
    // 1024 frames a period, allowing no changes: SDL converts to what the
    // hardware takes. kAudioNoDevice when no output opens, also under SDL's
    // dummy driver, which would swallow the sound; kAudioAlreadyOpen
    // when open.
    int32_t Initialize();

    // DSSCL_NORMAL and DSSCL_PRIORITY succeed for a window (nothing is
    // shared with other programs here); kAudioBadParameter for a null window
    // or another level, kAudioNotOpen before Initialize.
    int32_t SetCooperativeLevel(HWND window, uint32_t level);

    // The audio thread's clocks, read at the end of its first and of its
    // latest callback since Initialize; all 0 before the first.
    struct CallbackClock {
        uint64_t calls;
        uint64_t firstThreadCpuNs; // CPU time of the audio thread
        uint64_t lastThreadCpuNs;
        uint64_t firstMonotonicNs; // the monotonic clock
        uint64_t lastMonotonicNs;
    };
    CallbackClock GetCallbackClock() const;

protected:
    // Reopens the output at the format; on failure it reopens the old one and
    // answers kAudioBadFormat.
    int32_t ChangeOutputFormat(const WAVEFORMATEX& format) override;

private:
    static void _Callback(void* userdata, uint8_t* stream, int len);
    bool _Open(const WAVEFORMATEX& format);
    void _Close();

    uint32_t m_Device = 0;       // SDL's device id, 0 while closed
    uint16_t m_OpenChannels = 2; // the open output's channels; set before it opens
    bool m_AudioStarted = false; // SDL's audio subsystem is counted for this device

    std::atomic<uint64_t> m_Calls{0};
    std::atomic<uint64_t> m_FirstCpu{0};
    std::atomic<uint64_t> m_LastCpu{0};
    std::atomic<uint64_t> m_FirstTime{0};
    std::atomic<uint64_t> m_LastTime{0};
};

} // namespace platform
