/*
 * Tests CCompressedBuffer, which packs plain bytes into a zlib block and unpacks it again. Packing
 * runs SetPlain, Pack, GetPackedData; the other direction runs SetPacked, Unpack, GetPlainData. A
 * block's first 32 bytes are scrambled with a key drawn from its length, and its last four hold
 * the plain size. Tests get blocks from PackBytes, mostly over Pattern data, change single fields
 * and check whether Unpack accepts or refuses them.
 */
#include "engine/system/CCompressedBuffer.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

std::vector<uint8_t> Pattern(size_t n)
{
    std::vector<uint8_t> data(n);
    // The fixed seed gives the same bytes on each run. One byte in seven comes from the generator
    // and the rest repeat every 64, so the data compresses, but not to almost nothing.
    uint32_t s = 12345;
    for (size_t i = 0; i < n; ++i) {
        s = s * 1103515245u + 12345u;
        data[i] = static_cast<uint8_t>((i % 7 == 0) ? (s >> 24) : (i & 0x3F));
    }
    return data;
}

std::vector<uint8_t> PackBytes(const std::vector<uint8_t>& plain, int level = 9)
{
    CCompressedBuffer buffer;
    buffer.SetPlain(plain.data(), static_cast<uint32_t>(plain.size()));
    EXPECT_TRUE(buffer.Pack(level));
    // Copied out because the packed bytes belong to the local buffer.
    return std::vector<uint8_t>(buffer.GetPackedData(), buffer.GetPackedData() + buffer.GetPackedSize());
}

uint32_t U32At(const std::vector<uint8_t>& v, size_t at)
{
    return v[at] | (v[at + 1] << 8) | (v[at + 2] << 16) | (static_cast<uint32_t>(v[at + 3]) << 24);
}

void PutU32(std::vector<uint8_t>& v, size_t at, uint32_t x)
{
    for (int i = 0; i < 4; ++i)
        v[at + i] = static_cast<uint8_t>(x >> (8 * i));
}

TEST(CompressedBufferTest, PackRefusesNoData)
{
    CCompressedBuffer buffer;
    EXPECT_FALSE(buffer.Pack(9));
    uint8_t byte = 1;
    buffer.SetPlain(&byte, 0);
    EXPECT_FALSE(buffer.Pack(9));
    EXPECT_EQ(buffer.GetPackedData(), nullptr);
    EXPECT_EQ(buffer.GetPackedSize(), 0u);
}

TEST(CompressedBufferTest, RoundTripAtEveryLevel)
{
    // 70000 bytes pass the 65535 that one stored deflate block can hold, so level 0 needs at least
    // two.
    const size_t sizes[] = {1, 31, 32, 1000, 70000};
    for (size_t n : sizes) {
        std::vector<uint8_t> plain = Pattern(n);
        for (int level = 0; level <= 9; ++level) {
            std::vector<uint8_t> packed = PackBytes(plain, level);
            CCompressedBuffer unpacker;
            unpacker.SetPacked(packed.data(), static_cast<uint32_t>(packed.size()));
            ASSERT_TRUE(unpacker.Unpack()) << n << " level " << level;
            ASSERT_EQ(unpacker.GetPlainSize(), n);
            EXPECT_EQ(std::memcmp(unpacker.GetPlainData(), plain.data(), n), 0) << n << " level " << level;
        }
    }
}

TEST(CompressedBufferTest, LayoutAndKey)
{
    std::vector<uint8_t> plain = Pattern(5000);
    std::vector<uint8_t> packed = PackBytes(plain);
    ASSERT_GE(packed.size(), 36u);
    // The trailer is in clear on a block of 36 bytes or more.
    EXPECT_EQ(U32At(packed, packed.size() - 4), plain.size());
    // The head is scrambled: undoing the documented key gives a zlib header.
    uint32_t s = static_cast<uint32_t>(packed.size()) * 0x9E3779B1u;
    std::vector<uint8_t> head(packed.begin(), packed.begin() + 32);
    for (size_t i = 0; i < 32; ++i) {
        s = s * 1664525u + 1013904223u;
        head[i] ^= static_cast<uint8_t>(s >> 24);
    }
    EXPECT_EQ(head[0], 0x78);
    // A zlib header read as a big-endian number is a multiple of 31, for example 0x78DA = 30938 =
    // 31 * 998.
    EXPECT_EQ(((head[0] << 8) | head[1]) % 31, 0);
    std::vector<uint8_t> again = head;
    CCompressedBuffer::ScrambleHead(again.data(), static_cast<uint32_t>(packed.size()));
    // ScrambleHead uses only the first 32 bytes; applying it once more gives
    // the stored bytes back.
    EXPECT_TRUE(std::equal(again.begin(), again.end(), packed.begin()));
}

