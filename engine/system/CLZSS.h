#pragma once

#include <cstdint>

// The LZSS stream shared by CLZSSEncoder and CLZSSDecoder: a ring of 4096
// bytes, all 0 at the start, with the write position r at 4078. Groups of
// one flag byte and up to 8 items, least significant flag bit first: a set
// bit is one literal byte, a clear bit a reference b0, b1 to ring position
// b0 | ((b1 & 0xF0) << 4) of length (b1 & 0x0F) + 3, copied one byte at a
// time (so it may overlap what it produces). Every output byte is also
// stored at ring[r], and r advances modulo 4096.
class CLZSS {
public:
    static constexpr int kRingSize = 4096;
    static constexpr int kMaxMatch = 18;
    // References are used for matches longer than this.
    static constexpr int kThreshold = 2;
    static constexpr int kStart = kRingSize - kMaxMatch;
    // The ring with its 17 mirror bytes after it.
    static constexpr int kRingBytes = kRingSize + kMaxMatch - 1;

    virtual ~CLZSS() = default;
};
