/*
 * Wraps a platform file so that a read or write moves all the requested bytes or reports failure.
 * Both ways of opening close the held handle first; Close clears m_Writing and OpenForWrite sets
 * it, which decides whether SetEnd cuts the file or just moves to its end. Read and Write note the
 * starting position, loop over partial transfers and, after an error, seek back and begin again,
 * for at most kAttempts attempts.
 */
#include "engine/system/CWin32File.h"

namespace {

constexpr int kAttempts = 5;

} // namespace

CWin32File::~CWin32File()
{
    Close();
}

bool CWin32File::Open(const std::string& path)
{
    Close();
    return m_Handle.Open(path, platform::FileMode::Read);
}

bool CWin32File::OpenForWrite(const std::string& path, bool truncate)
{
    Close();
    if (!m_Handle.Open(path, truncate ? platform::FileMode::WriteTruncate : platform::FileMode::WriteKeep))
        return false;
    if (!truncate)
        m_Handle.Seek(0, platform::SeekOrigin::End);
    m_Writing = true;
    return true;
}

void CWin32File::Close()
{
    m_Handle.Close();
    m_Writing = false;
}

bool CWin32File::IsOpen() const
{
    return m_Handle.IsOpen();
}

uint32_t CWin32File::GetSize()
{
    uint64_t size = GetSize64();
    // A failed GetSize64 has all bits set, which is over the limit as well, so failure and a file
    // too large both end as 0xFFFFFFFF.
    return size > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(size);
}

uint64_t CWin32File::GetSize64()
{
    uint64_t size;
    if (!m_Handle.GetSize(size))
        return ~0ull;
    return size;
}

bool CWin32File::Seek(int32_t distance, int32_t method)
{
    platform::SeekOrigin origin;
    switch (method) {
    case kBegin:
        origin = platform::SeekOrigin::Begin;
        break;
    case kCurrent:
        origin = platform::SeekOrigin::Current;
        break;
    case kEnd:
        origin = platform::SeekOrigin::End;
        break;
    default:
        return false;
    }
    return m_Handle.Seek(distance, origin);
}

uint32_t CWin32File::Tell()
{
    uint64_t pos;
    if (!m_Handle.Tell(pos))
        return 0;
    return static_cast<uint32_t>(pos);
}

bool CWin32File::Rewind()
{
    return Seek(0, kBegin);
}

bool CWin32File::SetEnd()
{
    if (!IsOpen())
        return false;
    if (m_Writing)
        return m_Handle.Truncate();
    return m_Handle.Seek(0, platform::SeekOrigin::End);
}

bool CWin32File::Flush()
{
    return m_Handle.Flush();
}

bool CWin32File::Read(void* buffer, uint32_t n)
{
    if (!IsOpen() || n == 0)
        return false;
    uint64_t start = 0;
    if (!m_Handle.Tell(start))
        start = 0;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        uint32_t got = 0;
        bool retry = false;
        while (got < n) {
            size_t done = 0;
            // An error discards the bytes gathered so far: the next attempt begins again at start
            // with got at 0.
            if (!m_Handle.Read(out + got, n - got, done)) {
                retry = true;
                break;
            }
            // No bytes and no error means the end of the file. Another attempt would meet it
            // again, so this fails at once.
            if (done == 0) {
                m_Handle.Seek(static_cast<int64_t>(start), platform::SeekOrigin::Begin);
                return false;
            }
            got += static_cast<uint32_t>(done);
            if (got < n) {
                uint64_t pos = 0, size = 0;
                // A short read is either partial or the end of the file. With n at 10 and 6 bytes
                // left, the first read gives 6, the position reaches the size and the call fails
                // without reading again.
                if (m_Handle.Tell(pos) && m_Handle.GetSize(size) && pos >= size) {
                    m_Handle.Seek(static_cast<int64_t>(start), platform::SeekOrigin::Begin);
                    return false;
                }
            }
        }
        if (!retry)
            return true;
        m_Handle.Seek(static_cast<int64_t>(start), platform::SeekOrigin::Begin);
    }
    m_Handle.Seek(static_cast<int64_t>(start), platform::SeekOrigin::Begin);
    return false;
}

bool CWin32File::Write(const void* buffer, uint32_t n)
{
    if (!IsOpen() || n == 0)
        return false;
    uint64_t start = 0;
    if (!m_Handle.Tell(start))
        start = 0;
    const uint8_t* in = static_cast<const uint8_t*>(buffer);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        uint32_t put = 0;
        while (put < n) {
            size_t done = 0;
            // Zero bytes would never advance put, so it ends the attempt just as an error does.
            if (!m_Handle.Write(in + put, n - put, done) || done == 0)
                break;
            put += static_cast<uint32_t>(done);
        }
        if (put == n)
            return true;
        // Only the position goes back. Bytes already written stay in the file, and the next
        // attempt writes over them from the start of the buffer.
        m_Handle.Seek(static_cast<int64_t>(start), platform::SeekOrigin::Begin);
    }
    m_Handle.Seek(static_cast<int64_t>(start), platform::SeekOrigin::Begin);
    return false;
}
