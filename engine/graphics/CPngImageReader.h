#pragma once

#include "engine/graphics/CBmpImageReader.h"

// Reads PNG files of every colour type, bit depth and interlace into the
// bottom-up 24-bit buffer of a BMP (headers built to match), with an alpha
// plane for images with an alpha channel or a transparency chunk. The alpha
// rows are the width rounded up to 4. A damaged or truncated file, or one
// whose header declares more than the BMP reader's bounds allow, gives
// false.
class CPngImageReader : public CBmpImageReader {
public:
    ~CPngImageReader() override;

    bool Open(const std::string& path) override;
    void Close() override;

    int32_t AlphaRowBytes(int32_t width) override;

protected:
    // Decodes the file from its start; false leaves buffers for Close.
    bool ReadPng(CFileBase& file);

private:
    // The libpng part; false on any error. The size is checked on the header
    // alone, before the rows are made.
    bool Decode(void* png, void* info, CFileBase& file);
    // Under libpng's error jump: the header, with the transforms to 8-bit
    // blue, green, red (and alpha) samples set.
    bool ReadHeader(void* png, void* info, CFileBase& file);
    // Under libpng's error jump: every row (interlaced passes merged) and the
    // chunks after them.
    bool ReadRows(void* png, uint8_t** rows);
};
