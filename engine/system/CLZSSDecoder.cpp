/*
 * Expands an LZSS stream in one loop, _Run, which the three public decoders share; they differ in
 * where _PutByte sends a byte: a growing list, a caller's buffer, or a caller's buffer with a
 * capacity. Each decoder resets the input and output counters first, because _Run carries on from
 * whatever they hold. _TakeByte ends the run when the input is used up, _PutByte when the sink
 * takes no more. One object therefore holds the state of one decode at a time.
 */
#include "engine/system/CLZSSDecoder.h"

#include <cstring>

namespace {

// Sizes are returned as int32, so list and buffer output stops at the largest value that type
// holds.
constexpr uint32_t kMaxOutput = 0x7FFFFFFF;

} // namespace

CLZSSDecoder::CLZSSDecoder()
{
}

CLZSSDecoder::~CLZSSDecoder() = default;

void CLZSSDecoder::FreeOutput()
{
    m_Output.reset();
    m_OutputSize = 0;
}

uint8_t* CLZSSDecoder::AllocOutput(uint32_t n)
{
    m_Output.reset(new uint8_t[static_cast<size_t>(n) + 1]);
    m_OutputSize = n;
    return m_Output.get();
}

bool CLZSSDecoder::_TakeByte(uint8_t& b)
{
    if (m_InputCount >= m_InputLength)
        return false;
    b = m_Input[m_InputCount++];
    return true;
}

bool CLZSSDecoder::_PutByte(Sink sink, uint8_t b)
{
    switch (sink) {
    case Sink::List:
        if (m_OutputCount >= kMaxOutput)
            return false;
        m_List.push_back(b);
        break;
    case Sink::Buffer:
        if (m_OutputCount >= kMaxOutput)
            return false;
        m_Destination[m_OutputCount] = b;
        break;
    case Sink::Bounded:
        if (m_OutputCount >= m_Capacity)
            return false;
        m_Destination[m_OutputCount] = b;
        break;
    }
    ++m_OutputCount;
    return true;
}

bool CLZSSDecoder::_Run(Sink sink)
{
    // The whole ring: a broken stream may refer to positions a valid one
    // writes first.
    std::memset(m_Ring, 0, sizeof(m_Ring));
    int r = kStart;
    unsigned flags = 0;
    for (;;) {
        flags >>= 1;
        // The 0xFF00 set with each flag byte is a counter: bit 8 stays set through seven shifts
        // and is clear after the eighth, when a new flag byte is due. flags starts at 0, so the
        // first pass reads one at once.
        if ((flags & 0x100) == 0) {
            uint8_t c;
            if (!_TakeByte(c))
                return true;
            flags = c | 0xFF00u;
        }
        if (flags & 1) {
            uint8_t c;
            if (!_TakeByte(c))
                return true;
            if (!_PutByte(sink, c))
                return false;
            m_Ring[r] = c;
            r = (r + 1) & (kRingSize - 1);
        } else {
            uint8_t b0, b1;
            if (!_TakeByte(b0) || !_TakeByte(b1))
                return true;
            // For b0 = 0x34 and b1 = 0x52 the position is 0x34 | 0x500 = 0x534 and the length is 2
            // + 3 = 5.
            const int position = b0 | ((b1 & 0xF0) << 4);
            const int length = (b1 & 0x0F) + kThreshold + 1;
            for (int k = 0; k < length; ++k) {
                // Each byte is read after the previous one was stored, so a position one behind r
                // repeats the last byte length times.
                const uint8_t c = m_Ring[(position + k) & (kRingSize - 1)];
                if (!_PutByte(sink, c))
                    return false;
                m_Ring[r] = c;
                r = (r + 1) & (kRingSize - 1);
            }
        }
    }
}

int32_t CLZSSDecoder::Decode(const uint8_t* source, uint32_t length)
{
    FreeOutput();
    m_List.clear();
    m_Input = source;
    m_InputCount = 0;
    m_InputLength = source ? length : 0;
    m_OutputCount = 0;
    m_ResultSize = 0;
    if (m_InputLength == 0)
        return 0;
    _Run(Sink::List);
    const uint32_t total = static_cast<uint32_t>(m_List.size());
    uint8_t* out = AllocOutput(total);
    if (total)
        std::memcpy(out, m_List.data(), total);
    m_List.clear();
    m_List.shrink_to_fit();
    m_ResultSize = static_cast<int32_t>(total);
    return m_ResultSize;
}

int32_t CLZSSDecoder::DecodeInto(const uint8_t* source, uint32_t length, uint8_t* destination)
{
    FreeOutput();
    m_List.clear();
    m_Input = source;
    m_InputCount = 0;
    m_InputLength = source && destination ? length : 0;
    m_Destination = destination;
    m_OutputCount = 0;
    m_ResultSize = 0;
    if (m_InputLength == 0)
        return 0;
    _Run(Sink::Buffer);
    m_ResultSize = static_cast<int32_t>(m_OutputCount);
    return m_ResultSize;
}

int32_t CLZSSDecoder::DecodeIntoBounded(const uint8_t* source, uint32_t length, uint8_t* destination, uint32_t capacity)
{
    FreeOutput();
    m_List.clear();
    m_Input = source;
    m_InputCount = 0;
    m_InputLength = source ? length : 0;
    m_Destination = destination;
    m_Capacity = destination ? capacity : 0;
    m_OutputCount = 0;
    m_ResultSize = 0;
    if (m_InputLength == 0)
        return 0;
    const bool fits = _Run(Sink::Bounded);
    // A run that uses up its input early also returns true, so the count has to be compared as
    // well.
    m_ResultSize = fits && m_OutputCount == capacity && capacity <= kMaxOutput ? static_cast<int32_t>(capacity) : -1;
    return m_ResultSize;
}
