/*
 * Decodes an Ogg Vorbis file to 16-bit PCM by giving vorbisfile four callbacks that work on
 * m_File. Open sets up the file, the vorbisfile state and the format, and undoes them when a check
 * fails; Read then pulls samples until the request is filled or the data ends. The header checks
 * and vorbisfile share one file position, so a check that moves it must put it back.
 */
#include "engine/sound/COggDecoder.h"

#include "engine/sound/VorbisHeaderCheck.h"
#include "engine/system/CFile.h"

#include <algorithm>
#include <limits>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

namespace {

// The most ov_read is asked for at once.
constexpr uint32_t kMaxReadBytes = 1u << 20;

} // namespace

COggDecoder::COggDecoder() = default;

COggDecoder::~COggDecoder()
{
    Close();
}

size_t COggDecoder::_ReadCallback(void* ptr, size_t size, size_t count, void* source)
{
    CFile* file = static_cast<COggDecoder*>(source)->m_File.get();
    if (!file || size == 0 || size > 0xFFFFFFFFu)
        return 0;
    // Caps the count so that size times count fits 32 bits: with size 4, at most 1073741823 items
    // are asked for.
    const size_t most = 0xFFFFFFFFu / size;
    return file->Read(ptr, static_cast<uint32_t>(size), static_cast<uint32_t>(std::min(count, most)));
}

int COggDecoder::_SeekCallback(void* source, int64_t offset, int origin)
{
    CFile* file = static_cast<COggDecoder*>(source)->m_File.get();
    // CFile::Seek is given a 32-bit offset, so a farther target fails instead of being cut to a
    // wrong place.
    if (!file || offset < std::numeric_limits<int32_t>::min() || offset > std::numeric_limits<int32_t>::max())
        return -1;
    return file->Seek(static_cast<int32_t>(offset), origin) ? 0 : -1;
}

int COggDecoder::_CloseCallback(void* source)
{
    if (CFile* file = static_cast<COggDecoder*>(source)->m_File.get())
        file->Close();
    return 0;
}

long COggDecoder::_TellCallback(void* source)
{
    CFile* file = static_cast<COggDecoder*>(source)->m_File.get();
    return file ? static_cast<long>(file->Tell()) : -1;
}

bool COggDecoder::Open(const std::string& path)
{
    Close();
    auto file = std::make_unique<CFile>();
    if (file->Load(path) != 1)
        return false;
    // The callbacks find the file through this object, so m_File has to be set before
    // ov_open_callbacks starts reading.
    m_File = std::move(file);
    m_State = std::make_unique<OggVorbis_File>();
    const ov_callbacks callbacks = {&_ReadCallback, &_SeekCallback, &_CloseCallback, &_TellCallback};
    if (ov_open_callbacks(this, m_State.get(), nullptr, 0, callbacks) < 0) {
        // A failed open leaves nothing to clear.
        m_State.reset();
        m_File.reset();
        return false;
    }
    const vorbis_info* info = ov_seekable(m_State.get()) ? ov_info(m_State.get(), -1) : nullptr;
    if (!info || info->channels <= 0 || info->rate <= 0 || !_CheckHeaders()) {
        Close();
        return false;
    }
    // Worked out in 64 bits so that the range check sees the true values: stereo at 44100 Hz gives
    // 4 bytes a frame and 176400 a second.
    const uint64_t block = 2 * uint64_t(info->channels);
    const uint64_t perSecond = block * uint64_t(info->rate);
    if (block > 0xFFFF || perSecond > 0xFFFFFFFFu) {
        Close();
        return false;
    }
    m_Format.formatTag = platform::kFormatTagPcm;
    m_Format.channels = static_cast<uint16_t>(info->channels);
    m_Format.samplesPerSec = static_cast<uint32_t>(info->rate);
    m_Format.avgBytesPerSec = static_cast<uint32_t>(perSecond);
    m_Format.blockAlign = static_cast<uint16_t>(block);
    m_Format.bitsPerSample = 16;
    m_Format.extraBytes = 0;
    Seek(0);
    return true;
}

