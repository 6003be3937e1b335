#pragma once

#include "engine/system/CLZSS.h"

#include <cstdint>
#include <memory>
#include <vector>

// LZSS encoder with a binary-tree match finder. One object codes one input
// at a time and keeps its output until the next Encode, FreeOutput or its
// destruction. About 50 kB: keep it off small stacks.
class CLZSSEncoder : public CLZSS {
public:
    // Inputs longer than this are refused, so that the output size fits the
    // int32 result.
    static constexpr uint32_t kMaxInput = 0x70000000;

    CLZSSEncoder();
    ~CLZSSEncoder() override;
    CLZSSEncoder(const CLZSSEncoder&) = delete;
    CLZSSEncoder& operator=(const CLZSSEncoder&) = delete;

    // Codes the whole source into the encoder's own output and returns its
    // size. 16 bytes or fewer (and more than kMaxInput) give 0 and no output.
    int32_t Encode(const uint8_t* source, uint32_t length);

    // The output buffer (one spare byte after it), null when there is none.
    const uint8_t* GetOutput() const { return m_Output.get(); }
    int32_t GetOutputSize() const { return static_cast<int32_t>(m_OutputSize); }
    void FreeOutput();
    // A fresh output of n bytes (plus one spare) in place of the old one.
    uint8_t* AllocOutput(uint32_t n);

private:
    void _InitTree();
    void _InsertNode(int r);
    void _DeleteNode(int p);
    uint8_t _TakeByte();

    // Tree links; kRingSize means no node. m_Right holds 256 roots after the
    // nodes, one per first byte.
    int m_Parent[kRingSize + 1];
    int m_Left[kRingSize + 1];
    int m_Right[kRingSize + 257];
    uint8_t m_Ring[kRingBytes];
    int m_MatchPosition = 0;
    int m_MatchLength = 0;
    const uint8_t* m_Input = nullptr;
    uint32_t m_InputCount = 0;
    uint32_t m_InputLength = 0;
    std::unique_ptr<uint8_t[]> m_Output;
    uint32_t m_OutputSize = 0;
    std::vector<uint8_t> m_List;
};
