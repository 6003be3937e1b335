/*
 * Loads one entry of a folder archive whole into memory. _Load finds the archive through
 * LocatePakArchive, checks the header, then walks the index until a name matches; the key of that
 * name unmasks where the packed bytes lie, and m_Buffer unpacks them. On success m_Data, m_Size
 * and m_Position describe the plain data held by m_Buffer, so that data must not be cleared while
 * they are in use.
 */
#include "engine/system/CZipArchiveFile.h"

#include "engine/system/CNormalFile.h"
#include "engine/system/PakArchive.h"
#include "engine/system/StringUtil.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

uint32_t ReadU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
        (static_cast<uint32_t>(p[3]) << 24);
}

} // namespace

CZipArchiveFile::~CZipArchiveFile()
{
    // Named with its class because a destructor runs no further override. The fields are reset
    // afterwards so that the base destructor finds no data.
    CZipArchiveFile::ReleaseData();
    m_Data = nullptr;
    m_Size = 0;
    m_Position = 0;
}

void CZipArchiveFile::ReleaseData()
{
    m_Buffer.ClearUnpack();
}

int32_t CZipArchiveFile::_Load(const std::string& path)
{
    std::string archive, entry;
    if (!LocatePakArchive(path, archive, entry))
        return 0;
    CNormalFile file;
    if (file.Load(archive) != 1)
        return 0;
    uint8_t header[kPakHeaderSize];
    if (file.Read(header, 1, kPakHeaderSize) != kPakHeaderSize)
        return 0;
    if (std::memcmp(header, kPakMagic, sizeof(kPakMagic)) != 0 || header[8] != '4' || header[9] != 'A')
        return 0;
    uint32_t indexSize = ReadU32(header + 10);
    uint64_t fileSize = file.GetSize();
    // The 14 header bytes have been read by now, so the subtraction does not wrap for a size of at
    // least that many.
    if (fileSize == 0xFFFFFFFFull || indexSize == 0 || indexSize > fileSize - kPakHeaderSize)
        return 0;
    std::vector<uint8_t> index(indexSize);
    if (file.Read(index.data(), indexSize, 1) == 0)
        return 0;

    // The index may use either separator: bg\A.bmp is sought as bg\a.bmp and as bg/a.bmp.
    std::string want1 = ToLowerShiftJis(CollapseBackslashes(SlashesToBackslashes(entry)));
    std::string want2 = ToLowerShiftJis(BackslashesToSlashes(entry));
    uint64_t pos = 0;
    for (;;) {
        // An index that ends without its terminating 0, or whose fields run
        // past its end, is broken.
        if (pos + 4 > indexSize)
            return -1;
        uint32_t nameLen = ReadU32(&index[pos]);
        pos += 4;
        // The terminating 0 was reached, so the index holds no such entry.
        if (nameLen == 0)
            return -1;
        if (nameLen > kPakMaxNameLength || pos + nameLen + 8 > indexSize)
            return -1;
        const uint8_t* field = &index[pos];
        const void* zero = std::memchr(field, 0, nameLen);
        size_t n = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - field) : nameLen;
        std::string name(reinterpret_cast<const char*>(field), n);
        pos += nameLen;
        std::string lower = ToLowerShiftJis(name);
        if (lower == want1 || lower == want2) {
            // The key comes from the name as stored, not from its lowered form, which would unmask
            // to other numbers.
            uint32_t key = PakNameKey(name);
            uint32_t offset = ReadU32(&index[pos]) ^ key;
            uint32_t size = ReadU32(&index[pos + 4]) ^ key;
            // The payload must lie inside the archive.
            if (static_cast<uint64_t>(offset) + size > fileSize || size == 0)
                return -1;
            // Seek is given a signed number, so an offset from 0x80000000 up turns negative; Tell
            // confirms where the file really stands.
            if (!file.Seek(static_cast<int32_t>(offset), 0) || file.Tell() != offset)
                return -1;
            std::unique_ptr<uint8_t[]> memory(new (std::nothrow) uint8_t[static_cast<size_t>(size) + 8]);
            if (!memory) {
                Close();
                return -1;
            }
            if (file.Read(memory.get(), size, 1) == 0 || !m_Buffer.SetPacked(memory.get(), size) ||
                !m_Buffer.Unpack()) {
                Close();
                return -1;
            }
            m_Data = m_Buffer.GetPlainData();
            m_Size = m_Buffer.GetPlainSize();
            m_Position = 0;
            return 1;
        }
        // Steps over the masked offset and size of an entry that does not match.
        pos += 8;
    }
}
