#pragma once

// Sound files made in the test: RIFF WAVE written by hand and Ogg Vorbis
// encoded with libvorbisenc, a test signal, the files decoded directly, and
// comparisons of what the device played (stereo 16-bit at 44100 Hz, as
// SoundTestSupport.h reads it back) with what the files hold.

#include "engine/platform/AudioTypes.h"
#include "engine/sound/CSoundFile.h"
#include "engine/system/PakArchive.h"
#include "tests/sound/SoundTestSupport.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>
#include <vorbis/vorbisenc.h>

// A chirp from 220 to 1100 Hz over the frames, cosine on the left, a softer
// sine of 1.5 times the phase on the right; mono takes the left. Frame 0 is
// loud on the left, so the sound starts at once.
inline std::vector<int16_t> Chirp(uint16_t channels, uint32_t rate, uint32_t frames)
{
    std::vector<int16_t> samples(size_t(frames) * channels);
    const double total = double(frames) / rate;
    for (uint32_t f = 0; f < frames; ++f) {
        const double t = double(f) / rate;
        const double phase = 2 * M_PI * (220 * t + 440 * t * t / total);
        samples[size_t(f) * channels] = static_cast<int16_t>(std::lround(12000 * std::cos(phase)));
        if (channels == 2)
            samples[size_t(f) * 2 + 1] = static_cast<int16_t>(std::lround(9000 * std::sin(1.5 * phase + 0.3)));
    }
    return samples;
}

inline std::vector<uint8_t> SampleBytes(const std::vector<int16_t>& samples)
{
    std::vector<uint8_t> bytes(samples.size() * 2);
    std::memcpy(bytes.data(), samples.data(), bytes.size());
    return bytes;
}

// Unsigned 8-bit samples from 16-bit ones.
inline std::vector<uint8_t> EightBit(const std::vector<int16_t>& samples)
{
    std::vector<uint8_t> bytes(samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        bytes[i] = static_cast<uint8_t>((samples[i] >> 8) + 128);
    return bytes;
}

struct WaveLayout {
    uint16_t fmtSize = 16; // 18 adds a zero extra-size field
    // The body of a "LIST" chunk put between "fmt " and "data" (none when
    // empty); its length moves "data" on or off the 4-byte grid.
    std::string list;
    std::optional<uint32_t> claimedDataSize; // the data size written, when not the real one
};

inline void Put16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

inline void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, static_cast<uint16_t>(v));
    Put16(out, static_cast<uint16_t>(v >> 16));
}

inline void PutTag(std::vector<uint8_t>& out, const char* tag)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(tag[i]));
}

// A RIFF WAVE file; with the default layout the canonical 44-byte header.
inline std::vector<uint8_t> MakeWave(
    const WAVEFORMATEX& format, const std::vector<uint8_t>& data, const WaveLayout& layout = {})
{
    std::vector<uint8_t> out;
    PutTag(out, "RIFF");
    Put32(out, 0);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, layout.fmtSize);
    Put16(out, format.formatTag);
    Put16(out, format.channels);
    Put32(out, format.samplesPerSec);
    Put32(out, format.avgBytesPerSec);
    Put16(out, format.blockAlign);
    Put16(out, format.bitsPerSample);
    if (layout.fmtSize == 18)
        Put16(out, 0);
    if (!layout.list.empty()) {
        PutTag(out, "LIST");
        Put32(out, static_cast<uint32_t>(layout.list.size()));
        out.insert(out.end(), layout.list.begin(), layout.list.end());
    }
    PutTag(out, "data");
    Put32(out, layout.claimedDataSize ? *layout.claimedDataSize : static_cast<uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    const uint32_t riff = static_cast<uint32_t>(out.size() - 8);
    std::memcpy(&out[4], &riff, 4);
    return out;
}

inline std::vector<uint8_t> MakeWave(const WAVEFORMATEX& format, const std::vector<int16_t>& samples)
{
    return MakeWave(format, SampleBytes(samples));
}

