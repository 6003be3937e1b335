#pragma once

#include "engine/platform/AudioTypes.h"

#include <cstdint>
#include <string>

// A source of PCM samples for the sound buffers, in the format they are made
// with. Positions and lengths are milliseconds; Read delivers bytes of that
// format, whole frames for a decoder that can only produce whole frames.
class ISoundDecoder {
public:
    // Closes first; false leaves it closed.
    virtual bool Open(const std::string& path) = 0;
    virtual void Close() = 0;
    virtual int32_t GetLength() = 0;
    // Null while closed.
    virtual const WAVEFORMATEX* GetFormat() = 0;
    virtual int32_t Tell() = 0;
    virtual bool Seek(int32_t ms) = 0;
    // Up to bytes bytes into buffer; returns what it delivered, never more.
    // Without loop it stops at the end of the data, sets *ended (when given)
    // and goes back to the start for the next call; with loop it starts over
    // at the end and goes on.
    virtual uint32_t Read(void* buffer, uint32_t bytes, bool loop, bool* ended) = 0;
    virtual ~ISoundDecoder() = default;
};
