/*
 * Finds the third packet of one Ogg stream in a file and walks its codebooks bit by bit, decoding
 * no sound. CheckVorbisHeaders feeds the file to libogg in chunks and hands that packet to
 * CheckVorbisCodebooks, which runs CheckCodebook once per book. The books share one Bits reader
 * and each starts where the last one ended, so the first failure ends the check.
 */
#include "engine/sound/VorbisHeaderCheck.h"

#include "engine/system/CFile.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <ogg/ogg.h>

namespace {

constexpr long kCodebookSync = 0x564342;
constexpr int kSetupPacketType = 5;

int BitsFor(uint64_t v)
{
    int bits = 0;
    while (v) {
        ++bits;
        v >>= 1;
    }
    return bits;
}

// The largest v with v^dimensions <= entries (libvorbis's quantisation
// values of a lookup of type 1); 0 without entries.
uint64_t LatticeValues(uint64_t entries, uint64_t dimensions)
{
    if (entries < 1)
        return 0;
    // Dividing first keeps the product from overflowing. With 10 entries and 2 dimensions, 3 fits
    // (9) and 4 does not (16), so the result is 3.
    auto fits = [&](uint64_t v) {
        uint64_t product = 1;
        for (uint64_t d = 0; d < dimensions; ++d) {
            if (product > entries / v)
                return false;
            product *= v;
        }
        return true;
    };
    uint64_t v = 1;
    // Ends only because dimensions is at least 1, which CheckCodebook tests beforehand; with 0
    // every v would fit.
    while (fits(v + 1))
        ++v;
    return v;
}

// Borrows the packet, which must outlive it. After a read past the end, libogg fails the later
// reads too and Left turns negative, so even Skip(0) fails.
class Bits {
public:
    Bits(const uint8_t* data, size_t bytes)
    {
        m_Size = static_cast<int64_t>(bytes) * 8;
        oggpack_readinit(&m_Buffer, const_cast<unsigned char*>(data), static_cast<int>(bytes));
    }
    // -1 past the end.
    long Read(int bits) { return oggpack_read(&m_Buffer, bits); }
    int64_t Left() { return m_Size - oggpack_bits(&m_Buffer); }
    bool Skip(int64_t bits)
    {
        if (bits > Left())
            return false;
        while (bits > 0) {
            // oggpack_adv takes an int, while a packet's bit count can exceed one.
            const int step = static_cast<int>(std::min<int64_t>(bits, 1 << 24));
            oggpack_adv(&m_Buffer, step);
            bits -= step;
        }
        return true;
    }

private:
    oggpack_buffer m_Buffer;
    int64_t m_Size;
};

bool CheckCodebook(Bits& bits)
{
    if (bits.Read(24) != kCodebookSync)
        return false;
    const long dimensions = bits.Read(16);
    const long entries = bits.Read(24);
    // Also catches failed reads (-1). The limit of 24 bits in total keeps entries * dimensions
    // below 2^24, so the products further down cannot overflow.
    if (dimensions < 1 || entries < 0 || BitsFor(uint64_t(dimensions)) + BitsFor(uint64_t(entries)) > 24)
        return false;
    // The codeword lengths (1..32) of the entries in use must fill the code
    // space exactly (sum of 2^-length = 1), or be a single entry: libvorbis
    // clears a book whose lengths do not, and then divides by its zero
    // dimensions.
    uint64_t space = 0;
    long used = 0;
    auto use = [&](long length, long count) {
        // Counts in units of 2^-32, so length must be 1 to 32. Lengths 1, 2, 2 add 2^31 + 2^30 +
        // 2^30 = 2^32, a full space; 1, 2 alone leave a quarter open.
        space += uint64_t(count) << (32 - length);
        used += count;
        return space <= (uint64_t(1) << 32);
    };
    const long ordered = bits.Read(1);
    if (ordered == 0) {
        const long sparse = bits.Read(1);
        // Each entry takes at least its flag bit, or 5 bits without flags, so a count the packet
        // cannot hold fails before the loop.
        if (sparse < 0 || bits.Left() < entries * (sparse ? 1 : 5))
            return false;
        for (long i = 0; i < entries; ++i) {
            if (sparse) {
                const long present = bits.Read(1);
                if (present < 0)
                    return false;
                if (!present)
                    continue;
            }
            const long length = bits.Read(5);
            if (length < 0 || !use(length + 1, 1))
                return false;
        }
    } else if (ordered == 1) {
        long length = bits.Read(5);
        if (length < 0)
            return false;
        ++length;
        for (long i = 0; i < entries; ++length) {
            // Ordered books store how many entries have each successive length, in just enough
            // bits for the entries left: 3 bits for 5. A count of 0 is allowed, and the limit of
            // 32 on length then ends the loop.
            const long count = bits.Read(BitsFor(uint64_t(entries - i)));
            if (count < 0 || length > 32 || count > entries - i || !use(length, count))
                return false;
            i += count;
        }
    } else {
        return false;
    }
    if (used > 1 && space != (uint64_t(1) << 32))
        return false;
    const long lookup = bits.Read(4);
    if (lookup == 0)
        return true;
    if (lookup != 1 && lookup != 2)
        return false;
    // Neither result needs a test: if the packet ends here, the read of valueBits fails as well.
    bits.Read(32); // the minimum
    bits.Read(32); // the delta
    const long valueBits = bits.Read(4);
    if (valueBits < 0 || bits.Read(1) < 0)
        return false;
    const uint64_t values =
        lookup == 1 ? LatticeValues(uint64_t(entries), uint64_t(dimensions)) : uint64_t(entries) * uint64_t(dimensions);
    // Moves to the next book. For 10 entries, 2 dimensions and valueBits 3, type 1 skips 3 * 4 =
    // 12 bits and type 2 skips 20 * 4 = 80.
    return bits.Skip(static_cast<int64_t>(values) * (valueBits + 1));
}

} // namespace

