#pragma once

#include "engine/sound/ISoundDecoder.h"

#include <memory>

class CFile;
struct OggVorbis_File;

// Ogg Vorbis through vorbisfile, which reads the file through the file front
// (loose files and archive entries). Decodes to 16-bit signed little-endian
// PCM at the stream's rate and channels. Only seekable streams open, and only
// when every link's codebooks pass CheckVorbisHeaders and, in a chained file,
// every link has the first one's channels and rate; Seek lands on whole
// seconds.
class COggDecoder : public ISoundDecoder {
public:
    COggDecoder();
    COggDecoder(const COggDecoder&) = delete;
    COggDecoder& operator=(const COggDecoder&) = delete;
    ~COggDecoder() override;

    bool Open(const std::string& path) override;
    void Close() override;
    // Truncated to whole milliseconds; 0 while closed.
    int32_t GetLength() override;
    const WAVEFORMATEX* GetFormat() override;
    int32_t Tell() override;
    // To ms / 1000 seconds (integer division), so to the whole second at or
    // below a positive request.
    bool Seek(int32_t ms) override;
    // Whole frames only: a rest below one frame ends the call. A hole in the
    // stream is skipped; any other decoding error counts as the end of the
    // data, after which the next call starts over. A loop that comes round to
    // the start and then delivers nothing ends too, with *ended set.
    uint32_t Read(void* buffer, uint32_t bytes, bool loop, bool* ended) override;

private:
    // Every link's setup header passes CheckVorbisHeaders, and every link
    // has the first one's channels and rate.
    bool _CheckHeaders();
    static size_t _ReadCallback(void* ptr, size_t size, size_t count, void* source);
    static int _SeekCallback(void* source, int64_t offset, int origin);
    static int _CloseCallback(void* source);
    static long _TellCallback(void* source);

    std::unique_ptr<CFile> m_File;           // open while the stream is
    std::unique_ptr<OggVorbis_File> m_State; // vorbisfile's, valid while m_File
    WAVEFORMATEX m_Format{};
};