// Ogg Vorbis at a low quality (small, quick to make); the same input gives
// the same bytes.
inline std::vector<uint8_t> EncodeOgg(uint16_t channels, uint32_t rate, const std::vector<int16_t>& samples)
{
    std::vector<uint8_t> out;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, static_cast<long>(rate), 0.1f) != 0) {
        vorbis_info_clear(&info);
        ADD_FAILURE() << "vorbis_encode_init_vbr refused " << channels << " channel(s) at " << rate << " Hz";
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x5E1CA40);

    ogg_page page;
    auto writePage = [&out](const ogg_page& p) {
        out.insert(out.end(), p.header, p.header + p.header_len);
        out.insert(out.end(), p.body, p.body + p.body_len);
    };
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    while (ogg_stream_flush(&stream, &page) != 0)
        writePage(page);

    auto drain = [&] {
        ogg_packet packet;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0)
                    writePage(page);
            }
        }
    };
    const size_t frames = samples.size() / channels;
    for (size_t at = 0; at < frames; at += 4096) {
        const int n = static_cast<int>(std::min<size_t>(4096, frames - at));
        float** buffer = vorbis_analysis_buffer(&dsp, n);
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c)
                buffer[c][i] = samples[(at + i) * channels + c] / 32768.0f;
        vorbis_analysis_wrote(&dsp, n);
        drain();
    }
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    while (ogg_stream_flush(&stream, &page) != 0)
        writePage(page);

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

// The pages of an Ogg file laid end to end: where each starts, its size in
// bytes (header and body) and its granule position.
struct OggPage {
    size_t offset;
    size_t size;
    int64_t granule;
};

inline std::vector<OggPage> OggPages(const std::vector<uint8_t>& file)
{
    std::vector<OggPage> pages;
    for (size_t at = 0; at + 27 <= file.size() && std::memcmp(&file[at], "OggS", 4) == 0;) {
        const size_t segments = file[at + 26];
        size_t size = 27 + segments;
        for (size_t i = 0; i < segments && at + 27 + i < file.size(); ++i)
            size += file[at + 27 + i];
        if (at + size > file.size())
            break;
        int64_t granule = 0;
        std::memcpy(&granule, &file[at + 6], 8);
        pages.push_back({at, size, granule});
        at += size;
    }
    return pages;
}

// Sets the checksum of every page again, after its bytes were changed.
inline void FixOggChecksums(std::vector<uint8_t>& file)
{
    for (const OggPage& p : OggPages(file)) {
        const long header = 27 + file[p.offset + 26];
        ogg_page page{&file[p.offset], header, &file[p.offset + header], long(p.size) - header};
        ogg_page_checksum_set(&page);
    }
}

// The Ogg file with every page given the serial number (for a link of a
// chain: each link has its own).
inline std::vector<uint8_t> WithOggSerial(std::vector<uint8_t> file, uint32_t serial)
{
    for (const OggPage& page : OggPages(file)) {
        for (int i = 0; i < 4; ++i)
            file[page.offset + 14 + i] = static_cast<uint8_t>(serial >> (8 * i));
    }
    FixOggChecksums(file);
    return file;
}