bool CheckVorbisCodebooks(const uint8_t* packet, size_t bytes)
{
    if (!packet || bytes < 7 || bytes > size_t(std::numeric_limits<int>::max()))
        return false;
    if (packet[0] != kSetupPacketType || std::memcmp(packet + 1, "vorbis", 6) != 0)
        return false;
    Bits bits(packet + 7, bytes - 7);
    const long count = bits.Read(8);
    if (count < 0)
        return false;
    // The count is stored less one, so 0 means one book.
    for (long i = 0; i <= count; ++i) {
        if (!CheckCodebook(bits))
            return false;
    }
    return true;
}

bool CheckVorbisHeaders(CFile& file, int64_t begin, int64_t end, long serial)
{
    if (begin < 0 || end <= begin || end > std::numeric_limits<int32_t>::max() || !file.Seek(int32_t(begin), 0))
        return false;
    ogg_sync_state sync;
    ogg_stream_state stream;
    ogg_sync_init(&sync);
    ogg_stream_init(&stream, static_cast<int>(serial));
    bool sound = false;
    int packets = 0;
    int64_t left = end - begin;
    while (left > 0 && packets < 3) {
        // Capped by left, so no byte at or after end reaches libogg.
        const long chunk = static_cast<long>(std::min<int64_t>(left, 4096));
        char* buffer = ogg_sync_buffer(&sync, chunk);
        const uint32_t got = buffer ? file.Read(buffer, 1, static_cast<uint32_t>(chunk)) : 0;
        if (got == 0)
            break;
        ogg_sync_wrote(&sync, static_cast<long>(got));
        left -= got;
        ogg_page page;
        while (packets < 3 && ogg_sync_pageout(&sync, &page) == 1) {
            if (ogg_page_serialno(&page) != static_cast<int>(serial) || ogg_stream_pagein(&stream, &page) != 0)
                continue;
            ogg_packet packet;
            int result;
            while (packets < 3 && (result = ogg_stream_packetout(&stream, &packet)) != 0) {
                // A negative result marks a gap in the data, which is not counted as a packet.
                if (result < 0)
                    continue;
                // The packet's bytes belong to stream, so they are checked before
                // ogg_stream_clear.
                if (++packets == 3)
                    sound = CheckVorbisCodebooks(packet.packet, static_cast<size_t>(packet.bytes));
            }
        }
    }
    ogg_stream_clear(&stream);
    ogg_sync_clear(&sync);
    return sound;
}
