#pragma once

#include "engine/sound/ISoundDecoder.h"
#include "engine/system/CFile.h"

// RIFF WAVE read directly through the file front (loose files and archive
// entries): "RIFF" at 0, the 16 format bytes at offset 20, and the "data"
// chunk found by reading 4-byte tags from offset 36 on, so a "data" tag off
// that grid is not found. The format is taken as it stands; whether a buffer
// can play it is the buffer's decision. The data size is clamped to what the
// file holds and rounded down to whole frames.
class CWaveDecoder : public ISoundDecoder {
public:
    CWaveDecoder() = default;
    CWaveDecoder(const CWaveDecoder&) = delete;
    CWaveDecoder& operator=(const CWaveDecoder&) = delete;
    ~CWaveDecoder() override;

    bool Open(const std::string& path) override;
    void Close() override;
    // The data's length; 0 while closed or when the format gives no bytes
    // per second (as for Tell).
    int32_t GetLength() override;
    const WAVEFORMATEX* GetFormat() override;
    int32_t Tell() override;
    // To the frame at or below ms, clamped to the data; negative ms is 0.
    bool Seek(int32_t ms) override;
    uint32_t Read(void* buffer, uint32_t bytes, bool loop, bool* ended) override;

private:
    // Finds "data" again, leaving the file at the data start.
    bool _FindData();
    uint32_t _FrameBytes() const { return m_Format.blockAlign ? m_Format.blockAlign : 1; }

    CFile m_File;
    WAVEFORMATEX m_Format{};
    uint32_t m_DataSize = 0;
    uint32_t m_DataStart = 0;
    bool m_Open = false;
};
