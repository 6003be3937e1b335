/*
 * Checks the LZSS coder in both directions: hand-made streams pin the byte format, and round trips
 * show that encoder and decoder agree. Encode turns bytes into a stream, and ExpectDecodesTo sends
 * a stream through three decode calls on one decoder, so the later calls also show that earlier
 * results do not disturb them. A flag byte is read from its lowest bit up: 1 stands for a literal
 * byte, 0 for a two-byte reference into a ring of 4096 positions.
 */
#include "engine/system/CLZSSDecoder.h"
#include "engine/system/CLZSSEncoder.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Encode(const Bytes& in)
{
    // A new encoder for each call, so nothing carries over between inputs. The output is copied
    // before the encoder goes, and a refused input, for which Encode returns 0, becomes an empty
    // vector.
    auto encoder = std::make_unique<CLZSSEncoder>();
    int32_t n = encoder->Encode(in.data(), static_cast<uint32_t>(in.size()));
    EXPECT_EQ(n, encoder->GetOutputSize());
    return n > 0 ? Bytes(encoder->GetOutput(), encoder->GetOutput() + n) : Bytes();
}

// The stream through each decoder; a mismatch names the decoder.
void ExpectDecodesTo(const Bytes& stream, const Bytes& expected, const std::string& label)
{
    auto decoder = std::make_unique<CLZSSDecoder>();
    const uint32_t length = static_cast<uint32_t>(stream.size());
    // ASSERT leaves only this helper, not the calling test, so a loop over cases still goes on to
    // the next one.
    ASSERT_EQ(decoder->Decode(stream.data(), length), static_cast<int32_t>(expected.size())) << label;
    ASSERT_EQ(decoder->GetOutputSize(), static_cast<int32_t>(expected.size())) << label;
    // An empty vector may have a null data(), which memcmp must not get even for zero bytes, so
    // emptiness is tested first.
    EXPECT_TRUE(expected.empty() || std::memcmp(decoder->GetOutput(), expected.data(), expected.size()) == 0)
        << label << ": Decode";

    // The extra byte gives data() something to point at even when nothing is expected; it is
    // dropped before the comparison.
    Bytes into(expected.size() + 1, 0xCC);
    ASSERT_EQ(decoder->DecodeInto(stream.data(), length, into.data()), static_cast<int32_t>(expected.size())) << label;
    EXPECT_EQ(decoder->GetOutput(), nullptr) << label << ": the owned output is freed by the next decode";
    into.pop_back();
    EXPECT_EQ(into, expected) << label << ": DecodeInto";

    Bytes bounded(expected.size());
    ASSERT_EQ(decoder->DecodeIntoBounded(stream.data(), length, bounded.data(), static_cast<uint32_t>(bounded.size())),
        static_cast<int32_t>(expected.size()))
        << label;
    EXPECT_EQ(bounded, expected) << label << ": DecodeIntoBounded";
    EXPECT_EQ(decoder->GetResultSize(), static_cast<int32_t>(expected.size())) << label;
}

TEST(Lzss, SeventeenEqualBytesAreOneLiteralAndOneReference)
{
    const Bytes in(17, 0x41);
    const Bytes stream = Encode(in);
    // Flag byte 0x01 announces a literal, then a reference. In 0xEE 0xFD the high half of the
    // second byte tops the position, 0xFEE, and the low half, 13, plus 3 gives the length 16.
    // Together that is 1 + 16 = 17 bytes.
    EXPECT_EQ(stream, (Bytes{0x01, 0x41, 0xEE, 0xFD})); // reference to 4078, length 16
    ExpectDecodesTo(stream, in, "17 x 0x41");
}

// Hand-made streams, the ring's start and the end of input among them.
TEST(Lzss, DecodesHandMadeStreams)
{
    // Writing starts at ring position 4078. In the overlapping case the literal lands there and
    // the reference reads from there with length 2 + 3 = 5, each copied byte feeding the next: 1 +
    // 5 = 6.
    const struct {
        const char* name;
        Bytes stream;
        Bytes out;
    } cases[] = {
        {"reference to position 0, length 18: the zeroed ring", {0x00, 0x00, 0x0F}, Bytes(18, 0)},
        {"reference to 4095 before it is written: zeros too", {0x00, 0xFF, 0xF0}, Bytes(3, 0)},
        {"a reference overlapping what it produces", {0x01, 'A', 0xEE, 0xF2}, Bytes(6, 'A')},
        {"a flag byte announcing more than follows", {0xFF, 'a', 'b'}, {'a', 'b'}},
        {"half a reference at the end is dropped", {0x01, 'x', 0x00}, {'x'}},
        {"a lone flag byte", {0x00}, {}},
        {"nine items take two flag bytes", {0xFF, '1', '2', '3', '4', '5', '6', '7', '8', 0x01, '9'},
            {'1', '2', '3', '4', '5', '6', '7', '8', '9'}},
    };
    for (const auto& c : cases)
        ExpectDecodesTo(c.stream, c.out, c.name);
}

TEST(Lzss, EmptyInputDecodesToNothing)
{
    CLZSSDecoder decoder;
    uint8_t out[4] = {};
    const uint8_t stream[] = {0xFF, 'a'};
    EXPECT_EQ(decoder.Decode(stream, 0), 0);
    EXPECT_EQ(decoder.DecodeInto(stream, 0, out), 0);
    EXPECT_EQ(decoder.DecodeIntoBounded(stream, 0, out, 4), 0);
}

