#pragma once

#include "engine/platform/AudioTypes.h"
#include "engine/platform/Handles.h"

#include <cstdint>
#include <memory>

class CDirectSoundPrimaryBuffer;
namespace platform {
class AudioDevice;
}

// The sound device of one window with its primary buffer. Created at
// construction: at the priority level with a primary buffer in the given
// format (the default one, 44100 Hz stereo 16-bit, when null), else at the
// normal level with the output's own format and no primary buffer, else not
// at all (GetDirectSound is then null). Made and destroyed on the
// application thread.
class CDirectSound {
public:
    explicit CDirectSound(HWND window, const WAVEFORMATEX* format = nullptr);
    CDirectSound(const CDirectSound&) = delete;
    CDirectSound& operator=(const CDirectSound&) = delete;
    // Buffers still made on the device fail every call from then on.
    virtual ~CDirectSound();

    HWND GetWindow() const { return m_Window; }
    // The device, null when creation failed.
    platform::AudioDevice* GetDirectSound() const { return m_DirectSound.get(); }
    // Null when the device runs without one.
    CDirectSoundPrimaryBuffer* GetPrimaryBuffer() const { return m_PrimaryBuffer.get(); }

    // DSSCL_ level on the device's window; false without a device.
    bool SetCooperativeLevel(uint32_t level);

private:
    void _Initialize(const WAVEFORMATEX* format);
    bool _CreatePrimaryBuffer(const WAVEFORMATEX& format);
    void _Teardown();

    HWND m_Window;
    std::unique_ptr<platform::AudioDevice> m_DirectSound;
    std::unique_ptr<CDirectSoundPrimaryBuffer> m_PrimaryBuffer;
    // This device's count of the thread's COM initialisation, dropped once.
    bool m_ComCounted = false;
};
