// The decoders over real files made in the test: WAVE written by hand, Ogg
// Vorbis encoded with libvorbisenc, loose and inside a .pak archive.
#include "engine/sound/COggDecoder.h"
#include "engine/sound/CSoundFile.h"
#include "engine/sound/CWaveDecoder.h"
#include "tests/sound/SoundFiles.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class SoundDecoderTest : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        EXPECT_TRUE(WriteHostFile(m_Dir / name, bytes));
        return m_Dir.EnginePath(name);
    }

    TempDir m_Dir{"decoders"};
};

std::vector<uint8_t> ReadSome(ISoundDecoder& decoder, uint32_t bytes, bool loop, bool* ended)
{
    std::vector<uint8_t> out(bytes);
    out.resize(decoder.Read(out.data(), bytes, loop, ended));
    return out;
}

bool SameFormat(const WAVEFORMATEX* a, const WAVEFORMATEX& b)
{
    return a && a->formatTag == b.formatTag && a->channels == b.channels && a->samplesPerSec == b.samplesPerSec &&
        a->avgBytesPerSec == b.avgBytesPerSec && a->blockAlign == b.blockAlign && a->bitsPerSample == b.bitsPerSample &&
        a->extraBytes == 0;
}

} // namespace

// Only "ogg" in any letter case picks Ogg Vorbis: each name is written with
// Ogg bytes and with WAVE bytes, and only the matching decoder opens it.
TEST_F(SoundDecoderTest, ExtensionChoosesTheDecoder)
{
    const std::vector<uint8_t>& ogg = TestFile("ogg", 1, 22050, 2205);
    const std::vector<uint8_t>& wave = TestFile("wav", 1, 22050, 2205);
    struct Case {
        const char* name;
        bool isOgg;
    } cases[] = {{"voice.OGG", true}, {"voice.Ogg", true}, {"se.ogg", true}, {"music.wav", false}, {"music", false},
        {"music.og", false}, {"music.ogg.wav", false}, {"bgm.ogg\\music", false}};
    for (const Case& c : cases) {
        CSoundFile file;
        std::string host = c.name;
        for (char& ch : host)
            if (ch == '\\')
                ch = '/';
        const std::string path = Write(host, ogg);
        EXPECT_EQ(file.Open(path), c.isOgg) << c.name << " holding Ogg Vorbis";
        Write(host, wave);
        EXPECT_EQ(file.Open(path), !c.isOgg) << c.name << " holding WAVE";
        EXPECT_EQ(file.GetFormat() != nullptr, !c.isOgg) << c.name;
    }
}

TEST_F(SoundDecoderTest, WaveHeaderGivesFormatLengthAndData)
{
    struct Case {
        const char* name;
        WAVEFORMATEX format;
        uint32_t frames;
        int32_t length;
    } cases[] = {
        {"44.1 kHz stereo", Pcm(2, 44100, 16), 44100 * 3 / 2, 1500},
        {"8-bit mono", Pcm(1, 8000, 8), 8000 / 4 * 5 + 3, 1250},
        {"32 kHz stereo", Pcm(2, 32000, 16), 32000 + 31, 1000},
    };
    for (const Case& c : cases) {
        const uint32_t bytes = c.frames * c.format.blockAlign;
        std::vector<uint8_t> data(bytes);
        for (uint32_t i = 0; i < bytes; ++i)
            data[i] = static_cast<uint8_t>(i * 7 + i / 251);
        const std::vector<uint8_t> file = MakeWave(c.format, data);
        ASSERT_EQ(file.size(), 44u + bytes) << c.name; // the canonical header
        CWaveDecoder decoder;
        ASSERT_TRUE(decoder.Open(Write("a.wav", file))) << c.name;
        EXPECT_TRUE(SameFormat(decoder.GetFormat(), c.format)) << c.name;
        EXPECT_EQ(decoder.GetLength(), c.length) << c.name;
        EXPECT_EQ(decoder.Tell(), 0) << c.name;
        bool ended = true;
        EXPECT_EQ(ReadSome(decoder, bytes, false, &ended), data) << c.name;
        EXPECT_FALSE(ended) << c.name;
    }
}

