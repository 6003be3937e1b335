#pragma once

#include "engine/graphics/CImageFile.h"
#include "engine/sound/CSoundFile.h"
#include "tests/support/RunCommand.h"
#include "tools/datagen/PictureList.h"
#include "tools/datagen/SoundList.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <sys/wait.h>
#include <vector>

// The data set's sources in the tree and what the build made of them.
namespace data_test {

inline std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::filesystem::path SourceData()
{
    return std::filesystem::path(VELKARO_SOURCE_DIR) / "data";
}

inline std::vector<PictureEntry> Pictures(const std::filesystem::path& data = SourceData())
{
    std::vector<PictureEntry> pictures;
    std::vector<std::string> errors;
    EXPECT_TRUE(ParsePictureList(ReadText(data / "pictures.txt"), pictures, errors)) << errors.front();
    return pictures;
}

inline std::vector<SoundEntry> Sounds(const std::filesystem::path& data = SourceData())
{
    std::vector<SoundEntry> sounds;
    std::map<std::string, SpeakerEntry> speakers;
    std::vector<std::string> errors;
    EXPECT_TRUE(ParseSoundList(ReadText(data / "sounds.txt"), sounds, speakers, errors)) << errors.front();
    return sounds;
}

// "obj\a\b.bmp" -> {"obj", "a\b.bmp"}
inline std::pair<std::string, std::string> SplitTop(const std::string& name)
{
    const size_t slash = name.find('\\');
    return {name.substr(0, slash), name.substr(slash + 1)};
}

// Runs a command; its standard output, and its exit status in *status.
inline std::string Run(const std::string& command, int* status)
{
    int raw = 0;
    std::string out = RunCommand(command, &raw);
    *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return out;
}

inline std::string Quote(const std::filesystem::path& path)
{
    return "'" + path.string() + "'";
}

// The entry names of an archive, by the pak tool.
inline std::set<std::string> PakList(const std::filesystem::path& archive)
{
    int status = 0;
    const std::string out =
        Run(Quote(std::filesystem::path(VELKARO_TOOL_DIR) / "pak") + " list " + Quote(archive), &status);
    EXPECT_EQ(status, 0) << archive;
    std::set<std::string> names;
    size_t start = 0;
    while (start < out.size()) {
        const size_t end = out.find('\n', start);
        names.insert(out.substr(start, end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return names;
}

// A pixel of an open image reader as 0x00RRGGBB, y counted from the top
// (the reader keeps a BMP's rows bottom-up).
inline uint32_t ReaderPixel(CImageFile& image, int32_t x, int32_t y)
{
    int32_t width = 0, height = 0;
    image.GetSize(width, height);
    const uint8_t* p = image.GetBits() + size_t(height - 1 - y) * image.GetPitch() + x * (image.GetBpp() / 8);
    return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

inline uint8_t ReaderAlpha(CImageFile& image, int32_t x, int32_t y)
{
    return image.GetAlphaBits()[size_t(y) * image.GetAlphaPitch() + x];
}

// A sound as the game reads it: through the engine's decoders (Ogg Vorbis
// for ".ogg", RIFF WAVE otherwise), read to its end once.
struct DecodedSound {
    bool open = false;
    int32_t channels = 0;
    int32_t rate = 0;
    int32_t bits = 0;
    int32_t lengthMs = 0; // the decoder's GetLength
    size_t frames = 0;    // what Read delivered up to the end
    int32_t peak = 0;     // the largest 16-bit sample value, in magnitude
};

inline DecodedSound DecodeSound(const std::string& name)
{
    DecodedSound out;
    CSoundFile file;
    if (!file.Open(name) || !file.GetFormat())
        return out;
    const WAVEFORMATEX format = *file.GetFormat();
    out.open = true;
    out.channels = format.channels;
    out.rate = int32_t(format.samplesPerSec);
    out.bits = format.bitsPerSample;
    out.lengthMs = file.GetLength();
    if (format.blockAlign == 0)
        return out;
    std::vector<uint8_t> buffer(size_t(1) << 16);
    size_t bytes = 0;
    bool ended = false;
    // Bounded: the longest sound of the set is well under this many reads.
    for (int reads = 0; reads < 100000 && !ended; ++reads) {
        const uint32_t got = file.Read(buffer.data(), uint32_t(buffer.size()), false, &ended);
        if (got == 0 && !ended)
            break;
        bytes += got;
        if (format.bitsPerSample == 16)
            for (uint32_t i = 0; i + 1 < got; i += 2) {
                int16_t sample = 0;
                std::memcpy(&sample, buffer.data() + i, 2);
                out.peak = std::max(out.peak, std::abs(int32_t(sample)));
            }
    }
    out.frames = bytes / format.blockAlign;
    return out;
}

} // namespace data_test