TEST(CompressedBufferTest, SecondUnpackOfSameBufferFails)
{
    std::vector<uint8_t> packed = PackBytes(Pattern(100));
    CCompressedBuffer unpacker;
    unpacker.SetPacked(packed.data(), static_cast<uint32_t>(packed.size()));
    EXPECT_TRUE(unpacker.Unpack());
    // The same bytes are refused the second time, so a caller that wants to unpack again needs a
    // fresh copy of the block. The failure also drops the earlier plain result.
    unpacker.SetPacked(packed.data(), static_cast<uint32_t>(packed.size()));
    EXPECT_FALSE(unpacker.Unpack());
    EXPECT_EQ(unpacker.GetPlainData(), nullptr);
    EXPECT_EQ(unpacker.GetPlainSize(), 0u);
}

TEST(CompressedBufferTest, Trailer)
{
    std::vector<uint8_t> plain = Pattern(3000);
    // The trailer is an upper bound: 3100 for 3000 bytes passes and the real size is reported,
    // while 2999 leaves too little room.
    const struct {
        const char* name;
        int64_t delta;
        bool ok;
    } cases[] = {{"larger", 100, true}, {"exact", 0, true}, {"smaller", -1, false}};
    for (const auto& c : cases) {
        std::vector<uint8_t> packed = PackBytes(plain);
        PutU32(packed, packed.size() - 4, static_cast<uint32_t>(plain.size() + c.delta));
        CCompressedBuffer unpacker;
        unpacker.SetPacked(packed.data(), static_cast<uint32_t>(packed.size()));
        EXPECT_EQ(unpacker.Unpack(), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(unpacker.GetPlainSize(), plain.size()) << c.name;
        }
    }
}

// A trailer of 0xFFFFFFFF once wrapped plain + 1 to 0, and a huge trailer
// forced a giant allocation: both must fail cleanly.
TEST(CompressedBufferTest, HostileTrailersFail)
{
    std::vector<uint8_t> plain = Pattern(200);
    // Pattern(200) packs to a few hundred bytes at most. Deflate gains at most about 1032 to 1, so
    // 50000000 plain bytes would need a stream of over 48000 bytes.
    const uint32_t trailers[] = {0xFFFFFFFFu, 0x7FFFFFFFu, 50000000u};
    for (uint32_t trailer : trailers) {
        std::vector<uint8_t> packed = PackBytes(plain);
        PutU32(packed, packed.size() - 4, trailer);
        CCompressedBuffer unpacker;
        unpacker.SetPacked(packed.data(), static_cast<uint32_t>(packed.size()));
        EXPECT_FALSE(unpacker.Unpack()) << trailer;
        EXPECT_EQ(unpacker.GetPlainData(), nullptr);
    }
}

TEST(CompressedBufferTest, ShortAndGarbageBlocksFail)
{
    for (size_t n = 0; n <= 8; ++n) {
        std::vector<uint8_t> block(n + 1, 0xAB);
        CCompressedBuffer unpacker;
        unpacker.SetPacked(n ? block.data() : nullptr, static_cast<uint32_t>(n));
        EXPECT_FALSE(unpacker.Unpack()) << n;
    }
    CCompressedBuffer unpacker;
    EXPECT_FALSE(unpacker.Unpack());
}

TEST(CompressedBufferTest, HighlyCompressibleDataStaysWithinLimit)
{
    // Zeros compress near the deflate maximum; the size limit must still
    // let them through.
    std::vector<uint8_t> plain(4 * 1024 * 1024, 0);
    // This comes to about 4 KB at roughly 1030 to 1, so a limit of 1000 times the packed size
    // would already refuse the block.
    std::vector<uint8_t> packed = PackBytes(plain);
    CCompressedBuffer unpacker;
    unpacker.SetPacked(packed.data(), static_cast<uint32_t>(packed.size()));
    ASSERT_TRUE(unpacker.Unpack());
    EXPECT_EQ(unpacker.GetPlainSize(), plain.size());
}

TEST(CompressedBufferTest, ClearAndRefill)
{
    std::vector<uint8_t> plain = Pattern(64);
    CCompressedBuffer buffer;
    buffer.SetPlain(plain.data(), 64);
    ASSERT_TRUE(buffer.Pack(1));
    buffer.ClearPack();
    EXPECT_EQ(buffer.GetPackedData(), nullptr);
    EXPECT_EQ(buffer.GetPackedSize(), 0u);
    // ClearPack has dropped the plain input as well, so Pack has nothing to work on.
    EXPECT_FALSE(buffer.Pack(1));
    EXPECT_NE(buffer.AllocPlain(10), nullptr);
    buffer.ClearUnpack();
    EXPECT_EQ(buffer.GetPlainData(), nullptr);
}

} // namespace
