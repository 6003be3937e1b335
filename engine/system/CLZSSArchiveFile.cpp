#include "engine/system/CLZSSArchiveFile.h"

#include "engine/system/CLZSSDecoder.h"
#include "engine/system/CNormalFile.h"
#include "engine/system/DatArchive.h"
#include "engine/system/StringUtil.h"

#include <cstring>
#include <new>

namespace {

uint32_t ReadU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
        (static_cast<uint32_t>(p[3]) << 24);
}

// Seeks to an offset of up to 4 GiB - 1 and checks that it got there.
bool SeekTo(CNormalFile& file, uint32_t offset)
{
    constexpr uint32_t kStep = 0x7FFFFFFF;
    if (offset <= kStep)
        return file.Seek(static_cast<int32_t>(offset), 0) && file.Tell() == offset;
    return file.Seek(static_cast<int32_t>(kStep), 0) && file.Seek(static_cast<int32_t>(offset - kStep), 1) &&
        file.Tell() == offset;
}

} // namespace

CLZSSArchiveFile::~CLZSSArchiveFile()
{
    CLZSSArchiveFile::ReleaseData();
    m_Data = nullptr;
    m_Size = 0;
    m_Position = 0;
}

void CLZSSArchiveFile::ReleaseData()
{
    m_Buffer.reset();
}

int32_t CLZSSArchiveFile::_Load(const std::string& path)
{
    return _OpenDatFile(path);
}

int32_t CLZSSArchiveFile::_OpenDatFile(const std::string& path)
{
    std::string archive, entry;
    if (!LocateDatArchive(path, archive, entry))
        return 0;
    CNormalFile file;
    if (file.Load(archive) != 1)
        return 0;
    const std::string want1 = ToLowerShiftJis(CollapseBackslashes(SlashesToBackslashes(entry)));
    const std::string want2 = BackslashesToSlashes(want1);

    uint32_t decoded, packed, offset;
    for (;;) {
        uint8_t record[kDatRecordSize];
        if (file.Read(record, kDatRecordSize, 1) != 1)
            return -1;
        decoded = ReadU32(record + kDatNameField);
        packed = ReadU32(record + kDatNameField + 4);
        offset = ReadU32(record + kDatNameField + 8);
        if (decoded == 0 && packed == 0 && offset == 0)
            return -1;
        // The name ends at its first zero or with its field.
        const void* zero = std::memchr(record, 0, kDatNameField);
        size_t n = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - record) : kDatNameField;
        std::string name(reinterpret_cast<const char*>(record), n);
        if (name == want1 || name == want2)
            break;
    }
    decoded ^= kDatMask;
    packed ^= kDatMask;
    offset ^= kDatMask;

    // The data must lie inside the archive, and LZSS gives less than 9 bytes
    // per packed byte; a size that cannot be read, a packed stream past the
    // end, a larger decoded size or a failed seek fail as a read does.
    const uint32_t fileSize = file.GetSize();
    if (fileSize == 0xFFFFFFFFu || static_cast<uint64_t>(offset) + packed > fileSize ||
        static_cast<uint64_t>(decoded) > 9ull * packed || !SeekTo(file, offset)) {
        ShowDatReadError(path);
        Close();
        return -1;
    }
    std::unique_ptr<uint8_t[]> stream(new (std::nothrow) uint8_t[static_cast<size_t>(packed) + 8]);
    m_Buffer.reset(new (std::nothrow) uint8_t[static_cast<size_t>(decoded) + 8]);
    if (!stream || !m_Buffer) {
        Close();
        return -1;
    }
    if (file.Read(stream.get(), packed, 1) != 1) {
        ShowDatReadError(path);
        Close();
        return -1;
    }
    auto decoder = std::make_unique<CLZSSDecoder>();
    if (decoder->DecodeIntoBounded(stream.get(), packed, m_Buffer.get(), decoded) != static_cast<int64_t>(decoded)) {
        ShowDatDecodeError(path);
        Close();
        return -1;
    }
    m_Data = m_Buffer.get();
    m_Size = decoded;
    m_Position = 0;
    return 1;
}
