/*
 * Reads PCM data straight out of a WAVE file, keeping no position of its own: the file's cursor,
 * measured from m_DataStart, is the play position. Open takes the format fields and then lets
 * _FindData locate the data; Seek and the end handling in Read call _FindData again to get back to
 * the first data byte. Times convert to bytes through avgBytesPerSec, offsets are cut to whole
 * frames.
 */
#include "engine/sound/CWaveDecoder.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// The RIFF header's 12 bytes and the chunk header's 8 put the format fields at 20; their 16 bytes
// end at 36, where the tag scan begins.
constexpr uint32_t kFormatOffset = 20;
constexpr uint32_t kScanStart = 36;

uint16_t Load16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t Load32(const uint8_t* p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}

} // namespace

CWaveDecoder::~CWaveDecoder()
{
    Close();
}

bool CWaveDecoder::Open(const std::string& path)
{
    Close();
    if (m_File.Load(path) != 1)
        return false;
    uint8_t riff[4];
    uint8_t format[16];
    if (m_File.Read(riff, 1, 4) != 4 || std::memcmp(riff, "RIFF", 4) != 0 || !m_File.Seek(kFormatOffset, 0) ||
        m_File.Read(format, 1, 16) != 16) {
        Close();
        return false;
    }
    m_Format.formatTag = Load16(format);
    m_Format.channels = Load16(format + 2);
    m_Format.samplesPerSec = Load32(format + 4);
    m_Format.avgBytesPerSec = Load32(format + 8);
    m_Format.blockAlign = Load16(format + 12);
    m_Format.bitsPerSample = Load16(format + 14);
    m_Format.extraBytes = 0;
    // Needs m_Format filled in first: _FindData rounds the data size by blockAlign.
    if (!_FindData()) {
        Close();
        return false;
    }
    m_Open = true;
    return true;
}

void CWaveDecoder::Close()
{
    m_File.Close();
    m_Format = WAVEFORMATEX{};
    m_DataSize = 0;
    m_DataStart = 0;
    m_Open = false;
}

bool CWaveDecoder::_FindData()
{
    if (!m_File.Seek(kScanStart, 0))
        return false;
    uint8_t tag[4];
    while (m_File.Read(tag, 1, 4) == 4) {
        if (std::memcmp(tag, "data", 4) != 0)
            continue;
        uint8_t size[4];
        if (m_File.Read(size, 1, 4) != 4)
            return false;
        m_DataStart = m_File.Tell();
        const uint32_t fileSize = m_File.GetSize();
        const uint32_t held = fileSize > m_DataStart ? fileSize - m_DataStart : 0;
        const uint32_t claimed = std::min(Load32(size), held);
        // With 4-byte frames a claimed size of 1003 becomes 1000, so a read up to the end never
        // stops inside a frame.
        m_DataSize = claimed - claimed % _FrameBytes();
        return true;
    }
    return false;
}

int32_t CWaveDecoder::GetLength()
{
    if (!m_Open || m_Format.avgBytesPerSec == 0)
        return 0;
    return static_cast<int32_t>(uint64_t(m_DataSize) * 1000 / m_Format.avgBytesPerSec);
}

const WAVEFORMATEX* CWaveDecoder::GetFormat()
{
    return m_Open ? &m_Format : nullptr;
}

int32_t CWaveDecoder::Tell()
{
    if (!m_Open || m_Format.avgBytesPerSec == 0)
        return 0;
    const uint32_t position = m_File.Tell();
    if (position <= m_DataStart)
        return 0;
    return static_cast<int32_t>(uint64_t(position - m_DataStart) * 1000 / m_Format.avgBytesPerSec);
}

bool CWaveDecoder::Seek(int32_t ms)
{
    if (!m_Open || !_FindData())
        return false;
    // _FindData has already put the file at the first data byte, which is the place for 0 or less.
    if (m_Format.avgBytesPerSec == 0 || ms <= 0)
        return true;
    // At 176400 bytes per second and 4-byte frames, 15 ms gives 2646, cut to 2644; an odd offset
    // would swap or split samples.
    uint64_t offset = uint64_t(m_Format.avgBytesPerSec) * uint64_t(ms) / 1000;
    offset = std::min<uint64_t>(offset - offset % _FrameBytes(), m_DataSize);
    const uint64_t target = m_DataStart + offset;
    if (target > uint64_t(std::numeric_limits<int32_t>::max()))
        return false;
    return m_File.Seek(static_cast<int32_t>(target), 0);
}

uint32_t CWaveDecoder::Read(void* buffer, uint32_t bytes, bool loop, bool* ended)
{
    if (ended)
        *ended = false;
    if (!m_Open || !buffer || bytes == 0)
        return 0;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    uint32_t done = 0;
    bool rewound = false;
    bool readSinceRewind = false;
    for (;;) {
        const uint64_t end = uint64_t(m_DataStart) + m_DataSize;
        const uint32_t position = m_File.Tell();
        const uint64_t left = position < end ? end - position : 0;
        const uint32_t want = static_cast<uint32_t>(std::min<uint64_t>(bytes - done, left));
        const uint32_t got = want ? m_File.Read(out + done, 1, want) : 0;
        done += got;
        if (got)
            readSinceRewind = true;
        // A request that ends exactly with the data returns here with ended still false; the next
        // call finds nothing left and reports the end.
        if (done == bytes)
            return done;
        // The end of the data (or of what the file gives): start over, and
        // for a loop go on unless a whole pass gave nothing.
        const bool found = _FindData();
        // The first rewind is always allowed, since the call may have begun at the end of the
        // data. A second one without a byte read in between means there is nothing to loop over,
        // and going on would never return. Without loop the file is left at the data start as
        // well.
        if (!loop || !found || (rewound && !readSinceRewind)) {
            if (ended)
                *ended = true;
            return done;
        }
        rewound = true;
        readSinceRewind = false;
    }
}
