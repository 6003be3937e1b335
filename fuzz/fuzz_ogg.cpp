// Feeds arbitrary bytes to the Ogg Vorbis path (a file named .ogg, decoded
// through vorbisfile over the file layer). Every page's checksum is
// recomputed first, so that mutations reach the decoder instead of stopping
// at the framing.
#include "fuzz/FuzzSoundFile.h"
#include "fuzz/FuzzTempDir.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Ogg's CRC-32: polynomial 0x04C11DB7, most significant bit first, no
// reflection, initial value and final mask 0.
uint32_t OggCrc(const uint8_t* data, size_t size)
{
    static const std::vector<uint32_t> table = [] {
        std::vector<uint32_t> t(256);
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int bit = 0; bit < 8; ++bit)
                r = r & 0x80000000u ? (r << 1) ^ 0x04C11DB7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i)
        crc = (crc << 8) ^ table[((crc >> 24) ^ data[i]) & 0xFF];
    return crc;
}

// Pages start with "OggS"; the header is 27 bytes and a segment table whose
// lengths sum to the body's.
void FixPageCrcs(std::vector<uint8_t>& ogg)
{
    size_t at = 0;
    while (at + 27 <= ogg.size()) {
        if (std::memcmp(&ogg[at], "OggS", 4) != 0) {
            ++at;
            continue;
        }
        const size_t segments = ogg[at + 26];
        if (at + 27 + segments > ogg.size())
            return;
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i)
            body += ogg[at + 27 + i];
        const size_t page = 27 + segments + body;
        if (at + page > ogg.size())
            return;
        std::memset(&ogg[at + 22], 0, 4);
        const uint32_t crc = OggCrc(&ogg[at], page);
        for (int i = 0; i < 4; ++i)
            ogg[at + 22 + i] = static_cast<uint8_t>(crc >> (8 * i));
        at += page;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzTempDir();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> fixed(data, data + size);
    FixPageCrcs(fixed);
    FuzzSoundFile("f.ogg", fixed.data(), fixed.size());
    return 0;
}
