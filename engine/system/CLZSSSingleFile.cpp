/*
 * Loads a packed file in one go: it reads the four-byte decoded size, checks it against the file
 * size, reads the rest as the stream and decodes that into m_Buffer. The data pointer, size and
 * position are set only after the decoder has produced exactly the announced size, so a failed
 * load does not publish a partial result.
 */
#include "engine/system/CLZSSSingleFile.h"

#include "engine/system/CLZSSDecoder.h"
#include "engine/system/CNormalFile.h"
#include "engine/system/DatArchive.h"

#include <new>

CLZSSSingleFile::~CLZSSSingleFile()
{
    // The call is qualified because a destructor does not dispatch to further overrides. m_Data
    // points into m_Buffer after a load, so it is cleared along with it.
    CLZSSSingleFile::ReleaseData();
    m_Data = nullptr;
    m_Size = 0;
    m_Position = 0;
}

void CLZSSSingleFile::ReleaseData()
{
    m_Buffer.reset();
}

int32_t CLZSSSingleFile::_Load(const std::string& path)
{
    return _OpenDatFile(path);
}

int32_t CLZSSSingleFile::_OpenDatFile(const std::string& path)
{
    CNormalFile file;
    if (path.empty() || file.Load(path + ".dat") != 1)
        return 0;
    const uint32_t size = file.GetSize();
    uint8_t head[4];
    if (file.Read(head, 4, 1) != 1)
        return 0;
    const uint32_t decoded = static_cast<uint32_t>(head[0]) | (static_cast<uint32_t>(head[1]) << 8) |
        (static_cast<uint32_t>(head[2]) << 16) | (static_cast<uint32_t>(head[3]) << 24);

    // A size that cannot be read, or a decoded size above what the stream
    // could give (under 9 bytes per packed byte), fails as a read does.
    if (size == 0xFFFFFFFFu || size < 4 || static_cast<uint64_t>(decoded) > 9ull * (size - 4)) {
        ShowDatReadError(path);
        Close();
        return 0;
    }
    // size is at least 4 here, so this cannot wrap; a file of 104 bytes has 100 packed bytes and
    // may announce up to 900.
    const uint32_t packed = size - 4;
    std::unique_ptr<uint8_t[]> stream(new (std::nothrow) uint8_t[static_cast<size_t>(packed) + 8]);
    m_Buffer.reset(new (std::nothrow) uint8_t[static_cast<size_t>(decoded) + 8]);
    if (!stream || !m_Buffer) {
        Close();
        return 0;
    }
    // Read gives 0 for an element size of 0, so a file with nothing after its size field also ends
    // here.
    if (file.Read(stream.get(), packed, 1) != 1) {
        ShowDatReadError(path);
        Close();
        return 0;
    }
    auto decoder = std::make_unique<CLZSSDecoder>();
    if (decoder->DecodeIntoBounded(stream.get(), packed, m_Buffer.get(), decoded) != static_cast<int64_t>(decoded)) {
        ShowDatDecodeError(path);
        Close();
        return 0;
    }
    m_Data = m_Buffer.get();
    m_Size = decoded;
    m_Position = 0;
    return 1;
}
