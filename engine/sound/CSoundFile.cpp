/*
 * Chooses a decoder by the path's extension at Open and passes later calls on to it. m_Decoder is
 * non-null only between a successful Open and Close, so the null test in each method is the test
 * for "open".
 */
#include "engine/sound/CSoundFile.h"

#include "engine/sound/COggDecoder.h"
#include "engine/sound/CWaveDecoder.h"
#include "engine/system/StringUtil.h"

CSoundFile::CSoundFile() = default;

CSoundFile::~CSoundFile()
{
    Close();
}

bool CSoundFile::Open(const std::string& path)
{
    Close();
    std::string base;
    std::string ext;
    SplitFileName(path, base, ext);
    if (ToLowerShiftJis(ext) == "ogg")
        m_Decoder = std::make_unique<COggDecoder>();
    else
        m_Decoder = std::make_unique<CWaveDecoder>();
    // The decoder already sits in m_Decoder when it tries the file, so a failed open has to drop
    // it again, or the object would pass for open.
    if (!m_Decoder->Open(path)) {
        Close();
        return false;
    }
    return true;
}

void CSoundFile::Close()
{
    if (m_Decoder) {
        m_Decoder->Close();
        m_Decoder.reset();
    }
}

int32_t CSoundFile::GetLength()
{
    return m_Decoder ? m_Decoder->GetLength() : 0;
}

const WAVEFORMATEX* CSoundFile::GetFormat()
{
    return m_Decoder ? m_Decoder->GetFormat() : nullptr;
}

int32_t CSoundFile::Tell()
{
    return m_Decoder ? m_Decoder->Tell() : 0;
}

bool CSoundFile::Seek(int32_t ms)
{
    return m_Decoder && m_Decoder->Seek(ms);
}

uint32_t CSoundFile::Read(void* buffer, uint32_t bytes, bool loop, bool* ended)
{
    if (!m_Decoder) {
        if (ended)
            *ended = false;
        return 0;
    }
    return m_Decoder->Read(buffer, bytes, loop, ended);
}
