#pragma once

#include "engine/sound/CSoundFile.h"
#include "fuzz/FuzzTempDir.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

// Writes the input to a file of the given name in the fuzzing folder and
// works a CSoundFile over it: open, read everything (in chunks that end
// inside frames), seek to a point the input picks, read again, and a looping
// read past the end. Reads are bounded so that an input decoding to hours of
// sound stays quick; a Read that delivers more than it was asked for aborts.
inline void FuzzSoundFile(const std::string& name, const uint8_t* data, size_t size)
{
    FuzzWriteFile(name, data, size);
    CSoundFile file;
    if (!file.Open(name))
        return;
    if (!file.GetFormat())
        std::abort();
    const int32_t length = file.GetLength();
    static std::vector<uint8_t> buffer(1 << 16);
    auto read = [&](uint32_t bytes, bool loop, bool* ended) {
        const uint32_t got = file.Read(buffer.data(), bytes, loop, ended);
        if (got > bytes)
            std::abort();
        return got;
    };

    constexpr size_t kMostBytes = 1 << 20;
    size_t total = 0;
    bool ended = false;
    while (!ended && total < kMostBytes) {
        const uint32_t got = read(4099, false, &ended);
        total += got;
        if (got == 0 && !ended)
            break;
    }
    file.Tell();

    const uint32_t pick = size >= 4 ? data[size / 2] | data[size / 3] << 8 | data[size - 1] << 16 : 0;
    file.Seek(length > 0 ? static_cast<int32_t>(pick % (uint32_t(length) + 1000)) : 0);
    file.Tell();
    read(8191, false, &ended);
    const size_t looped = total < 1024 ? 4 * total + 64 : 1 << 16;
    read(static_cast<uint32_t>(looped), true, &ended);
    file.Seek(-1);
    read(64, false, nullptr);
}