// GetLength and Tell past 24 s at 44.1 kHz stereo, where 32 bits overflow.
TEST_F(SoundDecoderTest, WaveLengthAndTellPastTwentyFourSeconds)
{
    const WAVEFORMATEX format = Pcm(2, 44100, 16);
    std::vector<uint8_t> data(size_t(format.avgBytesPerSec) * 30);
    CWaveDecoder decoder;
    ASSERT_TRUE(decoder.Open(Write("long.wav", MakeWave(format, data))));
    EXPECT_EQ(decoder.GetLength(), 30000);
    ASSERT_TRUE(decoder.Seek(28000));
    EXPECT_EQ(decoder.Tell(), 28000);
}

// Seek(2999): Ogg Vorbis to the whole second below, WAVE to the frame below
// 2999 ms; the next Read gives the samples from there.
TEST_F(SoundDecoderTest, SeekLandsOnTheSecondForOggAndOnTheFrameForWave)
{
    const uint32_t frames = 44100 * 4;
    const std::vector<int16_t> samples = Chirp(2, 44100, frames);
    CWaveDecoder wave;
    ASSERT_TRUE(wave.Open(Write("a.wav", MakeWave(Pcm(2, 44100, 16), samples))));
    ASSERT_TRUE(wave.Seek(2999));
    // 176400 x 2999 / 1000 = 529023.6 bytes: frame 132255 (529020 bytes).
    EXPECT_EQ(wave.Tell(), 2998);
    std::vector<uint8_t> expected =
        SampleBytes(std::vector<int16_t>(samples.begin() + 2 * 132255, samples.begin() + 2 * 132355));
    EXPECT_EQ(ReadSome(wave, 400, false, nullptr), expected);
    EXPECT_TRUE(wave.Seek(-5));
    EXPECT_EQ(wave.Tell(), 0);
    EXPECT_TRUE(wave.Seek(60000)); // past the end: at the end
    bool ended = false;
    EXPECT_TRUE(ReadSome(wave, 400, false, &ended).empty());
    EXPECT_TRUE(ended);

    const std::string oggPath = Write("a.ogg", TestFile("ogg", 2, 44100, frames));
    const std::vector<uint8_t> decoded = DecodeAll(oggPath);
    COggDecoder ogg;
    ASSERT_TRUE(ogg.Open(oggPath));
    ASSERT_TRUE(ogg.Seek(2999));
    EXPECT_EQ(ogg.Tell(), 2000);
    EXPECT_EQ(ReadSome(ogg, 4000, false, nullptr),
        std::vector<uint8_t>(decoded.begin() + 2000 * 176400 / 1000, decoded.begin() + 2000 * 176400 / 1000 + 4000));
}

TEST_F(SoundDecoderTest, OggGivesItsFormatAndLength)
{
    struct Case {
        uint16_t channels;
        uint32_t rate;
        uint32_t frames;
        int32_t length;
    } cases[] = {{2, 44100, 44100 * 3 / 2, 1500}, {1, 22050, 22050 * 2 + 10, 2000}, {2, 32000, 32000 * 3 - 16, 2999}};
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.rate) + " Hz, " + std::to_string(c.channels) + " channel(s)";
        COggDecoder decoder;
        ASSERT_TRUE(decoder.Open(Write("a.ogg", TestFile("ogg", c.channels, c.rate, c.frames)))) << name;
        EXPECT_TRUE(SameFormat(decoder.GetFormat(), Pcm(c.channels, c.rate, 16))) << name;
        EXPECT_EQ(decoder.GetLength(), c.length) << name;
        // The decoded sound holds exactly the frames encoded.
        EXPECT_EQ(DecodeAll(m_Dir.EnginePath("a.ogg")).size(), size_t(c.frames) * c.channels * 2) << name;
    }
}

