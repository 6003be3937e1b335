#pragma once

#include "engine/sound/ISoundDecoder.h"

#include <memory>

// The decoder front: a path whose extension is "ogg" in any letter case is
// Ogg Vorbis, any other (or none) RIFF WAVE. Without an open decoder every
// operation gives 0, null or false.
class CSoundFile : public ISoundDecoder {
public:
    CSoundFile();
    CSoundFile(const CSoundFile&) = delete;
    CSoundFile& operator=(const CSoundFile&) = delete;
    ~CSoundFile() override;

    bool Open(const std::string& path) override;
    void Close() override;
    int32_t GetLength() override;
    const WAVEFORMATEX* GetFormat() override;
    int32_t Tell() override;
    bool Seek(int32_t ms) override;
    uint32_t Read(void* buffer, uint32_t bytes, bool loop, bool* ended) override;

private:
    std::unique_ptr<ISoundDecoder> m_Decoder;
};
