#pragma once

#include "engine/system/CLZSS.h"

#include <cstdint>
#include <memory>
#include <vector>

// LZSS decoder. The decoders stop at the end of the input (a last group may
// announce more items than follow) and never read past the given length.
// Each decode first frees an owned output left from before.
class CLZSSDecoder : public CLZSS {
public:
    CLZSSDecoder();
    ~CLZSSDecoder() override;
    CLZSSDecoder(const CLZSSDecoder&) = delete;
    CLZSSDecoder& operator=(const CLZSSDecoder&) = delete;

    // Decodes into a new owned buffer of exactly the decoded size and returns
    // that size (at most 2^31 - 1 bytes come out). Length 0 gives 0.
    int32_t Decode(const uint8_t* source, uint32_t length);
    // Decodes into the caller's buffer, which must hold the whole output (it
    // is not checked); returns the bytes written (at most 2^31 - 1). Length
    // 0 gives 0.
    int32_t DecodeInto(const uint8_t* source, uint32_t length, uint8_t* destination);
    // Exactly capacity bytes must come out: capacity when they do; -1 when
    // the stream would give more (nothing is written past capacity) or ends
    // before. Length 0 gives 0.
    int32_t DecodeIntoBounded(const uint8_t* source, uint32_t length, uint8_t* destination, uint32_t capacity);

    // The owned output (one spare byte after it), null when there is none.
    const uint8_t* GetOutput() const { return m_Output.get(); }
    int32_t GetOutputSize() const { return static_cast<int32_t>(m_OutputSize); }
    // What the last decode returned.
    int32_t GetResultSize() const { return m_ResultSize; }
    void FreeOutput();
    uint8_t* AllocOutput(uint32_t n);

private:
    enum class Sink { List, Buffer, Bounded };
    // Runs the stream into the sink; false when a bounded sink overflowed.
    bool _Run(Sink sink);
    bool _TakeByte(uint8_t& b);
    bool _PutByte(Sink sink, uint8_t b);

    uint8_t m_Ring[kRingBytes];
    const uint8_t* m_Input = nullptr;
    uint32_t m_InputCount = 0;
    uint32_t m_InputLength = 0;
    uint8_t* m_Destination = nullptr;
    uint32_t m_Capacity = 0;
    uint32_t m_OutputCount = 0;
    std::unique_ptr<uint8_t[]> m_Output;
    uint32_t m_OutputSize = 0;
    int32_t m_ResultSize = 0;
    std::vector<uint8_t> m_List;
};
