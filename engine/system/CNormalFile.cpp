/*
 * Passes file operations on to a CWin32File and adds the element counting of Read and Write, where
 * sizes are multiplied in 64 bits and checked before they are narrowed.
 */
#include "engine/system/CNormalFile.h"

CNormalFile::~CNormalFile()
{
    m_File.Close();
}

bool CNormalFile::Create(const std::string& path, bool truncate)
{
    return m_File.OpenForWrite(path, truncate);
}

int32_t CNormalFile::Load(const std::string& path)
{
    return m_File.Open(path) ? 1 : 0;
}

void CNormalFile::Close()
{
    m_File.Close();
}

uint32_t CNormalFile::Read(void* buffer, uint32_t elementSize, uint32_t count)
{
    if (elementSize == 0 || count == 0)
        return 0;
    // 64 bits, so that a large request cannot wrap into a small read.
    uint64_t total = static_cast<uint64_t>(elementSize) * count;
    if (total <= 0xFFFFFFFFull && m_File.Read(buffer, static_cast<uint32_t>(total)))
        return count;
    uint64_t pos = m_File.Tell();
    uint64_t size = m_File.GetSize64();
    // The short read is tried only when the end of the file explains the failure. An unknown size,
    // a position at or past the end, or a request that would have fitted gives 0.
    if (size == ~0ull || pos >= size || pos + total <= size)
        return 0;
    uint64_t rest = size - pos;
    if (rest > 0xFFFFFFFFull || !m_File.Read(buffer, static_cast<uint32_t>(rest)))
        return 0;
    // With 30 bytes left, a request for 10 elements of 4 bytes reads all 30 and returns 7.
    return static_cast<uint32_t>(rest / elementSize);
}

uint32_t CNormalFile::Write(const void* buffer, uint32_t elementSize, uint32_t count)
{
    if (elementSize == 0 || count == 0)
        return 0;
    uint64_t total = static_cast<uint64_t>(elementSize) * count;
    if (total > 0xFFFFFFFFull)
        return 0;
    // Writes are all or nothing in the count returned: a failed write gives 0.
    return m_File.Write(buffer, static_cast<uint32_t>(total)) ? count : 0;
}

uint32_t CNormalFile::GetSize()
{
    return m_File.GetSize();
}

bool CNormalFile::Seek(int32_t offset, int32_t origin)
{
    if (origin < 0 || origin > 2)
        return false;
    return m_File.Seek(offset, origin);
}

uint32_t CNormalFile::Tell()
{
    return m_File.Tell();
}

void CNormalFile::Rewind()
{
    m_File.Rewind();
}

bool CNormalFile::Flush()
{
    return m_File.Flush();
}
