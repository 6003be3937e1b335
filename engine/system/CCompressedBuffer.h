#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// Packs a block of bytes into the engine's compressed block and back: a zlib
// stream, then the plain size as u32 little-endian, with the first
// min(32, L) bytes of the whole block (L bytes) XORed with a key derived
// from L. Output buffers are owned and keep one spare byte past their size;
// a pointer from a getter stays valid until that side is reset or refilled.
class CCompressedBuffer {
public:
    CCompressedBuffer() = default;
    virtual ~CCompressedBuffer();
    CCompressedBuffer(const CCompressedBuffer&) = delete;
    CCompressedBuffer& operator=(const CCompressedBuffer&) = delete;

    // The caller's plain data for Pack (not owned); drops the packed block.
    bool SetPlain(const void* data, uint32_t size);
    // zlib level 0..9 (or -1 for zlib's default). False for no or empty
    // input and on any zlib failure; the packed side is then empty.
    bool Pack(int level);
    const uint8_t* GetPackedData() const { return m_PackedOut.get(); }
    const uint8_t* GetPacked() const { return m_PackedOut.get(); }
    uint32_t GetPackedSize() const { return m_PackedOutSize; }

    // The caller's compressed block for Unpack (not owned; Unpack
    // unscrambles its head in place); drops the plain output.
    bool SetPacked(void* data, uint32_t size);
    // False (plain side empty) for a block shorter than 5 bytes, a trailer
    // beyond what the stream could hold, or a stream that does not inflate
    // to at most the trailer's size.
    bool Unpack();
    const uint8_t* GetPlainData() const { return m_PlainOut.get(); }
    const uint8_t* GetPlain() const { return m_PlainOut.get(); }
    uint32_t GetPlainSize() const { return m_PlainOutSize; }

    void FreePacked();
    void FreePlain();
    // Frees the packed output and forgets the plain input.
    void ClearPack();
    // Frees the plain output and forgets the packed input.
    void ClearUnpack();
    // Replace the output buffer by one of n + 1 bytes (sizes unchanged);
    // null when it cannot be allocated.
    uint8_t* AllocPacked(uint32_t n);
    uint8_t* AllocPlain(uint32_t n);

    // XORs the head of a block of total length L with its key; applying it
    // twice restores the bytes.
    static void ScrambleHead(uint8_t* block, uint32_t length);

private:
    const uint8_t* m_PlainIn = nullptr;
    uint8_t* m_PackedIn = nullptr;
    uint32_t m_PlainInSize = 0;
    uint32_t m_PackedInSize = 0;
    std::unique_ptr<uint8_t[]> m_PackedOut;
    std::unique_ptr<uint8_t[]> m_PlainOut;
    uint32_t m_PackedOutSize = 0;
    uint32_t m_PlainOutSize = 0;
};
