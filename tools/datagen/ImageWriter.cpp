/*
 * Serialises a Canvas into byte vectors, as BMP files or as a bare alpha plane. Both BMP encoders
 * get their headers from Headers, then append rows from the bottom up, each padded to the row size
 * the headers were computed with.
 */
#include "tools/datagen/ImageWriter.h"

namespace {

// Writes the low byte first, as BMP fields require; Put32 builds on this order.
void Put16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// File header and 40-byte info header for rows of rowBytes and a palette of
// paletteEntries.
std::vector<uint8_t> Headers(const Canvas& canvas, uint16_t bits, uint32_t rowBytes, uint32_t paletteEntries)
{
    // The pixels start after both headers and the palette: at 54 for 24 bits, at 54 + 1024 = 1078
    // for the grey format.
    const uint32_t offset = 14 + 40 + paletteEntries * 4;
    const uint32_t imageSize = rowBytes * uint32_t(canvas.Height());
    std::vector<uint8_t> out;
    out.reserve(offset + imageSize);
    out.push_back('B');
    out.push_back('M');
    Put32(out, offset + imageSize);
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, 40);
    Put32(out, uint32_t(canvas.Width()));
    Put32(out, uint32_t(canvas.Height())); // positive: bottom-up
    Put16(out, 1);
    Put16(out, bits);
    Put32(out, 0); // BI_RGB
    Put32(out, imageSize);
    Put32(out, 2835); // 72 dpi
    Put32(out, 2835);
    Put32(out, paletteEntries);
    Put32(out, 0);
    return out;
}

} // namespace

std::vector<uint8_t> EncodeBmp24(const Canvas& canvas)
{
    // BMP rows take a multiple of 4 bytes: width 5 needs 15 and gets 16.
    const uint32_t rowBytes = (uint32_t(canvas.Width()) * 3 + 3) & ~3u;
    std::vector<uint8_t> out = Headers(canvas, 24, rowBytes, 0);
    for (int32_t y = canvas.Height() - 1; y >= 0; --y) {
        const size_t start = out.size();
        for (int32_t x = 0; x < canvas.Width(); ++x) {
            const uint32_t rgb = canvas.Pixel(x, y);
            // BMP stores blue first, then green and red.
            out.push_back(static_cast<uint8_t>(rgb));
            out.push_back(static_cast<uint8_t>(rgb >> 8));
            out.push_back(static_cast<uint8_t>(rgb >> 16));
        }
        // Counting from the row's start fills just the missing padding with zeros.
        out.resize(start + rowBytes, 0);
    }
    return out;
}

std::vector<uint8_t> EncodeBmp8Grey(const Canvas& canvas)
{
    const uint32_t rowBytes = (uint32_t(canvas.Width()) + 3) & ~3u;
    std::vector<uint8_t> out = Headers(canvas, 8, rowBytes, 256);
    // Low byte first, each entry comes out as blue, green, red and a zero reserved byte.
    for (uint32_t i = 0; i < 256; ++i)
        Put32(out, i << 16 | i << 8 | i);
    for (int32_t y = canvas.Height() - 1; y >= 0; --y) {
        const size_t start = out.size();
        for (int32_t x = 0; x < canvas.Width(); ++x)
            out.push_back(static_cast<uint8_t>(canvas.Pixel(x, y) >> 8));
        out.resize(start + rowBytes, 0);
    }
    return out;
}

std::vector<uint8_t> EncodeAlp(const Canvas& canvas)
{
    // This default stays only for a canvas without alpha; otherwise the plane replaces it, already
    // top-down.
    std::vector<uint8_t> out(size_t(canvas.Width()) * canvas.Height(), 255);
    if (canvas.HasAlpha())
        out = canvas.AlphaPlane();
    return out;
}
