/*
 * Serves reads from a block of memory, m_Data, and refuses writing. Load closes the old data, runs
 * _Load and rewinds whatever its result. Seek and Read share m_Position: Seek sets it unchecked,
 * and Read tests it against m_Size.
 */
#include "engine/system/CCompressFileBase.h"

#include "engine/system/FastMemCopy.h"

bool CCompressFileBase::Create(const std::string&, bool)
{
    Close();
    return false;
}

int32_t CCompressFileBase::Load(const std::string& path)
{
    Close();
    int32_t rc = _Load(path);
    Rewind();
    return rc;
}

void CCompressFileBase::Close()
{
    // Runs before the fields are reset, while m_Data still holds the pointer.
    ReleaseData();
    m_Data = nullptr;
    m_Size = 0;
    m_Position = 0;
}

uint32_t CCompressFileBase::Read(void* buffer, uint32_t elementSize, uint32_t count)
{
    if (elementSize == 0 || count == 0 || !m_Data)
        return 0;
    if (m_Position < 0 || m_Position >= static_cast<int64_t>(m_Size))
        return 0;
    // In 64 bits, as 65536 * 65536 would wrap to 0 in 32.
    uint64_t total = static_cast<uint64_t>(elementSize) * count;
    uint64_t rest = m_Size - static_cast<uint64_t>(m_Position);
    uint64_t n = total < rest ? total : rest;
    FastMemCopy(buffer, m_Data + m_Position, static_cast<size_t>(n));
    m_Position += static_cast<int64_t>(n);
    // Counts whole elements only, though a partial one is copied and passed over: 10 bytes left,
    // read as 3 elements of 4, give 2 and advance by 10.
    return n == total ? count : static_cast<uint32_t>(n / elementSize);
}

uint32_t CCompressFileBase::Write(const void*, uint32_t, uint32_t)
{
    return 0;
}

uint32_t CCompressFileBase::GetSize()
{
    return m_Size;
}

bool CCompressFileBase::Seek(int32_t offset, int32_t origin)
{
    switch (origin) {
    case 0:
        m_Position = offset;
        return true;
    case 1:
        m_Position += offset;
        return true;
    case 2:
        m_Position = static_cast<int64_t>(m_Size) + offset;
        return true;
    default:
        return false;
    }
}

uint32_t CCompressFileBase::Tell()
{
    return static_cast<uint32_t>(m_Position);
}

void CCompressFileBase::Rewind()
{
    Seek(0, 0);
}
