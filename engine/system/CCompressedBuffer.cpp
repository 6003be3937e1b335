/*
 * Turns borrowed input into owned output in two independent directions. SetPlain then Pack
 * deflates the data, appends the plain size and scrambles the head last; SetPacked then Unpack
 * undoes these steps in reverse order. The two sides share no state, so one object can hold a
 * packed and a plain result at once. Input pointers are kept, not copied, and must stay valid
 * until the Pack or Unpack that reads them.
 */
#include "engine/system/CCompressedBuffer.h"

#include <new>
#include <zlib.h>

namespace {

// deflate never expands more than 1032 to 1; the margin covers the stream's
// header and checksum.
constexpr uint64_t kMaxInflateRatio = 1032;
constexpr uint64_t kInflateMargin = 1024;

std::unique_ptr<uint8_t[]> Allocate(size_t n)
{
    return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[n]);
}

} // namespace

CCompressedBuffer::~CCompressedBuffer() = default;

void CCompressedBuffer::ScrambleHead(uint8_t* block, uint32_t length)
{
    // The seed is the length of the whole block, trailer included, so both directions must pass
    // the same total or the key bytes differ.
    uint32_t s = length * 0x9E3779B1u;
    uint32_t n = length < 32 ? length : 32;
    for (uint32_t i = 0; i < n; ++i) {
        s = s * 1664525u + 1013904223u;
        block[i] ^= static_cast<uint8_t>(s >> 24);
    }
}

bool CCompressedBuffer::SetPlain(const void* data, uint32_t size)
{
    FreePacked();
    m_PackedOutSize = 0;
    m_PlainIn = static_cast<const uint8_t*>(data);
    m_PlainInSize = size;
    return true;
}

bool CCompressedBuffer::Pack(int level)
{
    if (!m_PlainIn || m_PlainInSize == 0)
        return false;
    FreePacked();
    m_PackedOutSize = 0;
    // compressBound gives zlib's worst case and 4 bytes are added for the trailer. The sum is made
    // in 64 bits so that the range check below sees it before it is narrowed.
    uint64_t capacity = static_cast<uint64_t>(compressBound(m_PlainInSize)) + 4;
    if (capacity > 0xFFFFFFFFull)
        return false;
    m_PackedOut = Allocate(static_cast<size_t>(capacity) + 1);
    if (!m_PackedOut)
        return false;
    uLongf destLen = static_cast<uLongf>(capacity - 4);
    if (compress2(m_PackedOut.get(), &destLen, m_PlainIn, m_PlainInSize, level) != Z_OK) {
        FreePacked();
        return false;
    }
    uint32_t plain = m_PlainInSize;
    // Lowest byte first: a plain size of 1000 (0x3E8) is stored as E8 03 00 00.
    for (int i = 0; i < 4; ++i)
        m_PackedOut[destLen + i] = static_cast<uint8_t>(plain >> (8 * i));
    m_PackedOutSize = static_cast<uint32_t>(destLen + 4);
    // Must come last, because the key needs the final length and, in a block under 36 bytes, the
    // scrambled head reaches into the trailer.
    ScrambleHead(m_PackedOut.get(), m_PackedOutSize);
    return true;
}

bool CCompressedBuffer::SetPacked(void* data, uint32_t size)
{
    FreePlain();
    m_PlainOutSize = 0;
    m_PackedIn = static_cast<uint8_t*>(data);
    m_PackedInSize = size;
    return true;
}

bool CCompressedBuffer::Unpack()
{
    FreePlain();
    m_PlainOutSize = 0;
    if (!m_PackedIn || m_PackedInSize < 5)
        return false;
    uint32_t length = m_PackedInSize;
    // Done before the trailer is read, as that may be scrambled too. It changes the caller's
    // buffer, so another Unpack needs the block set in its scrambled form again.
    ScrambleHead(m_PackedIn, length);
    const uint8_t* trailer = m_PackedIn + length - 4;
    uint32_t plain = static_cast<uint32_t>(trailer[0]) | (static_cast<uint32_t>(trailer[1]) << 8) |
        (static_cast<uint32_t>(trailer[2]) << 16) | (static_cast<uint32_t>(trailer[3]) << 24);
    // Checked before allocating, so a damaged trailer cannot ask for gigabytes. A 100-byte block
    // may claim at most 96 * 1032 + 1024 = 100096 plain bytes.
    uint64_t limit = static_cast<uint64_t>(length - 4) * kMaxInflateRatio + kInflateMargin;
    if (plain > limit)
        return false;
    m_PlainOut = Allocate(static_cast<size_t>(plain) + 1);
    if (!m_PlainOut)
        return false;
    uLongf destLen = plain;
    if (uncompress(m_PlainOut.get(), &destLen, m_PackedIn, length - 4) != Z_OK) {
        FreePlain();
        return false;
    }
    // uncompress replaced the capacity in destLen by the bytes really written, which may be fewer
    // than the trailer said.
    m_PlainOutSize = static_cast<uint32_t>(destLen);
    return true;
}

void CCompressedBuffer::FreePacked()
{
    m_PackedOut.reset();
}

void CCompressedBuffer::FreePlain()
{
    m_PlainOut.reset();
}

void CCompressedBuffer::ClearPack()
{
    FreePacked();
    m_PackedOutSize = 0;
    m_PlainIn = nullptr;
    m_PlainInSize = 0;
}

void CCompressedBuffer::ClearUnpack()
{
    FreePlain();
    m_PlainOutSize = 0;
    m_PackedIn = nullptr;
    m_PackedInSize = 0;
}

uint8_t* CCompressedBuffer::AllocPacked(uint32_t n)
{
    FreePacked();
    m_PackedOut = Allocate(static_cast<size_t>(n) + 1);
    return m_PackedOut.get();
}

uint8_t* CCompressedBuffer::AllocPlain(uint32_t n)
{
    FreePlain();
    m_PlainOut = Allocate(static_cast<size_t>(n) + 1);
    return m_PlainOut.get();
}