// Past the end a Read that does not loop gives what is left and sets ended,
// and the next one starts over; a looping Read longer than the file wraps as
// often as needed.
TEST_F(SoundDecoderTest, ReadEndsOrWrapsAtTheEnd)
{
    const std::vector<int16_t> samples = Chirp(2, 44100, 1000);
    const std::string paths[] = {
        Write("a.wav", MakeWave(Pcm(2, 44100, 16), samples)), Write("a.ogg", TestFile("ogg", 2, 44100, 1000))};
    for (const std::string& path : paths) {
        const std::vector<uint8_t> all = DecodeAll(path);
        ASSERT_EQ(all.size(), 4000u) << path;
        CSoundFile file;
        ASSERT_TRUE(file.Open(path)) << path;
        bool ended = false;
        EXPECT_EQ(ReadSome(file, 3000, false, &ended), std::vector<uint8_t>(all.begin(), all.begin() + 3000)) << path;
        EXPECT_FALSE(ended) << path;
        EXPECT_EQ(ReadSome(file, 3000, false, &ended), std::vector<uint8_t>(all.begin() + 3000, all.end())) << path;
        EXPECT_TRUE(ended) << path;
        EXPECT_EQ(ReadSome(file, 2000, false, &ended), std::vector<uint8_t>(all.begin(), all.begin() + 2000)) << path;
        EXPECT_FALSE(ended) << path;

        std::vector<uint8_t> looped = ReadSome(file, 4000 * 3 + 400, true, &ended);
        std::vector<uint8_t> expected;
        for (int i = 0; i < 4; ++i)
            expected.insert(expected.end(), all.begin(), all.end());
        expected.erase(expected.begin(), expected.begin() + 2000);
        expected.resize(4000 * 3 + 400);
        EXPECT_EQ(looped, expected) << path;
        EXPECT_FALSE(ended) << path;
    }
}

// An Ogg Read below one frame delivers nothing, and a request ending inside
// a frame gets the whole frames before it.
TEST_F(SoundDecoderTest, OggReadsWholeFramesOnly)
{
    const std::string path = Write("a.ogg", TestFile("ogg", 2, 44100, 1000));
    const std::vector<uint8_t> all = DecodeAll(path);
    COggDecoder decoder;
    ASSERT_TRUE(decoder.Open(path));
    bool ended = true;
    EXPECT_TRUE(ReadSome(decoder, 3, true, &ended).empty());
    EXPECT_FALSE(ended);
    EXPECT_EQ(ReadSome(decoder, 4003, true, &ended), all);
    EXPECT_EQ(ReadSome(decoder, 4002, true, &ended), all);
    EXPECT_FALSE(ended);
}

TEST_F(SoundDecoderTest, FilesInsideAnArchiveDecodeAsLooseOnes)
{
    const std::vector<uint8_t>& ogg = TestFile("ogg", 1, 22050, 22050);
    const std::vector<uint8_t>& wave = TestFile("wav", 2, 32000, 16000);
    ASSERT_TRUE(WriteFolderPak(m_Dir, "snd", {{"voice.ogg", ogg}, {"se\\hit.wav", wave}}));
    const std::string loose[] = {Write("voice.ogg", ogg), Write("hit.wav", wave)};
    const std::string packed[] = {m_Dir.EnginePath("snd") + "\\voice.ogg", m_Dir.EnginePath("snd") + "\\se\\hit.wav"};
    for (int i = 0; i < 2; ++i) {
        CSoundFile file;
        ASSERT_TRUE(file.Open(packed[i])) << packed[i];
        EXPECT_GT(file.GetLength(), 0) << packed[i];
        EXPECT_EQ(DecodeAll(packed[i]), DecodeAll(loose[i])) << packed[i];
    }
}

