#pragma once

#include "engine/platform/Gdi.h"
#include "tests/support/TempDir.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <png.h>
#include <string>
#include <utility>
#include <vector>

namespace graphics_test {

using Bytes = std::vector<uint8_t>;

inline HWND FakeWindow(uintptr_t n)
{
    return reinterpret_cast<HWND>(n);
}

// Restores the desktop depth a test changed.
class DesktopDepthGuard {
public:
    DesktopDepthGuard() : m_Saved(platform::GetDesktopDepth()) {}
    ~DesktopDepthGuard() { platform::SetDesktopDepth(m_Saved); }

private:
    int32_t m_Saved;
};

inline void Put16(Bytes& b, size_t at, uint32_t v)
{
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

inline void Put32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A BMP file: the 14 + 40 header bytes, then for 8 bits the 1024-byte
// palette, then `gap` padding bytes, then the pixel rows exactly as given.
// biSize and bfOffBits are written as asked; the reader trusts biSize.
struct BmpDesc {
    int32_t width = 1;
    int32_t height = 1;
    uint16_t bpp = 24;
    uint32_t biSize = 40;
    uint32_t offBits = 54;
    size_t gap = 0;
    Bytes palette; // 8 bits: up to 1024 bytes (B, G, R, 0 per entry)
    Bytes pixels;  // the stored rows, bottom row first
};

inline BmpDesc Bmp(int32_t width, int32_t height, uint16_t bpp, Bytes pixels)
{
    BmpDesc desc;
    desc.width = width;
    desc.height = height;
    desc.bpp = bpp;
    desc.pixels = std::move(pixels);
    return desc;
}

inline Bytes MakeBmp(const BmpDesc& desc)
{
    Bytes b(54, 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 10, desc.offBits);
    Put32(b, 14, desc.biSize);
    Put32(b, 18, static_cast<uint32_t>(desc.width));
    Put32(b, 22, static_cast<uint32_t>(desc.height));
    Put16(b, 26, 1);
    Put16(b, 28, desc.bpp);
    if (desc.bpp == 8) {
        Bytes palette = desc.palette;
        palette.resize(1024, 0);
        b.insert(b.end(), palette.begin(), palette.end());
    }
    b.insert(b.end(), desc.gap, 0xEE);
    b.insert(b.end(), desc.pixels.begin(), desc.pixels.end());
    Put32(b, 2, static_cast<uint32_t>(b.size()));
    return b;
}

// A PNG written by libpng from rows of packed samples as libpng takes them
// (16-bit samples big-endian).
struct PngDesc {
    uint32_t width = 1;
    uint32_t height = 1;
    int colorType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<Bytes> rows;
    std::vector<png_color> palette;
    Bytes transparency; // tRNS alpha per palette entry
    bool keyed = false; // tRNS colour key of a grey or colour image
    png_color_16 key{};
};

inline Bytes MakePng(const PngDesc& desc)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "libpng could not write the fixture";
        return {};
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, size_t n) {
            auto* o = static_cast<Bytes*>(png_get_io_ptr(p));
            o->insert(o->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, desc.width, desc.height, desc.bitDepth, desc.colorType,
        desc.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
        PNG_FILTER_TYPE_DEFAULT);
    if (!desc.palette.empty())
        png_set_PLTE(png, info, desc.palette.data(), static_cast<int>(desc.palette.size()));
    if (!desc.transparency.empty())
        png_set_tRNS(png, info, desc.transparency.data(), static_cast<int>(desc.transparency.size()), nullptr);
    if (desc.keyed) {
        png_color_16 key = desc.key;
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    std::vector<png_bytep> rows;
    for (const Bytes& r : desc.rows)
        rows.push_back(const_cast<png_bytep>(r.data()));
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

} // namespace graphics_test
