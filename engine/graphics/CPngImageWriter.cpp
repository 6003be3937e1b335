/*
 * Turns a surface into PNG bytes in memory and optionally stores them in a file. Encode converts
 * the locked surface row by row into a packed RGB buffer, unlocks it, and only then lets libpng
 * compress the buffer into the result vector. An empty vector is the one sign of failure, and
 * Write relies on it.
 */
#include "engine/graphics/CPngImageWriter.h"

#include "engine/graphics/ISurface.h"
#include "engine/pixel/CSurfaceLockGuard.h"
#include "engine/system/CNormalFile.h"

#include <csetjmp>
#include <png.h>

namespace {

void OnPngError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp)
{
}

void WriteToVector(png_structp png, png_bytep data, size_t length)
{
    // The pointer is Encode's result vector, registered with png_set_write_fn; each block is
    // appended in the order libpng produces it.
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Needed although it does nothing: given a null flush function, libpng would use its default,
// which treats the io pointer as a FILE.
void FlushNothing(png_structp)
{
}

// One row of the surface as R, G, B bytes.
void ConvertRow(const uint8_t* src, int32_t bpp, int32_t width, uint8_t* out)
{
    for (int32_t x = 0; x < width; ++x, out += 3) {
        uint32_t r, g, b;
        switch (bpp) {
        case 15:
        case 16: {
            // Built from single bytes, low byte first, so src needs no alignment.
            const uint32_t v = src[2 * x] | uint32_t(src[2 * x + 1]) << 8;
            if (bpp == 16) {
                r = v >> 11;
                g = (v >> 5) & 0x3F;
                b = v & 0x1F;
                // Six bits to eight: 63 becomes 252 | 3 = 255, and 33 becomes 132 | 2 = 134.
                g = g << 2 | g >> 4;
            } else {
                r = (v >> 10) & 0x1F;
                g = (v >> 5) & 0x1F;
                b = v & 0x1F;
                g = g << 3 | g >> 2;
            }
            // Five bits to eight: 31 becomes 248 | 7 = 255, and 16 becomes 128 | 4 = 132. Green is
            // widened in its own branch because its width differs.
            r = r << 3 | r >> 2;
            b = b << 3 | b >> 2;
            break;
        }
        case 24:
            b = src[3 * x];
            g = src[3 * x + 1];
            r = src[3 * x + 2];
            break;
        // Only 32-bit pixels get here, as Encode refuses other depths; the fourth byte is skipped.
        default:
            b = src[4 * x];
            g = src[4 * x + 1];
            r = src[4 * x + 2];
            break;
        }
        out[0] = static_cast<uint8_t>(r);
        out[1] = static_cast<uint8_t>(g);
        out[2] = static_cast<uint8_t>(b);
    }
}

// Under libpng's error jump.
bool EncodeRows(png_structp png, png_infop info, int32_t width, int32_t height, std::vector<uint8_t>& rgb)
{
    // The vectors belong to Encode, so the jump passes over no destructor.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
        PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int32_t y = 0; y < height; ++y)
        png_write_row(png, rgb.data() + static_cast<size_t>(y) * width * 3);
    png_write_end(png, info);
    return true;
}

} // namespace

std::vector<uint8_t> CPngImageWriter::Encode(ISurface* surface)
{
    std::vector<uint8_t> png;
    if (!surface || !surface->IsCreated())
        return png;
    const int32_t bpp = surface->GetBpp();
    if (bpp != 15 && bpp != 16 && bpp != 24 && bpp != 32)
        return png;
    int32_t width = 0, height = 0;
    surface->GetSize(width, height);
    if (width <= 0 || height <= 0)
        return png;

    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    {
        // The guard's scope ends before compression starts, so the surface is locked only for the
        // copy.
        CSurfaceLockGuard lock(surface);
        const uint8_t* bits = surface->GetBits();
        if (!lock.IsLocked() || !bits)
            return png;
        const int32_t pitch = surface->GetPitch();
        for (int32_t y = 0; y < height; ++y)
            ConvertRow(bits + static_cast<ptrdiff_t>(y) * pitch, bpp, width, rgb.data() + size_t(y) * width * 3);
    }

    png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    if (!writer)
        return png;
    png_infop info = png_create_info_struct(writer);
    if (!info) {
        png_destroy_write_struct(&writer, nullptr);
        return png;
    }
    png_set_write_fn(writer, &png, WriteToVector, FlushNothing);
    const bool ok = EncodeRows(writer, info, width, height, rgb);
    png_destroy_write_struct(&writer, &info);
    // Bytes written before the error are already in the vector and must not pass for a picture.
    if (!ok)
        png.clear();
    return png;
}

bool CPngImageWriter::Write(ISurface* surface, const std::string& path)
{
    // Encoding comes before Create, so a surface that cannot be encoded leaves an existing file
    // untouched.
    const std::vector<uint8_t> png = Encode(surface);
    if (png.empty())
        return false;
    CNormalFile file;
    if (!file.Create(path, true))
        return false;
    const bool written = file.Write(png.data(), static_cast<uint32_t>(png.size()), 1) == 1;
    file.Close();
    return written;
}
