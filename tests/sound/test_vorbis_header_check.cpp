// The codebook check made before vorbisfile decodes: setup packets written
// bit by bit, and an encoded file whose first codebook is made incomplete.
#include "engine/sound/CSoundFile.h"
#include "engine/sound/VorbisHeaderCheck.h"
#include "tests/sound/SoundFiles.h"

#include <cstring>
#include <gtest/gtest.h>
#include <ogg/ogg.h>
#include <optional>
#include <string>
#include <vector>

namespace {

// Bits in the order Ogg packs them: from the least significant bit of each
// byte up.
class BitWriter {
public:
    void Put(uint64_t value, int bits)
    {
        for (int i = 0; i < bits; ++i, ++m_Bit) {
            if (m_Bit % 8 == 0)
                m_Bytes.push_back(0);
            if ((value >> i) & 1)
                m_Bytes.back() |= static_cast<uint8_t>(1u << (m_Bit % 8));
        }
    }
    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }

private:
    std::vector<uint8_t> m_Bytes;
    size_t m_Bit = 0;
};

int BitsFor(uint64_t v)
{
    int bits = 0;
    for (; v; v >>= 1)
        ++bits;
    return bits;
}

// One codebook. Codeword lengths: flat lists one per entry (1..32), sparse
// the same with 0 for an unused entry, ordered counts entries per length
// from firstLength up. Lookup 0 has no values; 1 and 2 write values values
// of valueBits each (fewer than the book declares cuts the packet short).
struct Book {
    enum Kind { Flat, Sparse, Ordered };
    uint32_t dimensions;
    uint32_t entries;
    Kind kind;
    std::vector<int> lengths;
    int firstLength = 0;
    int lookup = 0;
    int valueBits = 0;
    int values = 0;
    uint32_t sync = 0x564342;
};

std::vector<uint8_t> SetupPacket(const std::vector<Book>& books, uint8_t type = 5)
{
    BitWriter w;
    w.Put(type, 8);
    for (const char* c = "vorbis"; *c; ++c)
        w.Put(uint8_t(*c), 8);
    w.Put(books.size() - 1, 8);
    for (const Book& b : books) {
        w.Put(b.sync, 24);
        w.Put(b.dimensions, 16);
        w.Put(b.entries, 24);
        if (b.kind == Book::Ordered) {
            w.Put(1, 1);
            w.Put(b.firstLength - 1, 5);
            uint32_t done = 0;
            for (int count : b.lengths) {
                w.Put(count, BitsFor(b.entries - done));
                done += count;
            }
        } else {
            w.Put(0, 1);
            w.Put(b.kind == Book::Sparse, 1);
            for (int length : b.lengths) {
                if (b.kind == Book::Sparse)
                    w.Put(length != 0, 1);
                if (length)
                    w.Put(length - 1, 5);
            }
        }
        w.Put(b.lookup, 4);
        if (b.lookup) {
            w.Put(0x60000000, 32); // the minimum
            w.Put(0x60100000, 32); // the delta
            w.Put(b.valueBits - 1, 4);
            w.Put(0, 1);
            for (int i = 0; i < b.values; ++i)
                w.Put(1, b.valueBits);
        }
    }
    return w.Bytes();
}

// The packets of the file's first logical stream, in order.
std::vector<std::vector<uint8_t>> Packets(const std::vector<uint8_t>& file, size_t most)
{
    std::vector<std::vector<uint8_t>> packets;
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(file.size()));
    std::memcpy(buffer, file.data(), file.size());
    ogg_sync_wrote(&sync, static_cast<long>(file.size()));
    ogg_stream_state stream;
    bool started = false;
    ogg_page page;
    while (packets.size() < most && ogg_sync_pageout(&sync, &page) == 1) {
        if (!started) {
            ogg_stream_init(&stream, ogg_page_serialno(&page));
            started = true;
        }
        ogg_stream_pagein(&stream, &page);
        ogg_packet packet;
        while (packets.size() < most && ogg_stream_packetout(&stream, &packet) == 1)
            packets.emplace_back(packet.packet, packet.packet + packet.bytes);
    }
    if (started)
        ogg_stream_clear(&stream);
    ogg_sync_clear(&sync);
    return packets;
}

} // namespace