// Capacity one short: -1, and nothing lands past the capacity; one over: -1.
TEST(Lzss, BoundedDecodeNeedsTheExactSize)
{
    Bytes in(300);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = static_cast<uint8_t>(i * 7 % 13);
    const Bytes stream = Encode(in);
    CLZSSDecoder decoder;
    Bytes out(in.size() + 8, 0xEE);
    EXPECT_EQ(decoder.DecodeIntoBounded(stream.data(), static_cast<uint32_t>(stream.size()), out.data(),
                  static_cast<uint32_t>(in.size() - 1)),
        -1);
    // The 299 bytes that fit are written before the failure is known, so -1 can come with a partly
    // filled buffer.
    EXPECT_TRUE(std::equal(in.begin(), in.end() - 1, out.begin()));
    for (size_t i = in.size() - 1; i < out.size(); ++i)
        EXPECT_EQ(out[i], 0xEE) << "byte " << i << " written past the capacity";
    // The buffer has 308 bytes, so a capacity of 301 is really there; the call fails because the
    // stream yields only 300.
    EXPECT_EQ(decoder.DecodeIntoBounded(stream.data(), static_cast<uint32_t>(stream.size()), out.data(),
                  static_cast<uint32_t>(in.size() + 1)),
        -1);
    EXPECT_EQ(decoder.GetResultSize(), -1);
}

TEST(Lzss, InputsOfSixteenBytesOrFewerAreRefused)
{
    CLZSSEncoder encoder;
    const Bytes in(16, 'z');
    EXPECT_EQ(encoder.Encode(in.data(), 16), 0);
    EXPECT_EQ(encoder.GetOutput(), nullptr);
    EXPECT_EQ(encoder.GetOutputSize(), 0);
    EXPECT_EQ(encoder.Encode(in.data(), 0), 0);
    EXPECT_EQ(encoder.Encode(nullptr, 100), 0);
}

TEST(Lzss, RoundTripsThroughAllDecoders)
{
    std::mt19937 random(12345);
    auto noise = [&](size_t n) {
        Bytes out(n);
        for (uint8_t& b : out)
            b = static_cast<uint8_t>(random());
        return out;
    };
    auto pattern = [](size_t n) {
        Bytes out(n);
        const std::string text = "the rain in spain stays mainly in the plain; ";
        // The 45-byte sentence repeats, but every 5000 bytes each character moves up by one, so
        // older matches stop fitting.
        for (size_t i = 0; i < n; ++i)
            out[i] = static_cast<uint8_t>(text[i % text.size()] + (i / 5000));
        return out;
    };
    const struct {
        const char* name;
        Bytes in;
    } cases[] = {
        {"17 random", noise(17)},
        {"4095 random", noise(4095)},
        {"4096 repetitive", pattern(4096)},
        {"4097 random", noise(4097)},
        {"100 kB random", noise(100000)},
        {"100 kB repetitive", pattern(100000)},
        {"100 kB of zeros", Bytes(100000, 0)},
    };
    for (const auto& c : cases) {
        const Bytes stream = Encode(c.in);
        ASSERT_FALSE(stream.empty()) << c.name;
        ExpectDecodesTo(stream, c.in, c.name);
    }
    // At best 18 bytes cost a two-byte reference and one flag bit, about 11800 bytes in all, so
    // 20000 leaves room for literals.
    EXPECT_LT(Encode(pattern(100000)).size(), 20000u);
}

// Coders built over memory full of zeros and of 'A': the same output. The
// second input ends where the match finder compares past the ring's zeroed
// start; with garbage there it picks another of two equal matches.
TEST(Lzss, OutputDoesNotDependOnTheMemoryTheCoderWasBuiltIn)
{
    const std::string texts[] = {std::string(17, 'A'), "BAAAABBAABBBAAAAA", "AAAABBBBAAABABABAAAAA"};
    for (const std::string& text : texts) {
        const Bytes in(text.begin(), text.end());
        Bytes outputs[2];
        const uint8_t fills[2] = {0x00, 'A'};
        for (int k = 0; k < 2; ++k) {
            alignas(CLZSSEncoder) static uint8_t memory[sizeof(CLZSSEncoder)];
            std::memset(memory, fills[k], sizeof(memory));
            // Placement new keeps the fill in any member the constructor does not set. The
            // destructor is called by hand because this memory is not from the heap.
            auto* encoder = new (memory) CLZSSEncoder;
            int32_t n = encoder->Encode(in.data(), static_cast<uint32_t>(in.size()));
            outputs[k].assign(encoder->GetOutput(), encoder->GetOutput() + n);
            encoder->~CLZSSEncoder();
        }
        EXPECT_EQ(outputs[0], outputs[1]) << text;
    }
    // The decoder likewise: a stream that reads the ring before writing it.
    const uint8_t stream[] = {0x00, 0xF0, 0xFF};
    Bytes outputs[2];
    const uint8_t fills[2] = {0x00, 0xA5};
    for (int k = 0; k < 2; ++k) {
        alignas(CLZSSDecoder) static uint8_t memory[sizeof(CLZSSDecoder)];
        std::memset(memory, fills[k], sizeof(memory));
        auto* decoder = new (memory) CLZSSDecoder;
        int32_t n = decoder->Decode(stream, sizeof(stream));
        outputs[k].assign(decoder->GetOutput(), decoder->GetOutput() + n);
        decoder->~CLZSSDecoder();
    }
    EXPECT_EQ(outputs[0], outputs[1]);
    // The reference is to 0xFF0 = 4080 with length 18. Reading stays two positions ahead of
    // writing, which starts at 4078, and wraps to 0 and 1, so it meets only initial ring bytes.
    EXPECT_EQ(outputs[0], Bytes(18, 0));
}

} // namespace