// Broken WAVE files fail to open or end cleanly; none reports bytes it did
// not read.
TEST_F(SoundDecoderTest, BrokenWaveFilesFailOrEndCleanly)
{
    const WAVEFORMATEX format = Pcm(2, 22050, 16);
    std::vector<uint8_t> data(4000);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i);
    const std::vector<uint8_t> good = MakeWave(format, data);
    std::vector<uint8_t> rifx = good;
    rifx[3] = 'X';
    WaveLayout fmt18;
    fmt18.fmtSize = 18;
    WaveLayout listOff;
    listOff.list = "INFOab"; // 6 bytes: "data" lands 2 bytes off the grid
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } fails[] = {
        {"empty", {}},
        {"RIFF only", {'R', 'I', 'F', 'F'}},
        {"cut inside the format", std::vector<uint8_t>(good.begin(), good.begin() + 30)},
        {"cut before the data size", std::vector<uint8_t>(good.begin(), good.begin() + 40)},
        {"no RIFF", rifx},
        {"18-byte fmt chunk", MakeWave(format, data, fmt18)},
        {"LIST chunk off the grid", MakeWave(format, data, listOff)},
    };
    for (const Case& c : fails) {
        CSoundFile file;
        EXPECT_FALSE(file.Open(Write("broken.wav", c.bytes))) << c.name;
        EXPECT_EQ(file.GetFormat(), nullptr) << c.name;
        EXPECT_EQ(file.GetLength(), 0) << c.name;
        EXPECT_EQ(ReadSome(file, 64, true, nullptr).size(), 0u) << c.name;
    }

    WaveLayout listOn;
    listOn.list = "INFOabcd"; // 8 bytes: on the grid
    WaveLayout overclaimed;
    overclaimed.claimedDataSize = 1u << 30;
    struct Opens {
        const char* name;
        std::vector<uint8_t> bytes;
        size_t dataBytes;
    } opens[] = {
        {"LIST chunk on the grid", MakeWave(format, data, listOn), 4000},
        {"data shorter than claimed", MakeWave(format, data, overclaimed), 4000},
        {"cut inside a frame", std::vector<uint8_t>(good.begin(), good.end() - 3), 3996},
        {"no data", std::vector<uint8_t>(good.begin(), good.begin() + 44), 0},
    };
    for (const Opens& c : opens) {
        CSoundFile file;
        ASSERT_TRUE(file.Open(Write("odd.wav", c.bytes))) << c.name;
        EXPECT_EQ(file.GetLength(), int32_t(c.dataBytes * 1000 / format.avgBytesPerSec)) << c.name;
        bool ended = false;
        std::vector<uint8_t> all = ReadSome(file, 8000, false, &ended);
        EXPECT_TRUE(ended) << c.name;
        EXPECT_EQ(all, std::vector<uint8_t>(data.begin(), data.begin() + c.dataBytes)) << c.name;
        // A loop over what there is: whole passes of it, or nothing at all.
        std::vector<uint8_t> looped = ReadSome(file, 9000, true, &ended);
        EXPECT_EQ(looped.size(), c.dataBytes ? 9000u : 0u) << c.name;
        if (c.dataBytes) {
            EXPECT_TRUE(std::equal(looped.begin() + c.dataBytes, looped.begin() + 2 * c.dataBytes, data.begin()))
                << c.name;
        }
    }
}

