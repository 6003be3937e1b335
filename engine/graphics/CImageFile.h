#pragma once

#include "engine/graphics/IImageReader.h"

#include <memory>

// The image-file front: Open picks a PNG reader for the extension "png" (any
// letter case) and a BMP reader for every other path, and the other
// operations forward to it (null, 0 or false without one). A reader whose
// Open failed stays attached, closed.
class CImageFile : public IImageReader {
public:
    CImageFile();
    ~CImageFile() override;

    bool Open(const std::string& path) override;
    // Deletes the reader.
    void Close() override;
    uint8_t* GetBits() override;
    uint8_t* GetAlphaBits() override;
    int32_t GetBpp() override;
    void GetSize(int32_t& width, int32_t& height) override;
    int32_t GetPitch() override;
    int32_t GetAlphaPitch() override;
    bool DrawToDC(
        HDC dc, int32_t destX, int32_t destY, int32_t sourceX, int32_t sourceY, int32_t width, int32_t height) override;

    // The attached reader, null before Open.
    IImageReader* GetReader() { return m_Reader.get(); }

private:
    std::unique_ptr<IImageReader> m_Reader;
};