TEST(VorbisHeaderCheck, CodebooksMustFillTheCodeSpace)
{
    using K = Book::Kind;
    struct Case {
        const char* name;
        std::vector<Book> books;
        bool sound;
    } cases[] = {
        {"two codewords of length 1", {{1, 2, K::Flat, {1, 1}}}, true},
        {"lengths 1, 2, 3, 3", {{1, 4, K::Flat, {1, 2, 3, 3}}}, true},
        {"a single codeword", {{1, 1, K::Flat, {4}}}, true},
        {"lengths 1, 2, 3 leave space", {{1, 3, K::Flat, {1, 2, 3}}}, false},
        {"three codewords of length 1", {{1, 3, K::Flat, {1, 1, 1}}}, false},
        {"sparse, unused entries skipped", {{1, 4, K::Sparse, {1, 0, 0, 1}}}, true},
        {"sparse, lengths 1 and 2 leave space", {{1, 3, K::Sparse, {1, 0, 2}}}, false},
        {"ordered, four of length 2", {{1, 4, K::Ordered, {4}, 2}}, true},
        {"ordered, one of length 1 and one of 2", {{1, 2, K::Ordered, {1, 1}, 1}}, false},
        {"ordered, three of length 1", {{1, 3, K::Ordered, {3}, 1}}, false},
        {"no dimensions", {{0, 2, K::Flat, {1, 1}}}, false},
        {"no sync pattern", {{1, 2, K::Flat, {1, 1}, 0, 0, 0, 0, 0x564343}}, false},
        {"lengths cut short", {{1, 8, K::Flat, {1, 2}}}, false},
        // Lattice of 4 entries in 2 dimensions: 2 values; a table: 2 x 2.
        {"lattice values", {{2, 4, K::Flat, {2, 2, 2, 2}, 0, 1, 5, 2}}, true},
        {"lattice values cut short", {{2, 4, K::Flat, {2, 2, 2, 2}, 0, 1, 5, 1}}, false},
        {"table values", {{2, 2, K::Flat, {1, 1}, 0, 2, 8, 4}}, true},
        {"table values cut short", {{2, 2, K::Flat, {1, 1}, 0, 2, 8, 3}}, false},
        {"lookup of type 3", {{1, 2, K::Flat, {1, 1}, 0, 3, 1, 2}}, false},
        {"two books, both complete", {{1, 2, K::Flat, {1, 1}}, {1, 4, K::Ordered, {4}, 2}}, true},
        {"two books, the second overfull", {{1, 2, K::Flat, {1, 1}}, {1, 3, K::Flat, {1, 1, 1}}}, false},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> packet = SetupPacket(c.books);
        EXPECT_EQ(CheckVorbisCodebooks(packet.data(), packet.size()), c.sound) << c.name;
    }

    const std::vector<uint8_t> good = SetupPacket({{1, 2, Book::Flat, {1, 1}}});
    const std::vector<uint8_t> comment = SetupPacket({{1, 2, Book::Flat, {1, 1}}}, 3);
    EXPECT_FALSE(CheckVorbisCodebooks(comment.data(), comment.size())) << "a comment packet";
    EXPECT_FALSE(CheckVorbisCodebooks(good.data(), 6)) << "cut inside the name";
    EXPECT_FALSE(CheckVorbisCodebooks(nullptr, good.size())) << "no packet";
}

// An encoded file with one codeword length of its first codebook changed
// (the pages' checksums set again) is refused before vorbisfile decodes it:
// decoding it, libvorbis 1.3.7 divides by zero.
TEST(VorbisHeaderCheck, FileWithAnIncompleteCodebookIsRefused)
{
    const std::vector<uint8_t>& good = TestFile("ogg", 2, 44100, 44100);
    const std::vector<std::vector<uint8_t>> packets = Packets(good, 3);
    ASSERT_EQ(packets.size(), 3u);
    const std::vector<uint8_t>& setup = packets[2];
    ASSERT_TRUE(CheckVorbisCodebooks(setup.data(), setup.size()));

    const std::vector<uint8_t> broken = WithIncompleteCodebook(good);
    ASSERT_FALSE(broken.empty());
    const std::vector<std::vector<uint8_t>> brokenPackets = Packets(broken, 3);
    ASSERT_EQ(brokenPackets.size(), 3u);
    EXPECT_FALSE(CheckVorbisCodebooks(brokenPackets[2].data(), brokenPackets[2].size()));

    TempDir dir("vorbischeck");
    ASSERT_TRUE(WriteHostFile(dir / "good.ogg", good));
    ASSERT_TRUE(WriteHostFile(dir / "broken.ogg", broken));
    CSoundFile file;
    EXPECT_TRUE(file.Open(dir.EnginePath("good.ogg")));
    EXPECT_FALSE(file.Open(dir.EnginePath("broken.ogg")));
    EXPECT_EQ(file.GetFormat(), nullptr);
}
