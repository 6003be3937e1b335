#pragma once

#include "engine/platform/Handles.h"

#include <cstdint>
#include <string>

// A decoded image: a BMP-style pixel buffer of 24 or 32-bit rows stored
// bottom-up (the first row is the bottom of the picture) and an optional
// 8-bit alpha plane with rows top-down.
class IImageReader {
public:
    // Reads the whole file through the file layer; on failure the reader is
    // closed.
    virtual bool Open(const std::string& path) = 0;
    // Frees the buffers and zeroes the headers.
    virtual void Close() = 0;
    // Null when closed.
    virtual uint8_t* GetBits() = 0;
    // Null when the image has no alpha plane.
    virtual uint8_t* GetAlphaBits() = 0;
    // 24 or 32; 0 when closed.
    virtual int32_t GetBpp() = 0;
    virtual void GetSize(int32_t& width, int32_t& height) = 0;
    virtual int32_t GetPitch() = 0;
    // 0 without an alpha plane.
    virtual int32_t GetAlphaPitch() = 0;
    // Would copy the pixels to a device context; no device drawing exists
    // for images here, so it always gives false.
    virtual bool DrawToDC(
        HDC dc, int32_t destX, int32_t destY, int32_t sourceX, int32_t sourceY, int32_t width, int32_t height) = 0;
    virtual ~IImageReader() = default;
};
