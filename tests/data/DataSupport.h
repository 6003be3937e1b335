#pragma once

#include "tests/support/RunCommand.h"
#include "tools/datagen/PictureList.h"
#include "tools/datagen/SoundList.h"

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

inline std::vector<PictureSpec> Pictures(const std::filesystem::path& data = SourceData())
{
    std::vector<PictureSpec> pictures;
    std::vector<std::string> errors;
    EXPECT_TRUE(ParsePictureList(ReadText(data / "pictures.txt"), pictures, errors)) << errors.front();
    return pictures;
}

inline std::vector<SoundSpec> Sounds(const std::filesystem::path& data = SourceData())
{
    std::vector<SoundSpec> sounds;
    std::map<std::string, SpeakerSpec> speakers;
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

} // namespace data_test
