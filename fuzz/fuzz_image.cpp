// Feeds arbitrary bytes to the BMP/.alp and PNG readers through the file
// layer and loads them into a surface at a depth the input picks. PNG chunk
// CRCs are recomputed first, so that mutations reach the decoder instead of
// stopping at the checksum. Images that declare more than a megapixel are
// only read, not converted: filling a huge surface proves nothing new and
// would take seconds per input.
#include "engine/graphics/CImageFile.h"
#include "engine/graphics/CSurface.h"
#include "fuzz/FuzzTempDir.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <zlib.h>

namespace {

uint32_t Load32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

uint32_t Load32LE(const uint8_t* p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}

// Width times height as the header declares them; 0 when it is too short.
uint64_t DeclaredPixels(const uint8_t* data, size_t size, bool png)
{
    if (png)
        return size >= 24 ? uint64_t(Load32(data + 16)) * Load32(data + 20) : 0;
    if (size < 26)
        return 0;
    const int64_t width = static_cast<int32_t>(Load32LE(data + 18));
    const int64_t height = static_cast<int32_t>(Load32LE(data + 22));
    return width > 0 && height > 0 ? uint64_t(width) * uint64_t(height) : 0;
}

void Load(const char* path, int32_t depth, bool needDC, uint64_t pixels)
{
    if (pixels > (1u << 20)) {
        CImageFile image;
        image.Open(path);
        return;
    }
    CSurface surface;
    if (!surface.Load(path, depth, needDC))
        return;
    int32_t width = 0;
    int32_t height = 0;
    surface.GetSize(width, height);
    surface.GetPixel(width - 1, height - 1);
    surface.GetAlpha(width - 1, height - 1);
}

void FixPngCrcs(std::vector<uint8_t>& png)
{
    size_t at = 8;
    while (at + 12 <= png.size()) {
        const uint32_t length = Load32(&png[at]);
        if (length > png.size() - at - 12)
            return;
        const uint32_t crc = static_cast<uint32_t>(crc32(0, &png[at + 4], length + 4));
        uint8_t* out = &png[at + 8 + length];
        out[0] = static_cast<uint8_t>(crc >> 24);
        out[1] = static_cast<uint8_t>(crc >> 16);
        out[2] = static_cast<uint8_t>(crc >> 8);
        out[3] = static_cast<uint8_t>(crc);
        at += 12 + length;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzTempDir();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    static const int32_t kDepths[4] = {15, 16, 24, 32};
    const int32_t depth = kDepths[size % 4];
    const bool png = size >= 8 && std::memcmp(data, kPngSignature, 8) == 0;
    const uint64_t pixels = DeclaredPixels(data, size, png);
    if (png) {
        std::vector<uint8_t> fixed(data, data + size);
        FixPngCrcs(fixed);
        FuzzWriteFile("f.png", fixed.data(), fixed.size());
        Load("f.png", depth, false, pixels);
    } else {
        // The tail of the input doubles as the alpha file.
        FuzzWriteFile("f.bmp", data, size);
        const size_t alpha = size / 2;
        FuzzWriteFile("f.alp", data + alpha, size - alpha);
        Load("f.bmp", depth, size % 8 >= 4, pixels);
    }
    return 0;
}
