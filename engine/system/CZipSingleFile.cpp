/*
 * Loads a file from the .pak archive made for it alone. _Load derives the archive's name from the
 * path, checks the header and compares the stored name with the wanted one before it unmasks the
 * offset and size and lets m_Buffer unpack the payload. Each failure gives 0, and m_Data, m_Size
 * and m_Position are set only after unpacking has succeeded.
 */
#include "engine/system/CZipSingleFile.h"

#include "engine/system/CNormalFile.h"
#include "engine/system/PakArchive.h"
#include "engine/system/StringUtil.h"

#include <cstring>
#include <memory>
#include <new>

namespace {

uint32_t ReadU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
        (static_cast<uint32_t>(p[3]) << 24);
}

} // namespace

CZipSingleFile::~CZipSingleFile()
{
    // Named with its class because a destructor runs no further override.
    CZipSingleFile::ReleaseData();
    m_Data = nullptr;
    m_Size = 0;
    m_Position = 0;
}

void CZipSingleFile::ReleaseData()
{
    m_Buffer.ClearUnpack();
}

int32_t CZipSingleFile::_Load(const std::string& path)
{
    std::string name = SinglePakName(path);
    if (name.empty())
        return 0;
    // Only the last component is compared, in lower case; the folder part is not used.
    std::string folder, want;
    SplitDirectory(MakeFullPath(path), folder, want);
    want = ToLowerShiftJis(want);

    CNormalFile file;
    if (file.Load(name) != 1)
        return 0;
    uint8_t header[kPakHeaderSize];
    if (file.Read(header, 1, kPakHeaderSize) != kPakHeaderSize)
        return 0;
    if (std::memcmp(header, kPakMagic, sizeof(kPakMagic)) != 0 || header[8] != '4' || header[9] != 'S')
        return 0;
    uint32_t nameLen = ReadU32(header + 10);
    // This limit also keeps the read below within field, which has room for the longest name and
    // the two numbers.
    if (nameLen == 0 || nameLen > kPakMaxNameLength)
        return 0;
    // The name, then the masked offset and size; the name's terminator is
    // taken from the field itself, never written over the offset.
    uint8_t field[kPakMaxNameLength + 8];
    if (file.Read(field, nameLen + 8, 1) == 0)
        return 0;
    const void* zero = std::memchr(field, 0, nameLen);
    size_t n = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - field) : nameLen;
    std::string stored(reinterpret_cast<const char*>(field), n);
    // Different files can lead to the same archive name, so the stored name decides whether this
    // archive is the right one.
    if (ToLowerShiftJis(stored) != want)
        return 0;

    uint32_t key = PakNameKey(stored);
    // The numbers start at nameLen, the full field width, even when the name's first zero comes
    // earlier.
    uint32_t offset = ReadU32(field + nameLen) ^ key;
    uint32_t size = ReadU32(field + nameLen + 4) ^ key;
    uint64_t fileSize = file.GetSize();
    // The sum is taken in 64 bits; in 32 bits a large offset and size could wrap and pass.
    if (fileSize == 0xFFFFFFFFull || size == 0 || static_cast<uint64_t>(offset) + size > fileSize)
        return 0;
    if (!file.Seek(static_cast<int32_t>(offset), 0) || file.Tell() != offset)
        return 0;
    std::unique_ptr<uint8_t[]> memory(new (std::nothrow) uint8_t[static_cast<size_t>(size) + 8]);
    if (!memory) {
        Close();
        return 0;
    }
    if (file.Read(memory.get(), size, 1) == 0 || !m_Buffer.SetPacked(memory.get(), size) || !m_Buffer.Unpack()) {
        Close();
        return 0;
    }
    m_Data = m_Buffer.GetPlainData();
    m_Size = m_Buffer.GetPlainSize();
    m_Position = 0;
    return 1;
}