// The Ogg Vorbis file with the first codeword length of its first codebook
// made one longer (one shorter when it is the longest, 32) and its pages'
// checksums set again: that codebook no longer fills its code space. Empty
// when the first codebook does not list its lengths one by one, or when the
// bits to change do not lie in one page.
inline std::vector<uint8_t> WithIncompleteCodebook(std::vector<uint8_t> file)
{
    static const uint8_t kSetup[] = {5, 'v', 'o', 'r', 'b', 'i', 's'};
    const auto found = std::search(file.begin(), file.end(), std::begin(kSetup), std::end(kSetup));
    const size_t start = static_cast<size_t>(found - file.begin());
    size_t pageEnd = 0;
    for (const OggPage& page : OggPages(file)) {
        if (page.offset <= start && start < page.offset + page.size)
            pageEnd = page.offset + page.size;
    }
    auto bit = [&](size_t at) { return start + at / 8 < pageEnd ? (file[start + at / 8] >> (at % 8)) & 1 : -1; };
    // The first book starts at bit 64: sync, dimensions and entries, then
    // the ordered and sparse flags at 128 and 129.
    if (bit(128) != 0 || bit(129) < 0)
        return {};
    size_t at = 130;
    if (bit(129) == 1) {
        while (bit(at) == 0)
            ++at;
        ++at;
    }
    if (bit(at + 4) < 0)
        return {};
    int length = 0;
    for (int i = 0; i < 5; ++i)
        length |= bit(at + i) << i;
    const int changed = length < 31 ? length + 1 : length - 1;
    for (int i = 0; i < 5; ++i) {
        uint8_t& byte = file[start + (at + i) / 8];
        const unsigned mask = 1u << ((at + i) % 8);
        byte = static_cast<uint8_t>(((changed >> i) & 1) ? byte | mask : byte & ~mask);
    }
    FixOggChecksums(file);
    return file;
}

// The test files, each made once per process: "ogg" or "wav", channels, rate
// and length in frames; a chirp.
inline const std::vector<uint8_t>& TestFile(const std::string& kind, uint16_t channels, uint32_t rate, uint32_t frames)
{
    static std::map<std::string, std::vector<uint8_t>> made;
    const std::string key =
        kind + "/" + std::to_string(channels) + "/" + std::to_string(rate) + "/" + std::to_string(frames);
    auto it = made.find(key);
    if (it == made.end()) {
        std::vector<int16_t> samples = Chirp(channels, rate, frames);
        it = made.emplace(key,
                     kind == "ogg" ? EncodeOgg(channels, rate, samples) : MakeWave(Pcm(channels, rate, 16), samples))
                 .first;
    }
    return it->second;
}

// Reads the file through a fresh decoder, from ms on (0: the start) to the
// end, as bytes of its format.
inline std::vector<uint8_t> DecodeAll(const std::string& path, int32_t fromMs = 0)
{
    std::vector<uint8_t> out;
    CSoundFile file;
    if (!file.Open(path)) {
        ADD_FAILURE() << "cannot decode " << path;
        return out;
    }
    if (fromMs) {
        EXPECT_TRUE(file.Seek(fromMs)) << path;
    }
    std::vector<uint8_t> chunk(65536);
    bool ended = false;
    while (!ended) {
        const uint32_t got = file.Read(chunk.data(), static_cast<uint32_t>(chunk.size()), false, &ended);
        out.insert(out.end(), chunk.begin(), chunk.begin() + got);
        if (got == 0 && !ended) {
            ADD_FAILURE() << "no progress decoding " << path;
            break;
        }
    }
    return out;
}

// Decoded bytes as the device plays them at unity gain, when their rate is
// the output's (44100 Hz): stereo 16-bit frames, mono on both sides, 8-bit
// samples scaled as the mixer scales them.
inline std::vector<int16_t> AsOutput(const std::vector<uint8_t>& bytes, uint16_t channels, uint16_t bits)
{
    std::vector<int16_t> samples;
    const size_t count = bits == 8 ? bytes.size() : bytes.size() / 2;
    for (size_t i = 0; i < count; ++i) {
        int16_t v;
        if (bits == 8) {
            v = static_cast<int16_t>((int32_t(bytes[i]) - 128) * 256);
        } else {
            std::memcpy(&v, &bytes[2 * i], 2);
        }
        samples.push_back(v);
        if (channels == 1)
            samples.push_back(v);
    }
    return samples;
}

