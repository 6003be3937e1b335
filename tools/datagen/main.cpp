// datagen: draws the pictures and makes the sounds of the sample data set.
//   datagen picture LINE DATA STAGE       the picture of one picture-list line
//   datagen sound LINE STAGE [SPEECH]     the sound of one sound-list line; a
//                                         voice needs espeak-ng's WAVE output
//   datagen check PICTURES SOUNDS         checks both lists whole
// LINE is a file holding one line of a list (the build writes one per
// entry, so that a changed line rebuilds only its own file). The picture or
// sound goes below STAGE under its name, '\' turned into '/'; a picture
// with an alpha plane gets its ".alp" beside it. Lists and looks are in
// docs/data.md.

#include "tools/datagen/ImageWriter.h"
#include "tools/datagen/OggEncoder.h"
#include "tools/datagen/PictureList.h"
#include "tools/datagen/PictureMaker.h"
#include "tools/datagen/SoundList.h"
#include "tools/datagen/Synth.h"
#include "tools/datagen/WaveFile.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
#define DATAGEN_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DATAGEN_LEAK_CHECKED 1
#endif
#endif
#ifdef DATAGEN_LEAK_CHECKED
// The build runs datagen hundreds of times, outside the tests' environment:
// fontconfig keeps blocks of its configuration to the end (a leak of the
// library, not ours), and the report of that suppression after each run would
// drown the build's output.
extern "C" const char* __lsan_default_options()
{
    return "print_suppressions=0";
}
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
#endif

namespace {

constexpr int kUsageError = 64;

int Usage()
{
    std::fprintf(stderr,
        "usage: datagen picture LINE DATA STAGE | datagen sound LINE STAGE [SPEECH] | "
        "datagen check PICTURES SOUNDS\n");
    return kUsageError;
}

// Regular files only: a folder or a pipe is refused, not read.
bool ReadFile(const fs::path& path, std::string& data)
{
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The line of a line file, without its line end.
bool ReadLine(const fs::path& path, std::string& line)
{
    if (!ReadFile(path, line)) {
        std::fprintf(stderr, "datagen: cannot read %s\n", path.c_str());
        return false;
    }
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return true;
}

// Writes beside the target and renames over it, so that a failure leaves no
// partial file.
bool WriteFile(const fs::path& path, const std::vector<uint8_t>& data)
{
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    fs::path temp = path;
    temp += ".datagen-tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        out.close();
        if (out.fail()) {
            fs::remove(temp, ec);
            std::fprintf(stderr, "datagen: cannot write %s\n", path.c_str());
            return false;
        }
    }
    fs::rename(temp, path, ec);
    if (ec) {
        fs::remove(temp, ec);
        std::fprintf(stderr, "datagen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

fs::path StagePath(const std::string& stage, const std::string& name)
{
    std::string relative = name;
    for (char& c : relative)
        if (c == '\\')
            c = '/';
    return fs::path(stage) / relative;
}

int RunPicture(const std::string& linePath, const std::string& data, const std::string& stage)
{
    std::string line, error;
    if (!ReadLine(linePath, line))
        return 1;
    PictureEntry item;
    if (!ParsePictureLine(line, item, error) || item.name.empty()) {
        std::fprintf(stderr, "%s: error: %s\n", linePath.c_str(), item.name.empty() ? "no picture" : error.c_str());
        return 1;
    }
    Picture picture;
    if (!MakePicture(item, data, picture, error)) {
        std::fprintf(stderr, "%s: error: %s\n", item.name.c_str(), error.c_str());
        return 1;
    }
    const fs::path target = StagePath(stage, item.name);
    fs::path alp = target;
    alp.replace_extension(".alp");
    if (!WriteFile(target, picture.grey ? EncodeBmp8Grey(picture.canvas) : EncodeBmp24(picture.canvas)))
        return 1;
    if (picture.canvas.HasAlpha())
        return WriteFile(alp, EncodeAlp(picture.canvas)) ? 0 : 1;
    std::error_code ec;
    fs::remove(alp, ec); // left from an earlier look with alpha
    return 0;
}

int RunSound(const std::string& linePath, const std::string& stage, const std::string& speech)
{
    std::string line, error;
    if (!ReadLine(linePath, line))
        return 1;
    SoundEntry sound;
    SpeakerEntry speaker;
    if (!ParseSoundLine(line, sound, speaker, error) || sound.name.empty()) {
        std::fprintf(stderr, "%s: error: %s\n", linePath.c_str(), sound.name.empty() ? "no sound" : error.c_str());
        return 1;
    }
    Pcm pcm;
    if (sound.kind == "voice") {
        std::string bytes;
        if (speech.empty() || !ReadFile(speech, bytes)) {
            std::fprintf(stderr, "%s: error: a voice needs the speech file\n", sound.name.c_str());
            return 1;
        }
        if (!DecodeWave(std::vector<uint8_t>(bytes.begin(), bytes.end()), pcm, error)) {
            std::fprintf(stderr, "%s: error: %s: %s\n", sound.name.c_str(), speech.c_str(), error.c_str());
            return 1;
        }
    } else {
        pcm = Synthesize(sound);
    }
    std::vector<uint8_t> out;
    if (!sound.IsOgg()) {
        out = EncodeWave(pcm);
    } else {
        const float quality = sound.kind == "chords" ? 0.4f : sound.kind == "voice" ? 0.3f : 0.5f;
        if (!EncodeOggVorbis(pcm, NameHash(sound.name), quality, sound.name, out)) {
            std::fprintf(stderr, "%s: error: the Vorbis encoder refused the sound\n", sound.name.c_str());
            return 1;
        }
    }
    return WriteFile(StagePath(stage, sound.name), out) ? 0 : 1;
}

int RunCheck(const std::string& picturesPath, const std::string& soundsPath)
{
    std::string pictures, sounds;
    if (!ReadFile(picturesPath, pictures) || !ReadFile(soundsPath, sounds)) {
        std::fprintf(stderr, "datagen: cannot read the lists\n");
        return 1;
    }
    std::vector<PictureEntry> pictureItems;
    std::vector<SoundEntry> soundItems;
    std::map<std::string, SpeakerEntry> speakers;
    std::vector<std::string> pictureErrors, soundErrors;
    ParsePictureList(pictures, pictureItems, pictureErrors);
    ParseSoundList(sounds, soundItems, speakers, soundErrors);
    for (const std::string& e : pictureErrors)
        std::fprintf(stderr, "%s:%s\n", picturesPath.c_str(), e.c_str());
    for (const std::string& e : soundErrors)
        std::fprintf(stderr, "%s:%s\n", soundsPath.c_str(), e.c_str());
    return pictureErrors.empty() && soundErrors.empty() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.size() == 4 && args[0] == "picture")
            return RunPicture(args[1], args[2], args[3]);
        if ((args.size() == 3 || args.size() == 4) && args[0] == "sound")
            return RunSound(args[1], args[2], args.size() == 4 ? args[3] : "");
        if (args.size() == 3 && args[0] == "check")
            return RunCheck(args[1], args[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "datagen: %s\n", e.what());
        return 1;
    }
    return Usage();
}
