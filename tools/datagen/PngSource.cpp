/*
 * Decodes a PNG through libpng's simplified interface: the header is read first, the size is
 * checked, and only then are the pixels decoded to RGBA and copied into the canvas. The canvas is
 * assigned after the last step that can fail, so on an error the caller's one is unchanged.
 */
#include "tools/datagen/PngSource.h"

#include <cstring>
#include <png.h>
#include <vector>

bool ReadPng(const std::string& path, Canvas& canvas, std::string& error)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        error = path + ": " + image.message;
        return false;
    }
    // Must be read before the next line, which asks for RGBA output and so sets the alpha flag for
    // every file.
    const bool transparent = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_RGBA;
    if (image.width == 0 || image.height == 0 || image.width > 4096 || image.height > 4096) {
        png_image_free(&image);
        error = path + ": picture larger than 4096 x 4096";
        return false;
    }
    // The size limit above caps this buffer at 64 MiB.
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        error = path + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    canvas = Canvas(int32_t(image.width), int32_t(image.height));
    if (transparent)
        canvas.EnableAlpha(255);
    for (uint32_t y = 0; y < image.height; ++y)
        for (uint32_t x = 0; x < image.width; ++x) {
            const uint8_t* p = &rgba[(size_t(y) * image.width + x) * 4];
            canvas.SetPixel(int32_t(x), int32_t(y), uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
            canvas.SetAlpha(int32_t(x), int32_t(y), p[3]);
        }
    return true;
}