// Truncated and damaged Ogg Vorbis fail to open or decode to an end, never
// past what the file could hold.
TEST_F(SoundDecoderTest, BrokenOggFilesFailOrEndCleanly)
{
    const std::vector<uint8_t>& good = TestFile("ogg", 2, 44100, 44100 * 2);
    const size_t fullBytes = size_t(44100) * 2 * 4;
    std::vector<uint8_t> damaged = good;
    for (size_t i = good.size() * 3 / 4; i < good.size() * 3 / 4 + 300; ++i)
        damaged[i] ^= 0x5A;
    std::vector<uint8_t> noise(good.size());
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<uint8_t>(i * 2654435761u >> 13);
    std::vector<uint8_t> wrongMagic = good;
    wrongMagic[0] = 'X';
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"first page only", std::vector<uint8_t>(good.begin(), good.begin() + 58)},
        {"cut in the middle", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2)},
        {"cut near the end", std::vector<uint8_t>(good.begin(), good.end() - 7)},
        {"damaged pages", damaged},
        {"noise", noise},
        {"wrong magic", wrongMagic},
    };
    for (const Case& c : cases) {
        CSoundFile file;
        if (!file.Open(Write("broken.ogg", c.bytes))) {
            EXPECT_EQ(file.GetFormat(), nullptr) << c.name;
            continue;
        }
        std::vector<uint8_t> chunk(65536 + 3);
        size_t total = 0;
        bool ended = false;
        for (int i = 0; i < 64 && !ended; ++i)
            total += file.Read(chunk.data(), static_cast<uint32_t>(chunk.size()), false, &ended);
        EXPECT_TRUE(ended) << c.name;
        EXPECT_LE(total, fullBytes) << c.name;
        EXPECT_EQ(total % 4, 0u) << c.name;
        file.Seek(1000);
        EXPECT_LE(file.Read(chunk.data(), 4096, true, &ended), 4096u) << c.name;
    }
}

TEST_F(SoundDecoderTest, MissingFilesAndClosedDecodersAnswerNeutrally)
{
    CSoundFile file;
    EXPECT_FALSE(file.Open(m_Dir.EnginePath("none.ogg")));
    EXPECT_FALSE(file.Open(m_Dir.EnginePath("none.wav")));
    uint8_t buffer[16];
    bool ended = true;
    EXPECT_EQ(file.Read(buffer, 16, false, &ended), 0u);
    EXPECT_FALSE(ended);
    EXPECT_FALSE(file.Seek(0));
    EXPECT_EQ(file.Tell(), 0);
    EXPECT_EQ(file.GetLength(), 0);
    EXPECT_EQ(file.GetFormat(), nullptr);

    ASSERT_TRUE(file.Open(Write("a.ogg", TestFile("ogg", 1, 22050, 2205))));
    EXPECT_EQ(file.Read(nullptr, 16, false, &ended), 0u);
    EXPECT_EQ(file.Read(buffer, 0, false, &ended), 0u);
    file.Close();
    EXPECT_EQ(file.GetFormat(), nullptr);
    EXPECT_EQ(file.Read(buffer, 16, true, &ended), 0u);
}

// A page missing in the middle is a hole in the stream: a Read goes on past
// it, to the end or round again.
TEST_F(SoundDecoderTest, OggReadGoesOnPastAMissingPage)
{
    const uint32_t frames = 44100 * 3;
    const std::vector<uint8_t>& good = TestFile("ogg", 2, 44100, frames);
    const std::vector<OggPage> pages = OggPages(good);
    // The headers take the first pages; drop an audio page near a third in.
    size_t drop = 0;
    while (drop < pages.size() && (pages[drop].granule <= 0 || pages[drop].offset < good.size() / 3))
        ++drop;
    ASSERT_LT(drop + 1, pages.size());
    const int64_t lost = pages[drop].granule - pages[drop - 1].granule;
    std::vector<uint8_t> holed(good.begin(), good.begin() + pages[drop].offset);
    holed.insert(holed.end(), good.begin() + pages[drop].offset + pages[drop].size, good.end());

    CSoundFile file;
    ASSERT_TRUE(file.Open(Write("holed.ogg", holed)));
    std::vector<uint8_t> out(size_t(frames) * 4);
    bool ended = false;
    const uint32_t got = file.Read(out.data(), static_cast<uint32_t>(out.size()), false, &ended);
    EXPECT_TRUE(ended);
    EXPECT_LT(got, out.size());
    // All but the lost page and the block its neighbour needs.
    EXPECT_GE(got, (int64_t(frames) - lost - 2048) * 4) << lost << " frames lost";
    EXPECT_EQ(got % 4, 0u);
    EXPECT_EQ(file.Read(out.data(), static_cast<uint32_t>(out.size()), true, &ended), out.size());
    EXPECT_FALSE(ended);
}

