/*
 * Plays the mixer's output through an SDL audio device. Initialize starts SDL's audio subsystem
 * and opens the device; from then on SDL's audio thread calls _Callback, which pulls frames from
 * the mixer and records clock readings. Initialize and the destructor take the lifetime lock first
 * and the SDL lock inside it, an order that new code must keep.
 */
#include "engine/platform/Audio.h"

#include <SDL.h>
#include <cstring>
#include <mutex>
#include <time.h>

namespace platform {
namespace {

constexpr uint16_t kPeriodFrames = 1024;

// SDL's subsystem counts are not thread-safe; devices start and stop audio
// under this lock. Never destroyed, like the lifetime lock.
std::mutex& SdlAudioLock()
{
    static std::mutex& lock = *new std::mutex;
    return lock;
}

// SDL keeps per-thread error text that only its own threads free; once
// nothing of SDL is running the calling thread's can go.
void CleanupSdlThreadState()
{
    // SDL_WasInit(0) reports every running subsystem, so the thread's data stays while anything
    // else still uses SDL.
    if (SDL_WasInit(0) == 0)
        SDL_TLSCleanup();
}

bool StartAudio()
{
    std::lock_guard<std::mutex> lock(SdlAudioLock());
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        CleanupSdlThreadState();
        return false;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    // SDL's dummy driver accepts audio but plays nothing, so it counts as no device. The init
    // succeeded, though, and needs its matching quit.
    if (!driver || std::strcmp(driver, "dummy") == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        CleanupSdlThreadState();
        return false;
    }
    return true;
}

void StopAudio()
{
    std::lock_guard<std::mutex> lock(SdlAudioLock());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    CleanupSdlThreadState();
}

uint64_t ReadClock(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return uint64_t(t.tv_sec) * 1000000000u + uint64_t(t.tv_nsec);
}

} // namespace

AudioDevice::AudioDevice() : AudioMixer(false)
{
}

AudioDevice::~AudioDevice()
{
    std::lock_guard<std::mutex> lifetime(LifetimeLock());
    SetOpen(false);
    // The device closes first, which ends the thread that calls into this object; only then may
    // the subsystem stop and the mixer detach.
    _Close();
    if (m_AudioStarted)
        StopAudio();
    DetachAllLocked();
}

int32_t AudioDevice::Initialize()
{
    std::lock_guard<std::mutex> lifetime(LifetimeLock());
    if (IsOpen())
        return kAudioAlreadyOpen;
    if (!StartAudio())
        return kAudioNoDevice;
    if (!_Open(GetOutputFormat())) {
        // Balances StartAudio. m_AudioStarted is still false, so the destructor will not stop it a
        // second time.
        StopAudio();
        return kAudioNoDevice;
    }
    m_AudioStarted = true;
    SetOpen(true);
    return kAudioOk;
}

int32_t AudioDevice::SetCooperativeLevel(HWND window, uint32_t level)
{
    if (!IsOpen())
        return kAudioNotOpen;
    // The arguments are only checked; no level is stored.
    if (!window || level < DSSCL_NORMAL || level > DSSCL_PRIORITY)
        return kAudioBadParameter;
    return kAudioOk;
}

AudioDevice::CallbackClock AudioDevice::GetCallbackClock() const
{
    // Braced initialisers run left to right, so the count is read first. _Callback raises it last,
    // so a count above zero means the first readings are in place.
    return CallbackClock{m_Calls.load(), m_FirstCpu.load(), m_LastCpu.load(), m_FirstTime.load(), m_LastTime.load()};
}

int32_t AudioDevice::ChangeOutputFormat(const WAVEFORMATEX& format)
{
    const WAVEFORMATEX old = GetOutputFormat();
    // Closing ends the callback thread before _Open changes the mixer's output. When the new
    // format is refused, the old one is opened again and the caller still gets kAudioBadFormat.
    _Close();
    if (_Open(format))
        return kAudioOk;
    _Open(old);
    return kAudioBadFormat;
}

bool AudioDevice::_Open(const WAVEFORMATEX& format)
{
    // The mixer's output is set before SDL's thread starts, which reads it.
    SetOutput(format, kPeriodFrames);
    m_OpenChannels = format.channels;
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(format.samplesPerSec);
    want.format = AUDIO_S16LSB;
    want.channels = static_cast<Uint8>(format.channels);
    want.samples = kPeriodFrames;
    want.callback = &AudioDevice::_Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // With no changes allowed, SDL converts for the hardware itself and the callback gets the
    // format asked for.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0)
        return false;
    m_Device = id;
    // SDL opens a device paused; this starts the callbacks.
    SDL_PauseAudioDevice(id, 0);
    return true;
}

void AudioDevice::_Close()
{
    if (m_Device) {
        // Returns once the audio thread has ended.
        SDL_CloseAudioDevice(m_Device);
        m_Device = 0;
    }
}

void AudioDevice::_Callback(void* userdata, uint8_t* stream, int len)
{
    AudioDevice* self = static_cast<AudioDevice*>(userdata);
    // A sample takes 2 bytes: 4096 bytes in stereo are 4096 / (2 * 2) = 1024 frames.
    const uint32_t frames = static_cast<uint32_t>(len) / (2u * self->m_OpenChannels);
    self->Pull(reinterpret_cast<int16_t*>(stream), frames);

    // This clock counts the calling thread's CPU time, so it must be read here on the audio
    // thread. Both clocks are read after Pull, so first to last spans one mix fewer than m_Calls.
    const uint64_t cpu = ReadClock(CLOCK_THREAD_CPUTIME_ID);
    const uint64_t now = ReadClock(CLOCK_MONOTONIC);
    if (self->m_Calls.load(std::memory_order_relaxed) == 0) {
        self->m_FirstCpu = cpu;
        self->m_FirstTime = now;
    }
    self->m_LastCpu = cpu;
    self->m_LastTime = now;
    self->m_Calls.fetch_add(1);
}

} // namespace platform
