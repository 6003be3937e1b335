#pragma once

#include <cstdint>
#include <string>

// A playable sound. Positions and lengths are milliseconds; volume is the
// attenuation in hundredths of a decibel, -10000 (silent) to 0 (full); pan
// runs from -10000 (left only) over 0 (centre) to 10000 (right only);
// frequency is the playback rate in Hz. Every layer answers a neutral value
// when it holds nothing: false, 0 or an empty string.
class ISound {
public:
    // Replaces the current sound by the file's (a Shift-JIS path).
    virtual bool Load(const std::string& path) = 0;
    // Drops the sound; the object is empty afterwards.
    virtual void Release() = 0;
    // Plays from startMs, looping or once.
    virtual bool Play(bool loop, int32_t startMs) = 0;
    // Stops and rewinds to 0.
    virtual bool Stop() = 0;
    // Stops and remembers the position for Replay.
    virtual bool Pause() = 0;
    virtual bool Replay() = 0;
    virtual bool SetPosition(int32_t ms) = 0;
    virtual int32_t GetPosition() = 0;
    virtual bool SetVolume(int32_t volume) = 0;
    virtual int32_t GetVolume() = 0;
    virtual bool SetPan(int32_t pan) = 0;
    virtual int32_t GetPan() = 0;
    // Fails unless buffers are made with frequency control.
    virtual bool SetFrequency(uint32_t hz) = 0;
    virtual uint32_t GetFrequency() = 0;
    virtual bool IsPlaying() = 0;
    virtual bool IsPaused() = 0;
    // Whether the last Play asked for looping.
    virtual bool IsLoop() = 0;
    // The decoded sound's length.
    virtual int32_t GetLength() = 0;
    // The path given to Load; empty when none.
    virtual std::string GetFileName() = 0;
    // Releases the sound.
    virtual ~ISound() = default;
};
