#pragma once

#include "engine/graphics/CBmpImageReader.h"

// Reads PNG files of every colour type, bit depth and interlace into the
// bottom-up 24-bit buffer of a BMP (headers built to match), with an alpha
// plane for images with an alpha channel or a transparency chunk. The alpha
// rows are the width rounded up to 4. A damaged or truncated file gives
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
    // The libpng part, under its error jump; returns false on any error.
    bool Decode(void* png, void* info, CFileBase& file);
};
