/*
 * Converts between Pcm and the bytes of a RIFF WAVE file. The Put and Get helpers assemble
 * little-endian numbers byte by byte, so the result does not depend on the machine's byte order.
 * EncodeWave writes one fixed layout, while DecodeWave walks the chunks and needs the format
 * before the data.
 */
#include "tools/datagen/WaveFile.h"

#include <cstring>

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

// Low half first: 44100 (0xAC44) is written as 44 AC 00 00.
void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// Reads without a length check; callers make sure that the bytes exist.
uint32_t Get16(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}

uint32_t Get32(const uint8_t* p)
{
    return Get16(p) | Get16(p + 2) << 16;
}

} // namespace

std::vector<uint8_t> EncodeWave(const Pcm& pcm)
{
    const uint32_t dataBytes = uint32_t(pcm.samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // Counts everything after this field: 4 bytes for "WAVE", 24 for the format chunk, 8 for the
    // data chunk's header, then the samples.
    Put32(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(out, 16);
    Put16(out, 1); // PCM
    Put16(out, uint32_t(pcm.channels));
    Put32(out, uint32_t(pcm.rate));
    // Bytes per second, then bytes per frame: 176400 and 4 for stereo at 44100 Hz.
    Put32(out, uint32_t(pcm.rate * pcm.channels * 2));
    Put16(out, uint32_t(pcm.channels * 2));
    Put16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    Put32(out, dataBytes);
    for (int16_t s : pcm.samples)
        Put16(out, static_cast<uint16_t>(s));
    return out;
}

// Returns at the first data chunk and ignores what follows. Rate and channels are stored as soon
// as the format is read, so after a false result pcm may be partly changed.
bool DecodeWave(const std::vector<uint8_t>& bytes, Pcm& pcm, std::string& error)
{
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4)) {
        error = "not a RIFF WAVE file";
        return false;
    }
    bool haveFormat = false;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + at;
        const uint64_t size = Get32(chunk + 4);
        const size_t body = at + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // A longer format chunk is accepted, but only its first 16 bytes are read, so those
            // must lie inside the file.
            if (size < 16 || body + 16 > bytes.size()) {
                error = "short format chunk";
                return false;
            }
            const uint8_t* f = bytes.data() + body;
            if (Get16(f) != 1 || Get16(f + 14) != 16 || Get16(f + 2) < 1 || Get16(f + 2) > 2 || Get32(f + 4) == 0 ||
                Get32(f + 4) > 192000) {
                error = "not 16-bit PCM in one or two channels";
                return false;
            }
            pcm.channels = int32_t(Get16(f + 2));
            pcm.rate = int32_t(Get32(f + 4));
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) {
                error = "data before the format chunk";
                return false;
            }
            // Cannot go below zero, as the loop condition guarantees that body is within the file.
            uint64_t available = bytes.size() - body;
            if (size < available)
                available = size;
            // Drops an incomplete last frame: 10 bytes of stereo become 8, which is two frames.
            available -= available % uint64_t(pcm.channels * 2);
            pcm.samples.resize(size_t(available / 2));
            for (size_t i = 0; i < pcm.samples.size(); ++i)
                pcm.samples[i] = static_cast<int16_t>(Get16(bytes.data() + body + i * 2));
            return true;
        }
        // Chunks start at even offsets, so one of 5 bytes is followed by a padding byte that its
        // size does not count.
        at = body + size_t(size) + size_t(size & 1);
        // Nothing can follow a chunk that claims more than the whole file; leaving here also
        // avoids using an offset that such a size could wrap where size_t has 32 bits.
        if (size > bytes.size())
            break;
    }
    error = "no data chunk";
    return false;
}
