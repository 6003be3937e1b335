#pragma once

#include "engine/graphics/IImageReader.h"

#include <memory>

class CFileBase;

// Largest width and height an image file may declare, and the largest
// width x height (4096 x 4096): a few header bytes cannot ask for more
// memory than that, and an image past either bound is refused before
// anything is allocated.
constexpr int32_t kMaxImageDimension = 16384;
constexpr int64_t kMaxImagePixels = int64_t(4096) * 4096;

struct BmpFileHeader {
    uint16_t type;
    uint32_t size;
    uint16_t reserved1;
    uint16_t reserved2;
    uint32_t offBits;
};

struct BmpInfoHeader {
    uint32_t size;
    int32_t width;
    int32_t height;
    uint16_t planes;
    uint16_t bitCount;
    uint32_t compression;
    uint32_t sizeImage;
    int32_t xPelsPerMeter;
    int32_t yPelsPerMeter;
    uint32_t clrUsed;
    uint32_t clrImportant;
};

// Reads uncompressed bottom-up BMP files of 8 (expanded to 24), 24 and 32
// bits, and the raw alpha file of the same name with the extension ".alp"
// (width x height bytes, rows top-down, no header). The pixel data starts
// after the info header, at 14 + its size field (plus the 1024-byte palette
// for 8 bits); bfOffBits is not used. Width and height must lie in
// 1..kMaxImageDimension, their product within kMaxImagePixels. Pixel data
// shorter than the header says, or a file that ends before its pixel data
// (or its palette) starts, leaves the rest of the buffer 0; an alpha file
// shorter than the image gives no plane.
class CBmpImageReader : public IImageReader {
public:
    CBmpImageReader() = default;
    CBmpImageReader(const CBmpImageReader&) = delete;
    CBmpImageReader& operator=(const CBmpImageReader&) = delete;
    ~CBmpImageReader() override;

    bool Open(const std::string& path) override;
    void Close() override;
    uint8_t* GetBits() override { return m_Bits.get(); }
    uint8_t* GetAlphaBits() override { return m_AlphaBits.get(); }
    int32_t GetBpp() override { return m_InfoHeader.bitCount; }
    void GetSize(int32_t& width, int32_t& height) override;
    int32_t GetPitch() override;
    int32_t GetAlphaPitch() override;
    bool DrawToDC(
        HDC dc, int32_t destX, int32_t destY, int32_t sourceX, int32_t sourceY, int32_t width, int32_t height) override;

    // Bytes per buffer row: width x bytes per pixel (8, 24, 32 bits; 0 for
    // any other depth) rounded up to 4.
    virtual int32_t RowBytes(int32_t bpp, int32_t width);
    // Bytes per alpha row: the width.
    virtual int32_t AlphaRowBytes(int32_t width);

    const BmpFileHeader& GetFileHeader() const { return m_FileHeader; }
    const BmpInfoHeader& GetInfoHeader() const { return m_InfoHeader; }

protected:
    // Reads headers and pixels from an open file; false leaves buffers for
    // Close to free.
    bool ReadBitmap(CFileBase& file);
    // Reads the alpha plane for the current headers; a short file gives none.
    void ReadAlpha(CFileBase& file);
    // A zeroed block one byte larger than size; null when it cannot be had.
    static std::unique_ptr<uint8_t[]> Allocate(uint64_t size);

    BmpFileHeader m_FileHeader{};
    BmpInfoHeader m_InfoHeader{};
    std::unique_ptr<uint8_t[]> m_Bits;
    std::unique_ptr<uint8_t[]> m_AlphaBits;
};