bool COggDecoder::_CheckHeaders()
{
    OggVorbis_File* state = m_State.get();
    const long links = ov_streams(state);
    const vorbis_info* first = ov_info(state, 0);
    if (links < 1 || !first)
        return false;
    // The links lie end to end from the start of the file.
    int64_t begin = 0;
    for (long link = 0; link < links; ++link) {
        // One format for the whole file: its samples go to one buffer.
        const vorbis_info* info = ov_info(state, static_cast<int>(link));
        if (!info || info->channels != first->channels || info->rate != first->rate)
            return false;
        const int64_t bytes = ov_raw_total(state, static_cast<int>(link));
        // Each link starts where the one before it ended: raw sizes 5000 and 3000 give the ranges
        // 0 to 5000 and 5000 to 8000.
        if (bytes <= 0 ||
            !CheckVorbisHeaders(*m_File, begin, begin + bytes, ov_serialnumber(state, static_cast<int>(link))))
            return false;
        begin += bytes;
    }
    // Back where vorbisfile left the file.
    const int64_t at = ov_raw_tell(state);
    return at >= 0 && at <= std::numeric_limits<int32_t>::max() && m_File->Seek(static_cast<int32_t>(at), 0);
}

void COggDecoder::Close()
{
    if (m_State) {
        // ov_clear calls _CloseCallback, which looks for m_File, so the state goes before the
        // file.
        ov_clear(m_State.get());
        m_State.reset();
    }
    m_File.reset();
    m_Format = WAVEFORMATEX{};
}

int32_t COggDecoder::GetLength()
{
    if (!m_State)
        return 0;
    const double seconds = ov_time_total(m_State.get(), -1);
    // Written this way round so that NaN and vorbisfile's negative error codes also answer 0.
    if (!(seconds > 0))
        return 0;
    // The cap comes before the cast, as a double beyond the int32_t range has no defined
    // conversion; 2.3456 seconds gives 2345.
    return static_cast<int32_t>(std::min(seconds * 1000, double(std::numeric_limits<int32_t>::max())));
}

const WAVEFORMATEX* COggDecoder::GetFormat()
{
    return m_State ? &m_Format : nullptr;
}

int32_t COggDecoder::Tell()
{
    if (!m_State)
        return 0;
    const double seconds = ov_time_tell(m_State.get());
    if (!(seconds > 0))
        return 0;
    return static_cast<int32_t>(std::min(seconds * 1000, double(std::numeric_limits<int32_t>::max())));
}

bool COggDecoder::Seek(int32_t ms)
{
    return m_State && ov_time_seek(m_State.get(), double(ms / 1000)) == 0;
}

uint32_t COggDecoder::Read(void* buffer, uint32_t bytes, bool loop, bool* ended)
{
    if (ended)
        *ended = false;
    if (!m_State || !buffer || bytes == 0)
        return 0;
    char* out = static_cast<char*>(buffer);
    const uint32_t frame = m_Format.blockAlign;
    uint32_t done = 0;
    bool rewound = false;
    bool readSinceRewind = false;
    for (;;) {
        uint32_t want = std::min(bytes - done, kMaxReadBytes);
        // Rounds down to whole frames: with 4-byte frames a request of 10 bytes fills 8, then the
        // remaining 2 make want 0 and end the call.
        want -= want % frame;
        if (want == 0)
            return done;
        int section = 0;
        // The arguments 0, 2, 1 ask for little-endian, 16-bit, signed samples. ov_read may deliver
        // less than wanted, so the loop carries on from done.
        const long got = ov_read(m_State.get(), out + done, static_cast<int>(want), 0, 2, 1, &section);
        if (got > 0) {
            done += static_cast<uint32_t>(std::min<long>(got, want));
            readSinceRewind = true;
            continue;
        }
        if (got == OV_HOLE)
            continue;
        // The end of the data: start over, and for a loop go on unless a
        // whole pass gave nothing.
        const bool restarted = Seek(0);
        // In a loop the first end passes even with nothing read, because the call may have begun
        // at the end of the data; a second end with no data since the rewind stops it, which
        // prevents spinning forever.
        if (!loop || !restarted || (rewound && !readSinceRewind)) {
            if (ended)
                *ended = true;
            return done;
        }
        rewound = true;
        readSinceRewind = false;
    }
}
