// The seeds of fuzz/fuzz_wave.cpp and fuzz/fuzz_ogg.cpp, made with the
// tests' WAVE writer and Vorbis encoder. To make them again (after changing
// the table), run
//   VELKARO_WRITE_FUZZ_SEEDS=1 build/tests/test_sound --gtest_filter=SoundFuzzSeeds.*
#include "engine/sound/CSoundFile.h"
#include "tests/sound/SoundFiles.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Seed {
    const char* target;
    const char* name;
    std::vector<uint8_t> bytes;
    // Counted in frames, not samples or bytes, so a stereo seed decodes to twice as many samples
    // as this number.
    int32_t frames; // decoded, or -1 for a file that does not open
};

std::vector<Seed> Seeds()
{
    const std::vector<int16_t> stereo = Chirp(2, 32000, 300);
    WaveLayout list;
    list.list = "INFOISFT";
    WaveLayout overclaimed;
    // The header claims 100000 bytes but only 300 frames of 4 bytes, 1200 in all, follow. The
    // table expects those 300 frames, so a reader has to stop at the end of the file.
    overclaimed.claimedDataSize = 100000;
    WaveLayout fmt18;
    fmt18.fmtSize = 18;
    // A chain of two links in one format.
    const std::vector<uint8_t> second = WithOggSerial(EncodeOgg(2, 32000, Chirp(2, 32000, 800)), 0x2B);
    // The links are laid end to end, the second with its own serial number, as Ogg asks of chained
    // streams. Their 1600 and 800 frames add up to the 2400 in the table.
    std::vector<uint8_t> chained = EncodeOgg(2, 32000, Chirp(2, 32000, 1600));
    chained.insert(chained.end(), second.begin(), second.end());
    return {
        {"fuzz_wave", "canonical.wav", MakeWave(Pcm(2, 44100, 16), Chirp(2, 44100, 400)), 400},
        {"fuzz_wave", "mono8.wav", MakeWave(Pcm(1, 8000, 8), EightBit(Chirp(1, 8000, 800))), 800},
        {"fuzz_wave", "list.wav", MakeWave(Pcm(2, 32000, 16), SampleBytes(stereo), list), 300},
        {"fuzz_wave", "short.wav", MakeWave(Pcm(2, 32000, 16), SampleBytes(stereo), overclaimed), 300},
        {"fuzz_wave", "fmt18.wav", MakeWave(Pcm(1, 22050, 16), SampleBytes(Chirp(1, 22050, 300)), fmt18), -1},
        {"fuzz_ogg", "stereo44.ogg", EncodeOgg(2, 44100, Chirp(2, 44100, 4410)), 4410},
        {"fuzz_ogg", "mono22.ogg", EncodeOgg(1, 22050, Chirp(1, 22050, 4410)), 4410},
        {"fuzz_ogg", "stereo32.ogg", EncodeOgg(2, 32000, Chirp(2, 32000, 3200)), 3200},
        {"fuzz_ogg", "chained.ogg", chained, 2400},
        {"fuzz_ogg", "incomplete-codebook.ogg", WithIncompleteCodebook(EncodeOgg(1, 22050, Chirp(1, 22050, 2205))), -1},
    };
}

std::filesystem::path SeedFolder(const char* target)
{
    // Climbs two folders from the test support folder to reach the one that holds fuzz.
    return std::filesystem::path(VELKARO_TEST_SUPPORT_DIR).parent_path().parent_path() / "fuzz" / "seeds" / target;
}

} // namespace

// Every seed is in place and decodes as the table says.
TEST(SoundFuzzSeeds, SeedsOpenAndDecode)
{
    TempDir dir("seeds");
    for (const Seed& seed : Seeds()) {
        // Writing does not skip the check: the seed is read back from its folder and decoded below
        // in the same run.
        if (std::getenv("VELKARO_WRITE_FUZZ_SEEDS")) {
            ASSERT_TRUE(WriteHostFile(SeedFolder(seed.target) / seed.name, seed.bytes)) << seed.name;
        }
        std::ifstream in(SeedFolder(seed.target) / seed.name, std::ios::binary);
        ASSERT_TRUE(in) << seed.target << "/" << seed.name << " is missing";
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Copied to the temporary folder because CSoundFile opens engine paths, which TempDir
        // supplies.
        ASSERT_TRUE(WriteHostFile(dir / seed.name, bytes));
        CSoundFile file;
        const bool opens = file.Open(dir.EnginePath(seed.name));
        // A frame count of -1 makes the right side false, so such a seed passes only if Open
        // refuses it.
        ASSERT_EQ(opens, seed.frames >= 0) << seed.name;
        if (opens) {
            // DecodeAll returns bytes: canonical.wav must give 400 frames of 4 bytes, 1600, and
            // mono8.wav 800 frames of 1 byte, 800.
            EXPECT_EQ(DecodeAll(dir.EnginePath(seed.name)).size(), size_t(seed.frames) * file.GetFormat()->blockAlign)
                << seed.name;
        }
    }
}