// Every sound packet marked as a header: the pages give the stream a
// length, so it opens and seeks, but nothing decodes. A looping Read that
// comes round to the start having delivered nothing ends instead of going
// round for ever.
TEST_F(SoundDecoderTest, OggLoopingReadOfNothingEnds)
{
    std::vector<uint8_t> file = TestFile("ogg", 2, 44100, 44100 * 10);
    int marked = 0;
    for (const OggPage& page : OggPages(file)) {
        if (page.granule <= 0)
            continue;
        // Packets start where the page does (unless it goes on from the last
        // page) and after each lacing value below 255.
        const size_t segments = file[page.offset + 26];
        size_t body = page.offset + 27 + segments;
        bool starts = !(file[page.offset + 5] & 1);
        for (size_t i = 0; i < segments; ++i) {
            const uint8_t lacing = file[page.offset + 27 + i];
            if (starts && lacing > 0) {
                file[body] |= 1;
                ++marked;
            }
            starts = lacing < 255;
            body += lacing;
        }
    }
    ASSERT_GT(marked, 0);
    FixOggChecksums(file);
    COggDecoder decoder;
    ASSERT_TRUE(decoder.Open(Write("nothing.ogg", file)));
    ASSERT_GT(decoder.GetLength(), 0);
    ASSERT_TRUE(decoder.Seek(0));
    std::vector<uint8_t> out(4096);
    bool ended = false;
    uint32_t got = 1;
    FinishesWithin(std::chrono::seconds(10), "a looping Read of nothing",
        [&] { got = decoder.Read(out.data(), static_cast<uint32_t>(out.size()), true, &ended); });
    EXPECT_EQ(got, 0u);
    EXPECT_TRUE(ended);
}

// Chained files (links end to end, each of its own serial number) open when
// every link has the first one's channels and rate (and sound codebooks),
// and decode link after link; a link in another format is refused.
TEST_F(SoundDecoderTest, ChainedOggOpensOnlyInOneFormat)
{
    const std::vector<uint8_t>& first = TestFile("ogg", 2, 44100, 22050);
    struct Case {
        const char* name;
        std::vector<uint8_t> second;
        bool opens;
    } cases[] = {
        {"same format", TestFile("ogg", 2, 44100, 44100), true},
        {"mono", TestFile("ogg", 1, 44100, 44100), false},
        {"another rate", TestFile("ogg", 2, 22050, 22050), false},
        {"an incomplete codebook", WithIncompleteCodebook(TestFile("ogg", 2, 44100, 44100)), false},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> chained = first;
        const std::vector<uint8_t> second = WithOggSerial(c.second, 0x1234567);
        chained.insert(chained.end(), second.begin(), second.end());
        COggDecoder decoder;
        ASSERT_EQ(decoder.Open(Write("chained.ogg", chained)), c.opens) << c.name;
        if (!c.opens) {
            EXPECT_EQ(decoder.GetFormat(), nullptr) << c.name;
            continue;
        }
        EXPECT_EQ(decoder.GetLength(), 1500) << c.name;
        std::vector<uint8_t> all = DecodeAll(Write("first.ogg", first));
        const std::vector<uint8_t> rest = DecodeAll(Write("second.ogg", second));
        all.insert(all.end(), rest.begin(), rest.end());
        bool ended = false;
        EXPECT_EQ(ReadSome(decoder, static_cast<uint32_t>(all.size()) + 4096, false, &ended), all) << c.name;
        EXPECT_TRUE(ended) << c.name;
    }
}
