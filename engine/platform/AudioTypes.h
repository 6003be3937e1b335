#pragma once

#include <cstdint>

// The records, flags and result codes of the sound device (Audio.h) and its
// buffers (AudioBuffer.h). Samples are little-endian PCM, interleaved left
// then right.

#pragma pack(push, 1)
// A sample format: 18 bytes, packed.
struct WAVEFORMATEX {
    uint16_t formatTag;      // platform::kFormatTagPcm
    uint16_t channels;       // 1 or 2
    uint32_t samplesPerSec;  // frames per second
    uint32_t avgBytesPerSec; // samplesPerSec x blockAlign
    uint16_t blockAlign;     // bytes per frame: channels x bitsPerSample / 8
    uint16_t bitsPerSample;  // 8 (unsigned, silence 0x80) or 16 (signed)
    uint16_t extraBytes;     // bytes of extra format data; ignored for PCM
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18);

// What a buffer is made with (AudioMixer::CreateSoundBuffer).
struct DSBUFFERDESC {
    uint32_t size;              // DSBUFFERDESC_SIZE
    uint32_t flags;             // DSBCAPS_*
    uint32_t bufferBytes;       // secondary: the ring's size in bytes; primary: 0
    uint32_t reserved;          // 0
    const WAVEFORMATEX* format; // secondary: the samples' format; primary: null
};
constexpr uint32_t DSBUFFERDESC_SIZE = 20;

// Buffer capabilities. The three controls gate their setters and getters;
// the placement and focus flags are accepted and change nothing, as every
// buffer is mixed in software and sounds whatever has the focus.
constexpr uint32_t DSBCAPS_PRIMARYBUFFER = 0x00000001;
constexpr uint32_t DSBCAPS_LOCSOFTWARE = 0x00000008;
constexpr uint32_t DSBCAPS_CTRLFREQUENCY = 0x00000020;
constexpr uint32_t DSBCAPS_CTRLPAN = 0x00000040;
constexpr uint32_t DSBCAPS_CTRLVOLUME = 0x00000080;
constexpr uint32_t DSBCAPS_GLOBALFOCUS = 0x00008000;
constexpr uint32_t DSBCAPS_GETCURRENTPOSITION2 = 0x00010000;

// Play flags.
constexpr uint32_t DSBPLAY_LOOPING = 0x00000001;

// Status bits.
constexpr uint32_t DSBSTATUS_PLAYING = 0x00000001;
constexpr uint32_t DSBSTATUS_BUFFERLOST = 0x00000002;
constexpr uint32_t DSBSTATUS_LOOPING = 0x00000004;

// Cooperative levels: both succeed for a window (nothing is shared with
// other programs here).
constexpr uint32_t DSSCL_NORMAL = 1;
constexpr uint32_t DSSCL_PRIORITY = 2;

// The code a call on a lost buffer fails with (Restore clears the loss).
constexpr int32_t DSERR_BUFFERLOST = static_cast<int32_t>(0x88780096u);

namespace platform {

// Results of the device and buffer calls: kAudioOk, or one of the negative
// codes below or DSERR_BUFFERLOST.
constexpr int32_t kAudioOk = 0;
constexpr int32_t kAudioNoControl = -1;    // the buffer lacks the control
constexpr int32_t kAudioWrongBuffer = -2;  // not for this kind of buffer (primary or secondary)
constexpr int32_t kAudioBadFormat = -3;    // a format that is not taken
constexpr int32_t kAudioNoDevice = -4;     // no output device, or it is gone
constexpr int32_t kAudioAlreadyOpen = -5;  // Initialize of an open device
constexpr int32_t kAudioNotOpen = -6;      // a device before Initialize
constexpr int32_t kAudioBadParameter = -7; // a value out of range, or a missing pointer
constexpr int32_t kAudioOutOfMemory = -8;

// Volume in hundredths of a decibel (gain 10^(v/2000); the minimum is
// silence), pan as the other side's attenuation in the same unit, playback
// rate in Hz (kAudioRateOriginal: the format's own), and the largest
// secondary buffer in bytes.
constexpr int32_t kAudioVolumeMin = -10000;
constexpr int32_t kAudioVolumeMax = 0;
constexpr int32_t kAudioPanLeft = -10000;
constexpr int32_t kAudioPanRight = 10000;
constexpr uint32_t kAudioRateOriginal = 0;
constexpr uint32_t kAudioRateMin = 100;
constexpr uint32_t kAudioRateMax = 200000;
constexpr uint32_t kAudioBufferBytesMax = 0x0FFFFFFF;

// The format tag of PCM samples.
constexpr uint16_t kFormatTagPcm = 1;

// A PCM format that a secondary buffer takes: tag 1, 8 or 16 bits, 1 or 2
// channels, 100..200000 Hz, block alignment and bytes per second that agree
// with them.
bool IsBufferFormat(const WAVEFORMATEX& format);

// A format the output (the primary buffer) takes: a buffer format of 16 bits.
bool IsOutputFormat(const WAVEFORMATEX& format);

// The output format a device opens with: 44100 Hz, 2 channels, 16 bits.
WAVEFORMATEX DefaultOutputFormat();

} // namespace platform