// Where a run of output frames lands on what was expected: the offset (in
// frames) that puts the first sounding frame of each on the other. Fails
// the test when either is silent.
inline std::optional<size_t> AlignFirstSounding(
    const std::vector<int16_t>& out, size_t from, const std::vector<int16_t>& expected)
{
    const size_t frames = out.size() / 2;
    size_t o = from;
    while (o < frames && !out[2 * o] && !out[2 * o + 1])
        ++o;
    size_t e = 0;
    while (e < expected.size() / 2 && !expected[2 * e] && !expected[2 * e + 1])
        ++e;
    if (o == frames || e == expected.size() / 2 || o - from < e) {
        ADD_FAILURE() << "nothing to align: output sounds from frame " << o << ", expected from " << e;
        return std::nullopt;
    }
    return o - e;
}

// Compares frames [at, at + count) of the output with expected frames from
// first on (expected taken round as often as needed when it loops), naming the
// first frame that differs and the count.
inline ::testing::AssertionResult SameFrames(const std::vector<int16_t>& out, size_t at,
    const std::vector<int16_t>& expected, size_t first, size_t count, bool loops = false)
{
    const size_t expectedFrames = expected.size() / 2;
    if (expectedFrames == 0 || at + count > out.size() / 2 || (!loops && first + count > expectedFrames))
        return ::testing::AssertionFailure()
            << count << " frames from " << at << " do not fit (output " << out.size() / 2 << " frames, expected "
            << expectedFrames << " from " << first << ")";
    size_t wrong = 0, firstWrong = 0;
    for (size_t i = 0; i < count; ++i) {
        const size_t e = (first + i) % expectedFrames;
        if (out[2 * (at + i)] != expected[2 * e] || out[2 * (at + i) + 1] != expected[2 * e + 1]) {
            if (wrong++ == 0)
                firstWrong = i;
        }
    }
    if (wrong == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << wrong << " of " << count << " frames differ, the first at output frame "
                                         << at + firstWrong << " (expected frame "
                                         << (first + firstWrong) % expectedFrames << ": " << out[2 * (at + firstWrong)]
                                         << "," << out[2 * (at + firstWrong) + 1] << " instead of "
                                         << expected[2 * ((first + firstWrong) % expectedFrames)] << ","
                                         << expected[2 * ((first + firstWrong) % expectedFrames) + 1] << ")";
}

inline bool SilentFrom(const std::vector<int16_t>& out, size_t frame)
{
    for (size_t i = 2 * frame; i < out.size(); ++i)
        if (out[i])
            return false;
    return true;
}

// The sounding runs of the output, split at silences of at least gap frames.
inline std::vector<Sounding> SoundingRuns(const std::vector<int16_t>& out, size_t gap)
{
    std::vector<Sounding> runs;
    const size_t frames = out.size() / 2;
    size_t silent = gap;
    for (size_t f = 0; f < frames; ++f) {
        if (!out[2 * f] && !out[2 * f + 1]) {
            ++silent;
            continue;
        }
        if (silent >= gap || runs.empty())
            runs.push_back({f, f});
        runs.back().last = f;
        silent = 0;
    }
    return runs;
}

// Runs fn on a thread of its own and waits up to bound for it; a call that
// hangs fails the test and ends the process, which could not go on.
template <class F>
void FinishesWithin(std::chrono::milliseconds bound, const char* what, F fn)
{
    std::packaged_task<void()> task(fn);
    std::future<void> done = task.get_future();
    std::thread runner(std::move(task));
    if (done.wait_for(bound) != std::future_status::ready) {
        ADD_FAILURE() << what << " did not return within " << bound.count() << " ms";
        std::fprintf(stderr, "%s hangs: giving up\n", what);
        std::fflush(stderr);
        std::_Exit(1);
    }
    runner.join();
}

// Writes a folder archive "<dir>/<folder>.pak" holding the entries; their
// engine paths are then dir.EnginePath(folder) + "\\" + name.
inline bool WriteFolderPak(const TempDir& dir, const std::string& folder, const std::vector<PakEntry>& entries)
{
    std::vector<uint8_t> archive;
    return BuildFolderPak(entries, 9, archive) && WriteHostFile(dir / (folder + ".pak"), archive);
}
